/*
 * Builds a record from just an order number and a mail address, and fills the other base class
 * arguments with zeros, an empty text and an empty product list.
 */
#include "order/Ttirovamobileorderitem.h"

#include "common/CommaText.h"
#include "order/OrderCommaText.h"
#include "order/Tproductitemlist.h"

namespace OrderItem {

TTirovaMobileOrderItem::TTirovaMobileOrderItem(const std::u16string& number, const std::u16string& customerEmailAddress)
    : TOrderItem(TOrderType::mtTirovaMobile, 0, number, u"", 0, TProductItemList())
    , m_customerEmailAddress(customerEmailAddress)
{
}

// Delegating with two values is enough, because the remaining base arguments are the same
// constants for each record of this class.
TTirovaMobileOrderItem::TTirovaMobileOrderItem(const TTirovaMobileOrderItem& other)
    : TTirovaMobileOrderItem(other.GetNumber(), other.m_customerEmailAddress)
{
}

bool TTirovaMobileOrderItem::Equals(const TOrderItem& other) const
{
    if (this == &other) {
        return true;
    }
    const auto* mobile = dynamic_cast<const TTirovaMobileOrderItem*>(&other);
    return TOrderItem::Equals(other) && mobile != nullptr && m_customerEmailAddress == mobile->m_customerEmailAddress;
}

std::unique_ptr<TOrderItem> TTirovaMobileOrderItem::Clone() const
{
    return std::make_unique<TTirovaMobileOrderItem>(*this);
}

std::u16string TTirovaMobileOrderItem::ToCommaText() const
{
    // Writes four fields: the order type as a number, a fixed "1", the order number and the mail
    // address.
    return TCommaText::ToText(
        {OrderCommaText::Number(TOrderTypeUtils::ToInt(GetType())), u"1", GetNumber(), m_customerEmailAddress});
}

} // namespace OrderItem
