/*
 * Turns the lines of an order mail into an order record by walking them through a fixed sequence
 * of steps. The steps write into one shared TOrderData, and the lines of the item block go to
 * ParseItems, which reads ship-to groups and products in a walk of its own. MakeOrder then moves
 * the collected data into the record if the walk was complete. ParseMobile needs no steps: it
 * takes the order number from the first line that has it. In both cases the customer's mail
 * address comes from the To header and not from the body.
 */
#include "order/Ttirovaorderparser.h"

#include "order/OrderMailWalk.h"
#include "order/OrderParser.h"

#include <array>
#include <string_view>

using namespace OrderParser;

namespace TTirovaOrderParser {
namespace {

// The labels are compared with the line as it stands, so the leading spaces of the indented ones
// and the space that ends the price label are part of the match.
constexpr std::u16string_view kNumber = u"[受注番号]";
constexpr std::u16string_view kPost = u"           〒";
constexpr std::u16string_view kTel = u"           (TEL)";
constexpr std::u16string_view kGift = u"           (のし)";
constexpr std::u16string_view kRemarks = u"[備考]";
constexpr std::u16string_view kShop = u"[ショップ名]";
const std::u16string kAsterisks(69, u'*');
constexpr std::u16string_view kPriceStart = u"価格 ";
constexpr std::u16string_view kPoints = u"獲得ポイント";
constexpr std::u16string_view kWrapping = u"[ラッピング]";

// The steps keep references to this object, so it must outlive the walk. Amounts whose line does
// not occur stay 0.
struct TOrderData
{
    std::u16string Number;
    double Date = 0;
    std::u16string CustomerName;
    std::u16string CustomerYomi;
    std::u16string CustomerPost;
    std::u16string CustomerAddress;
    std::u16string CustomerTel;
    std::u16string CustomerEmailAddress;
    std::u16string PaymentMethod;
    std::u16string PointMethod;
    std::u16string DeliveryMethod;
    std::u16string DeliveryDate;
    std::u16string Remarks;
    std::u16string ShopName;
    std::int32_t Subtotal = 0;
    std::int32_t Tax = 0;
    std::int32_t ShippingCost = 0;
    std::int32_t DeliveryCost = 0;
    std::int32_t PointUse = 0;
    std::int32_t Total = 0;
    std::vector<std::unique_ptr<OrderItem::TTirovaProductItem>> Products;
};

// Reads the ship-to group that begins at index; returns the index of its last line.
std::size_t ReadShipTo(TLines lines, std::size_t index, TItemData& item)
{
    std::tie(item.CustomerName, item.CustomerYomi) = SplitNameAndKana(GetHeadingValue(u"[送付先]", lines[index]));
    std::tie(item.CustomerPost, item.CustomerAddress)
        = SplitPostAndAddress(GetHeadingValue(kPost, LineAt(lines, index + 1)));
    item.CustomerTel = GetHeadingValue(kTel, LineAt(lines, index + 2));
    // The gift line is optional and decides the length of the group: a group at index 10 ends at
    // 13 with it and at 12 without it.
    if (BeginsWith(LineAt(lines, index + 3), kGift)) {
        item.CustomerGift = GetHeadingValue(kGift, lines[index + 3]);
        return index + 3;
    }
    // Holds the result inside the block when the group is cut short: at index 4 of 6 lines it
    // gives 5, not 6.
    return std::min(index + 2, lines.size() - 1);
}

// Reads the product whose name is at index into item; returns the index of its last line, or nothing
// when the block ends before its price line.
std::optional<std::size_t> ReadProduct(TLines lines, std::size_t index, TItemData& item)
{
    item.Name = lines[index];
    std::size_t i = index + 1;
    // Whatever stands between the name and the price line counts as a choice, however many lines
    // there are.
    for (; i < lines.size() && !BeginsWith(lines[i], kPriceStart); ++i) {
        item.Choices.push_back(SplitChoice(lines[i]));
    }
    if (i >= lines.size()) {
        return std::nullopt;
    }
    const TPriceLine price = ParsePriceLine(lines[i]);
    item.Price = price.Price;
    item.Amount = price.Amount;
    item.Total = price.Total;
    // From here on i stays on the last line used, so optional parts are tested at i + 1 and a
    // missing one consumes nothing.
    if (i + 1 < lines.size() && lines[i + 1].find(kPoints) != std::u16string::npos) {
        ++i;
        item.AcquisitionPoint = GetHeadingValue(kPoints, lines[i]);
    }
    while (i + 3 < lines.size() && lines[i + 1] == kWrapping) {
        auto wrapping = ParseWrapping(lines[i + 2], lines[i + 3]);
        if (!wrapping) {
            // Leaves i in front of the heading, so lines that do not parse as a wrapping are not
            // counted as part of this product.
            break;
        }
        item.Wrappings.push_back(std::move(*wrapping));
        i += 3;
    }
    return i;
}

// Moves the texts and lists out of item, so the caller must give it a new value before filling it
// again.
std::unique_ptr<OrderItem::TTirovaProductItem> MakeProduct(TItemData&& item)
{
    return std::make_unique<OrderItem::TTirovaProductItem>(
        std::move(item.Name), item.Price, item.Amount, item.Total, std::move(item.Choices),
        std::move(item.AcquisitionPoint), std::move(item.CustomerName), std::move(item.CustomerYomi),
        std::move(item.CustomerPost), std::move(item.CustomerAddress), std::move(item.CustomerTel),
        std::move(item.CustomerGift), OrderItem::TTirovaWrappingItemList(std::move(item.Wrappings)));
}

// One line of the totals block; the amounts may come in any order until "合計 ".
TStepResult ReadTotal(std::u16string_view line, TOrderData& order)
{
    // Pairs each label with the field it fills. The minus sign belongs to the points label, so
    // PointUse gets the amount without a sign.
    const std::array<std::pair<std::u16string_view, std::int32_t*>, 5> labels = {{
        {u"小計 ", &order.Subtotal},
        {u"消費税 ", &order.Tax},
        {u"送料 ", &order.ShippingCost},
        {u"代引料 ", &order.DeliveryCost},
        {u"ポイント利用 -", &order.PointUse},
    }};
    for (const auto& [label, amount] : labels) {
        if (TryParseYen(line, label, *amount)) {
            return TStepResult::stay;
        }
    }
    // Only the total line ends the block. A line that fits no label is passed over, and amounts
    // placed after the total are not read.
    return TryParseYen(line, u"合計 ", order.Total) ? TStepResult::next : TStepResult::stay;
}

std::vector<TWalkStep> OrderSteps(TOrderData& order)
{
    // The heading shares its line with the name and reading, so the step reads the same line that
    // triggered it.
    TWalkStep customer{u"[注文者]", [&order](TLines lines, std::size_t& index) {
                           std::tie(order.CustomerName, order.CustomerYomi)
                               = SplitNameAndKana(GetHeadingValue(u"[注文者]", lines[index]));
                           return TStepResult::next;
                       }};
    TWalkStep post{kPost, [&order](TLines lines, std::size_t& index) {
                       std::tie(order.CustomerPost, order.CustomerAddress)
                           = SplitPostAndAddress(GetHeadingValue(kPost, lines[index]));
                       return TStepResult::next;
                   }};
    // The remarks heading ends this block and also starts the next one. The step is optional so
    // that a mail without a delivery block can still be read.
    TWalkStep deliveryDate = BlockStep(u"[配送日時指定]", kRemarks, order.DeliveryDate, false);
    deliveryDate.optional = true;
    TWalkStep totals{u"", [&order](TLines lines, std::size_t& index) { return ReadTotal(lines[index], order); }};
    // The order of this list is the order in which the mail is read, so a new step has to go where
    // its line stands in the mail. The separator must come before the collecting step, which
    // gathers product lines up to the asterisks.
    return Steps(RequiredValueStep(kNumber, order.Number), DateStep(u"[日時]", order.Date), std::move(customer),
                 std::move(post), ValueStep(kTel, order.CustomerTel), ValueStep(u"[支払方法]", order.PaymentMethod),
                 ValueStep(u"[ポイント利用方法]", order.PointMethod), ValueStep(u"[配送方法]", order.DeliveryMethod),
                 std::move(deliveryDate), BlockStep(kRemarks, kShop, order.Remarks, true),
                 ValueStep(kShop, order.ShopName), MarkStep(u"=========="),
                 CollectStep(kAsterisks, [&order](TLines lines) { order.Products = ParseItems(lines); }),
                 std::move(totals));
}

std::unique_ptr<OrderItem::TTirovaOrderItem> MakeOrder(TOrderData& order)
{
    // An order without a number or without a single product gives null even though the walk was
    // complete.
    if (order.Number.empty() || order.Products.empty()) {
        return nullptr;
    }
    return std::make_unique<OrderItem::TTirovaOrderItem>(
        order.Date, std::move(order.Number), std::move(order.CustomerName), std::move(order.CustomerYomi),
        std::move(order.CustomerPost), std::move(order.CustomerAddress), std::move(order.CustomerTel),
        std::move(order.CustomerEmailAddress), std::move(order.PaymentMethod), std::move(order.PointMethod),
        std::move(order.DeliveryMethod), std::move(order.DeliveryDate), std::move(order.Remarks),
        std::move(order.ShopName), order.Subtotal, order.Tax, order.ShippingCost, order.DeliveryCost, order.PointUse,
        order.Total, OrderItem::TTirovaProductItemList(std::move(order.Products)));
}

} // namespace

std::vector<std::unique_ptr<OrderItem::TTirovaProductItem>> ParseItems(std::span<const std::u16string> lines)
{
    std::vector<std::unique_ptr<OrderItem::TTirovaProductItem>> products;
    TItemData item;
    // Both callbacks work on the same item: the first fills in the receiver, the second adds the
    // product and stores it. Each reports the last line it used.
    WalkItemBlock(
        lines, [&](std::size_t index) { return ReadShipTo(lines, index, item); },
        [&](std::size_t index) {
            const auto last = ReadProduct(lines, index, item);
            if (last) {
                products.push_back(MakeProduct(std::move(item)));
                // a ship-to group belongs to the first product after it only
                item = TItemData();
            }
            return last;
        });
    return products;
}

std::unique_ptr<OrderItem::TTirovaOrderItem> Parse(const TBasicMail& mail)
{
    TLines lines = mail.BodyLines();
    TOrderData order;
    // Set before the walk because none of the steps supplies it.
    order.CustomerEmailAddress = GetToAddress(GetToValues(mail.HeaderMap()));
    // a body that ends right at its "合計 " line is a complete order all the same
    return WalkLines(lines, 0, OrderSteps(order)) == TWalkResult::complete ? MakeOrder(order) : nullptr;
}

std::unique_ptr<OrderItem::TTirovaMobileOrderItem> ParseMobile(const TBasicMail& mail)
{
    for (const auto& line : mail.BodyLines()) {
        // The first matching line decides, and later ones are not looked at; without a match the
        // result is null.
        if (BeginsWith(line, kNumber)) {
            return std::make_unique<OrderItem::TTirovaMobileOrderItem>(GetHeadingValue(kNumber, line),
                                                                       GetToAddress(GetToValues(mail.HeaderMap())));
        }
    }
    return nullptr;
}

} // namespace TTirovaOrderParser
