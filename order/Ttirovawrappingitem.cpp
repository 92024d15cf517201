/*
 * Stores one wrapping and writes it as comma text.
 */
#include "order/Ttirovawrappingitem.h"

#include "common/CommaText.h"
#include "order/OrderCommaText.h"

namespace OrderItem {

TTirovaWrappingItem::TTirovaWrappingItem(const std::u16string& classification, const std::u16string& name,
                                         std::int32_t price, std::int32_t amount, std::int32_t total)
    : m_classification(classification)
    , m_name(name)
    , m_price(price)
    , m_amount(amount)
    , m_total(total)
{
}

// The five fields go out in the order of the constructor's parameters; TTirovaWrappingItemList
// takes the result as one field of its own text.
std::u16string TTirovaWrappingItem::ToCommaText() const
{
    return TCommaText::ToText({m_classification, m_name, OrderCommaText::Number(m_price),
                               OrderCommaText::Number(m_amount), OrderCommaText::Number(m_total)});
}

} // namespace OrderItem
