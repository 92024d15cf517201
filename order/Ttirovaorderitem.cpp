/*
 * Holds a confirmed order with its customer, payment, delivery and amount fields, and writes it as
 * comma text in one of three versions. The base class keeps the type, date, number, amount and
 * products, and the receiver list is built from those products, so the base has to be constructed
 * first. ToVersionedCommaText gathers the fields in a fixed order and then encodes them where the
 * version asks for it. GetDeliveryDates splits the stored delivery block on request, and the two
 * free functions at the end turn the choice of its parts into text and back.
 */
#include "order/Ttirovaorderitem.h"

#include "common/Base64.h"
#include "base/Exception.h"
#include "common/CommaText.h"
#include "common/TutilityText.h"
#include "common/Tstringutility.h"
#include "base/Utf.h"
#include "order/OrderCommaText.h"
#include "order/OrderNumbers.h"

#include <utility>
#include <vector>

namespace OrderItem {
namespace {

// Base64 works on bytes, so the UTF-16 text goes through UTF-8 first: "1" becomes "MQ==". The
// result is plain ASCII, which the Latin-1 step widens without loss.
std::u16string Base64OfUtf8(const std::u16string& text)
{
    const std::string base64 = TBase64::Encode(Utf16ToUtf8(text), false);
    return Latin1ToUtf16(base64);
}

} // namespace

// The base gets a copy of customerAddress, since the same parameter is moved into
// m_customerAddress afterwards; moving it in the base call would leave that field without its
// text. The base amount is the points used plus the total, so 500 points and a total of 3000 give
// 3500. By the time m_receivers is set, items has been moved away, which is why it reads
// GetItems() instead.
TTirovaOrderItem::TTirovaOrderItem(double date, std::u16string number, std::u16string customerName,
                                   std::u16string customerYomi, std::u16string customerPost,
                                   std::u16string customerAddress, std::u16string customerTel,
                                   std::u16string customerEmailAddress, std::u16string paymentMethod,
                                   std::u16string pointMethod, std::u16string deliveryMethod,
                                   std::u16string deliveryDate, std::u16string remarks, std::u16string shopName,
                                   std::int32_t subtotal, std::int32_t tax, std::int32_t shippingCost,
                                   std::int32_t deliveryCost, std::int32_t pointUse, std::int32_t total,
                                   TTirovaProductItemList items)
    : TOrderItem(TOrderType::mtTirova, date, std::move(number), customerAddress,
                 OrderNumbers::AddSaturated(pointUse, total),
                 std::make_unique<TTirovaProductItemList>(std::move(items)))
    , m_customerName(std::move(customerName))
    , m_customerYomi(std::move(customerYomi))
    , m_customerPost(std::move(customerPost))
    , m_customerAddress(std::move(customerAddress))
    , m_customerTel(std::move(customerTel))
    , m_customerEmailAddress(std::move(customerEmailAddress))
    , m_paymentMethod(std::move(paymentMethod))
    , m_pointMethod(std::move(pointMethod))
    , m_deliveryMethod(std::move(deliveryMethod))
    , m_deliveryDate(std::move(deliveryDate))
    , m_remarks(std::move(remarks))
    , m_shopName(std::move(shopName))
    , m_subtotal(subtotal)
    , m_tax(tax)
    , m_shippingCost(shippingCost)
    , m_deliveryCost(deliveryCost)
    , m_pointUse(pointUse)
    , m_total(total)
    , m_receivers(GetItems())
{
}

// The prefecture is passed as the address: taking it from its own result gives it again.
TTirovaOrderItem::TTirovaOrderItem(const TTirovaOrderItem& other)
    : TOrderItem(other.GetType(), other.GetDate(), other.GetNumber(), other.GetPref(), other.GetAmount(),
                 other.GetItems())
    , m_customerName(other.m_customerName)
    , m_customerYomi(other.m_customerYomi)
    , m_customerPost(other.m_customerPost)
    , m_customerAddress(other.m_customerAddress)
    , m_customerTel(other.m_customerTel)
    , m_customerEmailAddress(other.m_customerEmailAddress)
    , m_paymentMethod(other.m_paymentMethod)
    , m_pointMethod(other.m_pointMethod)
    , m_deliveryMethod(other.m_deliveryMethod)
    , m_deliveryDate(other.m_deliveryDate)
    , m_remarks(other.m_remarks)
    , m_shopName(other.m_shopName)
    , m_subtotal(other.m_subtotal)
    , m_tax(other.m_tax)
    , m_shippingCost(other.m_shippingCost)
    , m_deliveryCost(other.m_deliveryCost)
    , m_pointUse(other.m_pointUse)
    , m_total(other.m_total)
    , m_receivers(other.m_receivers)
{
}

bool TTirovaOrderItem::Equals(const TOrderItem& other) const
{
    if (this == &other) {
        return true;
    }
    if (!TOrderItem::Equals(other)) {
        return false;
    }
    // The null test stands first in the chain below, so the fields of an order of another class
    // are not touched.
    const auto* order = dynamic_cast<const TTirovaOrderItem*>(&other);
    return order != nullptr && m_customerName == order->m_customerName && m_customerYomi == order->m_customerYomi
        && m_customerPost == order->m_customerPost && m_customerAddress == order->m_customerAddress
        && m_customerTel == order->m_customerTel && m_customerEmailAddress == order->m_customerEmailAddress
        && m_paymentMethod == order->m_paymentMethod && m_pointMethod == order->m_pointMethod
        && m_deliveryMethod == order->m_deliveryMethod && m_deliveryDate == order->m_deliveryDate
        && m_remarks == order->m_remarks && m_shopName == order->m_shopName && m_subtotal == order->m_subtotal
        && m_tax == order->m_tax && m_shippingCost == order->m_shippingCost && m_deliveryCost == order->m_deliveryCost
        && m_pointUse == order->m_pointUse && m_total == order->m_total && m_receivers == order->m_receivers;
}

std::unique_ptr<TOrderItem> TTirovaOrderItem::Clone() const
{
    return std::make_unique<TTirovaOrderItem>(*this);
}

const TTirovaProductItemList* TTirovaOrderItem::GetProductItemList() const
{
    // The constructor hands the base a TTirovaProductItemList, and the cast brings that type back
    // from the general list type; a list of another type would give null.
    return dynamic_cast<const TTirovaProductItemList*>(TOrderItem::GetProductItemList());
}

std::u16string TTirovaOrderItem::ToVersionedCommaText(std::int32_t version) const
{
    // Checked before anything is built, so an unknown version throws and gives no partial text.
    if (version < 1 || version > 3) {
        throw EArgumentException(OrderCommaText::Number(version) + u"は不正なバージョン番号です。");
    }
    // These two items stay unencoded in all versions, so the type and version can be read before
    // it is known whether the rest is Base64.
    std::vector<std::u16string> items{OrderCommaText::Number(TOrderTypeUtils::ToInt(GetType())),
                                      OrderCommaText::Number(version)};
    for (auto& part : OrderCommaText::DateParts(GetDate())) {
        items.push_back(std::move(part));
    }
    for (const auto* text : {&GetNumber(), &m_customerName, &m_customerYomi, &m_customerPost, &m_customerAddress,
                             &m_customerTel, &m_customerEmailAddress, &m_paymentMethod, &m_pointMethod,
                             &m_deliveryMethod, &m_deliveryDate, &m_remarks, &m_shopName}) {
        items.push_back(*text);
    }
    items.push_back(OrderCommaText::Number(m_subtotal));
    items.push_back(OrderCommaText::Number(m_tax));
    items.push_back(OrderCommaText::Number(m_shippingCost));
    // Version 3 alone has the delivery cost, between shipping cost and points used. In versions 1
    // and 2 the fields after it therefore sit one place earlier, and moving this line would change
    // the layout.
    if (version == 3) {
        items.push_back(OrderCommaText::Number(m_deliveryCost));
    }
    items.push_back(OrderCommaText::Number(m_pointUse));
    items.push_back(OrderCommaText::Number(m_total));
    const IProductItemList& products = GetItems();
    // Each product becomes a single item holding its own comma text, so the products close the
    // list and their number needs no field of its own.
    for (int i = 0; i < products.GetCount(); ++i) {
        items.push_back(products.GetItem(i).ToCommaText());
    }
    // Version 1 stays plain; versions 2 and 3 encode everything from index 2 on, numbers and
    // product texts included. This has to follow the last push_back, or later items would stay
    // plain.
    if (version > 1) {
        for (std::size_t i = 2; i < items.size(); ++i) {
            items[i] = Base64OfUtf8(items[i]);
        }
    }
    return TCommaText::ToText(items);
}

TTirovaOrderItem::TDeliveryDates TTirovaOrderItem::GetDeliveryDates(const TDeliveryDateTypes& wanted) const
{
    TDeliveryDates dates;
    if (wanted.empty()) {
        return dates;
    }
    const std::vector<std::u16string> lines = TStringUtility::SplitLines(m_deliveryDate);
    // Index of the first line not yet handed out. It moves on only for a wanted part, so an
    // unwanted one uses up no line. With lines A, B and C, asking for day, time and note gives A,
    // B and C, but asking for time and note gives time A and a note of B and C.
    std::size_t next = 0;
    for (const TDeliveryDateType type : {ddtDay, ddtTime}) {
        // Keeps the index inside the lines when there are fewer lines than wanted parts; the part
        // then gets no entry.
        if (next == lines.size()) {
            break;
        }
        if (wanted.contains(type)) {
            dates[type] = lines[next++];
        }
    }
    // Lines left over when the note is not wanted are dropped: with A, B and C and only the day
    // wanted, the result is A alone.
    if (next < lines.size() && wanted.contains(ddtNote)) {
        std::u16string note;
        for (; next < lines.size(); ++next) {
            // A line break follows each line, so the last one is surplus and is taken off after
            // the loop.
            note += lines[next] + u"\r\n";
        }
        dates[ddtNote] = TUtility::DeleteLastReturn(note);
    }
    return dates;
}

std::u16string DeliveryDateTypesToString(const TTirovaOrderItem::TDeliveryDateTypes& types)
{
    std::vector<std::u16string> items;
    // The numbers written are the enum values themselves, so renumbering the enum would change the
    // meaning of texts already written.
    for (const auto type : {TTirovaOrderItem::ddtDay, TTirovaOrderItem::ddtTime, TTirovaOrderItem::ddtNote}) {
        if (types.contains(type)) {
            items.push_back(OrderCommaText::Number(type));
        }
    }
    return TCommaText::ToText(items);
}

TTirovaOrderItem::TDeliveryDateTypes DeliveryDateTypesFromString(const std::u16string& text)
{
    TTirovaOrderItem::TDeliveryDateTypes types;
    for (const auto& item : TCommaText::FromText(text)) {
        // Text that is no number becomes -1, which the range test rejects together with numbers
        // such as 7. The set absorbs repeats, so "2,0,2,7" gives day and note.
        const std::int32_t value = OrderNumbers::ToInt32Def(item, -1);
        if (value >= TTirovaOrderItem::ddtDay && value <= TTirovaOrderItem::ddtNote) {
            types.insert(static_cast<TTirovaOrderItem::TDeliveryDateType>(value));
        }
    }
    return types;
}

} // namespace OrderItem
