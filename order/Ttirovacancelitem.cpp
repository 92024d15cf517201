/*
 * Builds cancellation records from notices of three lengths and clones them. Each constructor
 * passes type, number, amount and product list to the base, which keeps its own clone of the list,
 * and stores the remaining texts here. Clone sends those texts through the longest constructor
 * again, so what that constructor derives must come out the same the second time.
 */
#include "order/Ttirovacancelitem.h"

#include "order/OrderNumbers.h"

namespace OrderItem {
namespace {

// The mail writes its amounts with thousands separators, which the amount must not stumble over.
std::int32_t CancelAmount(const std::u16string& pointUse, const std::u16string& total)
{
    // The amount is the points used plus the total: "500" and "2,080" give 2580. Both texts are
    // converted before the addition, as the sum is kept as a number.
    return OrderNumbers::AddSaturated(OrderNumbers::AmountToInt32(pointUse), OrderNumbers::AmountToInt32(total));
}

// Gives each name a product whose price, amount, total and four customer texts are left empty, so
// that a notice with names only can use the same list class as the full one.
TTirovaCancelProductItemList NamedProducts(const std::vector<std::u16string>& names)
{
    std::vector<std::unique_ptr<TTirovaCancelProductItem>> items;
    items.reserve(names.size());
    for (const auto& name : names) {
        items.push_back(std::make_unique<TTirovaCancelProductItem>(name, u"", u"", u"", u"", u"", u"", u""));
    }
    return TTirovaCancelProductItemList(std::move(items));
}

} // namespace

// The base works out the prefecture from the address and the amount from the two money texts. The
// texts are stored as well, because Clone needs them to repeat that derivation.
TTirovaCancelItem::TTirovaCancelItem(double date, const std::u16string& number, const std::u16string& customerName,
                                     const std::u16string& customerPost, const std::u16string& customerAddress,
                                     const std::u16string& customerTel, const std::u16string& customerEmailAddress,
                                     const std::u16string& paymentMethod, const std::u16string& pointMethod,
                                     const std::u16string& deliveryMethod, const std::u16string& deliveryDate,
                                     const std::u16string& remarks, const std::u16string& shopName,
                                     const std::u16string& tax, const std::u16string& shippingCost,
                                     const std::u16string& pointUse, const std::u16string& total,
                                     const TTirovaCancelProductItemList& items)
    : TOrderItem(TOrderType::mtTirovaCancel, date, number, customerAddress, CancelAmount(pointUse, total), items)
    , m_customerName(customerName)
    , m_customerPost(customerPost)
    , m_customerAddress(customerAddress)
    , m_customerTel(customerTel)
    , m_customerEmailAddress(customerEmailAddress)
    , m_paymentMethod(paymentMethod)
    , m_pointMethod(pointMethod)
    , m_deliveryMethod(deliveryMethod)
    , m_deliveryDate(deliveryDate)
    , m_remarks(remarks)
    , m_shopName(shopName)
    , m_tax(tax)
    , m_shippingCost(shippingCost)
    , m_pointUse(pointUse)
    , m_total(total)
{
}

// The amount is a plain 0 here, and the customer's name, postal code, address and telephone, the
// delivery date and the money texts stay empty. The temporary list may end with the call because
// the base clones it.
TTirovaCancelItem::TTirovaCancelItem(double date, const std::u16string& number,
                                     const std::u16string& customerEmailAddress, const std::u16string& paymentMethod,
                                     const std::u16string& pointMethod, const std::u16string& deliveryMethod,
                                     const std::u16string& remarks, const std::u16string& shopName)
    : TOrderItem(TOrderType::mtTirovaCancel, date, number, u"", 0, TTirovaCancelProductItemList())
    , m_customerEmailAddress(customerEmailAddress)
    , m_paymentMethod(paymentMethod)
    , m_pointMethod(pointMethod)
    , m_deliveryMethod(deliveryMethod)
    , m_remarks(remarks)
    , m_shopName(shopName)
{
}

// Date 0 stands for a mail that gives no date; the payment, delivery and remarks texts stay empty
// too.
TTirovaCancelItem::TTirovaCancelItem(const std::u16string& number, const std::u16string& customerEmailAddress,
                                     const std::u16string& shopName, const std::vector<std::u16string>& productNames)
    : TOrderItem(TOrderType::mtTirovaCancel, 0, number, u"", 0, NamedProducts(productNames))
    , m_customerEmailAddress(customerEmailAddress)
    , m_shopName(shopName)
{
}

// Pref and Amount are taken again from the address and the amounts, as a new record would take them.
std::unique_ptr<TOrderItem> TTirovaCancelItem::Clone() const
{
    // Whichever constructor made this record, the copy goes through the longest one, so a new
    // field must be added to that parameter list or clones lose it. The base clones the list
    // again, so the two records do not share one.
    const TTirovaCancelProductItemList* items = GetProductItemList();
    return std::make_unique<TTirovaCancelItem>(
        GetDate(), GetNumber(), m_customerName, m_customerPost, m_customerAddress, m_customerTel,
        m_customerEmailAddress, m_paymentMethod, m_pointMethod, m_deliveryMethod, m_deliveryDate, m_remarks, m_shopName,
        m_tax, m_shippingCost, m_pointUse, m_total, items != nullptr ? *items : TTirovaCancelProductItemList());
}

// Narrows the base's pointer without passing on ownership. The result is null when the held list
// is of another class, a case Clone replaces with an empty list.
const TTirovaCancelProductItemList* TTirovaCancelItem::GetProductItemList() const
{
    return dynamic_cast<const TTirovaCancelProductItemList*>(TOrderItem::GetProductItemList());
}

} // namespace OrderItem
