/*
 * Carries one cancelled product as eight texts and lets it be compared, copied and written as
 * comma text through the IProductItem interface. The texts are kept just as they are passed in, so
 * a price of "1,000" and one of "1000" count as different in Equals.
 */
#include "order/Ttirovacancelproductitem.h"

#include "common/CommaText.h"

namespace OrderItem {

TTirovaCancelProductItem::TTirovaCancelProductItem(const std::u16string& name, const std::u16string& price,
                                                   const std::u16string& amount, const std::u16string& total,
                                                   const std::u16string& customerName,
                                                   const std::u16string& customerPost,
                                                   const std::u16string& customerAddress,
                                                   const std::u16string& customerTel)
    : m_name(name)
    , m_price(price)
    , m_amount(amount)
    , m_total(total)
    , m_customerName(customerName)
    , m_customerPost(customerPost)
    , m_customerAddress(customerAddress)
    , m_customerTel(customerTel)
{
}

bool TTirovaCancelProductItem::Equals(const IProductItem& other) const
{
    // The pointer form of the cast gives null for another item class, where the reference form
    // would throw, so a foreign item simply compares unequal.
    const auto* item = dynamic_cast<const TTirovaCancelProductItem*>(&other);
    return item != nullptr && m_name == item->m_name && m_price == item->m_price && m_amount == item->m_amount
        && m_total == item->m_total && m_customerName == item->m_customerName && m_customerPost == item->m_customerPost
        && m_customerAddress == item->m_customerAddress && m_customerTel == item->m_customerTel;
}

std::unique_ptr<IProductItem> TTirovaCancelProductItem::Clone() const
{
    return std::make_unique<TTirovaCancelProductItem>(*this);
}

std::u16string TTirovaCancelProductItem::ToCommaText() const
{
    // No field names are written, so position alone tells the fields apart: a fixed "1", then the
    // eight texts in constructor order.
    return TCommaText::ToText(
        {u"1", m_name, m_price, m_amount, m_total, m_customerName, m_customerPost, m_customerAddress, m_customerTel});
}

} // namespace OrderItem
