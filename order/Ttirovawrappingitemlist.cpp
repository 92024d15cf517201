#include "order/Ttirovawrappingitemlist.h"

#include "common/CommaText.h"

namespace OrderItem {

TTirovaWrappingItemList::TTirovaWrappingItemList(const std::vector<TTirovaWrappingItem>& items)
    : m_items(items)
{
}

std::u16string TTirovaWrappingItemList::ToCommaText() const
{
    std::vector<std::u16string> forms;
    forms.reserve(m_items.size());
    for (const auto& item : m_items) {
        forms.push_back(item.ToCommaText());
    }
    return TCommaText::ToText(forms);
}

} // namespace OrderItem
