/*
 * Takes over a vector of wrappings and nests their comma texts into one.
 */
#include "order/Ttirovawrappingitemlist.h"

#include "common/CommaText.h"

#include <utility>

namespace OrderItem {

TTirovaWrappingItemList::TTirovaWrappingItemList(std::vector<TTirovaWrappingItem> items)
    : m_items(std::move(items))
{
}

std::u16string TTirovaWrappingItemList::ToCommaText() const
{
    std::vector<std::u16string> forms;
    forms.reserve(m_items.size());
    for (const auto& item : m_items) {
        forms.push_back(item.ToCommaText());
    }
    // Each form is already comma text and goes in as a single field; an empty list passes no
    // fields.
    return TCommaText::ToText(forms);
}

} // namespace OrderItem
