/*
 * Turns a cancellation mail into a record by finding out which of three layouts its body has.
 * Parse scans for the first line containing a layout marker and starts the matching layout
 * function at that line. Each layout function describes its mail as an ordered list of steps for
 * WalkLines; the steps write into local variables, from which one record is built at the end. The
 * longest layout also passes its product lines to ParseItems. Failure shows in two ways: an
 * exception when no marker is found, and a null result when the walk of the second or third layout
 * is rejected.
 */
#include "order/Ttirovacancelparser.h"

#include "base/Exception.h"
#include "order/OrderMailWalk.h"
#include "order/OrderParser.h"

#include <optional>
#include <string_view>

using namespace OrderParser;

namespace TTirovaCancelParser {
namespace {

// Each marker both selects a layout in Parse and is the heading of that layout's first step, so
// the walk has to start on the marker line itself.
constexpr std::u16string_view kLayout1Marker = u"注文番号:";
constexpr std::u16string_view kLayout2Marker = u"[受注番号]";
constexpr std::u16string_view kLayout3Marker = u"[受付番号]";

constexpr std::u16string_view kProductNames = u"商品名:";
constexpr std::u16string_view kStore = u"ご利用店舗:";

constexpr std::u16string_view kDate = u"[受付日時]";
constexpr std::u16string_view kPayment = u"[支払方法]";
// The same heading with two blanks after it, used by the third layout; the second layout uses
// kPayment. Comparisons are exact, so the two are not interchangeable.
constexpr std::u16string_view kPaymentOfFullNotice = u"[支払方法]  ";
constexpr std::u16string_view kPointMethod = u"[ポイント利用方法]";
constexpr std::u16string_view kDeliveryMethod = u"[配送方法]";
constexpr std::u16string_view kRemarks = u"[備考]";
constexpr std::u16string_view kCaution = u"【ご注意】";
constexpr std::u16string_view kShopOfNotice = u"■ ショップ名 ：";
constexpr std::u16string_view kCustomer = u"[注文者]";
// kPost and kTel begin with this same indent, so a line that matches either of them matches this
// one as well; the order of the steps has to tell them apart.
constexpr std::u16string_view kIndent = u"            ";
constexpr std::u16string_view kPost = u"            〒";
constexpr std::u16string_view kTel = u"            (TEL) ";
constexpr std::u16string_view kShop = u"[ショップ名]";
constexpr std::u16string_view kSeparator = u"==========";
// The run of 68 asterisks given to CollectStep as the heading for the product block.
const std::u16string kAsterisks(68, u'*');
constexpr std::u16string_view kTax = u"税額計";
constexpr std::u16string_view kShipping = u"送料計";
constexpr std::u16string_view kPointUse = u"ポイント利用 -";
constexpr std::u16string_view kTotal = u"合計";
// Written with full-width brackets, unlike the "(円)" that the price helpers of OrderParser expect;
// this is why the amounts are read by functions of their own here.
constexpr std::u16string_view kYen = u"（円）";

constexpr std::u16string_view kShipTo = u"[送付先]";
// Has a blank after 〒, which kPost has not; with exact comparison each fits only its own group of
// lines.
constexpr std::u16string_view kShipToPost = u"            〒 ";
constexpr std::u16string_view kPriceStart = u"価格 ";

using TCancel = std::unique_ptr<OrderItem::TTirovaCancelItem>;

// The trimmed text before the first "（円）"; empty when there is none.
std::u16string BeforeYen(std::u16string_view text)
{
    const auto yen = text.find(kYen);
    return yen == std::u16string_view::npos ? std::u16string() : Trim(text.substr(0, yen));
}

// The trimmed text between the heading and the first 様 of the line; empty without 様.
std::u16string NameBeforeHonorific(std::u16string_view heading, std::u16string_view line)
{
    // The minimum keeps substr within a line shorter than the heading, where it would otherwise
    // throw. The heading is skipped by length and not checked.
    const std::u16string_view rest = line.substr(std::min(heading.size(), line.size()));
    const auto honorific = rest.find(u'様');
    return honorific == std::u16string_view::npos ? std::u16string() : Trim(rest.substr(0, honorific));
}

// Works on its own copy, so the caller's text is untouched: "2,000" becomes "2000".
std::u16string WithoutCommas(std::u16string text)
{
    std::erase(text, u',');
    return text;
}

// The figures of a price line, still as texts because the product record takes texts.
struct TCancelPriceLine
{
    std::u16string Price;
    std::u16string Amount;
    std::u16string Total;
};

// "価格  1,000（円） × 2（個） ＝ 2,000（円）"
TCancelPriceLine ParseCancelPriceLine(std::u16string_view line)
{
    // Each figure ends at the bracket that opens its unit, so the line above gives "1000", "2" and
    // "2000".
    return {WithoutCommas(GetTextBetween(line, u"価格  ", u"（")), WithoutCommas(GetTextBetween(line, u"× ", u"（")),
            WithoutCommas(GetTextBetween(line, u"＝ ", u"（"))};
}

// Reads the short notice: the number, the line 商品名:, then product names up to the shop line. The
// result of the walk is not examined, so a record is built even if some of these lines are absent,
// with the texts concerned left empty.
TCancel ParseLayout1(TLines lines, std::size_t start, const std::u16string& email)
{
    std::u16string number;
    std::u16string shopName;
    std::vector<std::u16string> names;
    TWalkStep productNames{kStore, [&shopName](TLines l, std::size_t& index) {
                               shopName = l[index].substr(kStore.size());
                               return TStepResult::next;
                           }};
    // Lines between the heading and the shop line arrive here and become the names. This must be
    // set before the call below, because the step list takes a copy of the step.
    productNames.other = [&names](const std::u16string& line) { names.push_back(line); };
    WalkLines(lines, start,
              {{kLayout1Marker,
                [&number](TLines l, std::size_t& index) {
                    // Takes what follows the marker as it stands, untrimmed; the shop name is read
                    // the same way.
                    number = l[index].substr(kLayout1Marker.size());
                    return TStepResult::next;
                }},
               {u"",
                [](TLines l, std::size_t& index) {
                    // The whole line must equal the heading; any other line leaves the walk on
                    // this step.
                    return l[index] == kProductNames ? TStepResult::next : TStepResult::stay;
                }},
               productNames});
    return std::make_unique<OrderItem::TTirovaCancelItem>(number, email, shopName, names);
}

TCancel ParseLayout2(TLines lines, std::size_t start, const std::u16string& email)
{
    std::u16string number;
    double date = 0;
    std::u16string payment;
    std::u16string pointMethod;
    std::u16string deliveryMethod;
    std::u16string remarks;
    std::u16string shopName;
    // The steps stand in the order of the mail's lines and fill the variables above by reference.
    // The remarks run from their heading to the caution heading.
    const TWalkResult walk
        = WalkLines(lines, start,
                    {RequiredValueStep(kLayout2Marker, number), DateStep(kDate, date), ValueStep(kPayment, payment),
                     ValueStep(kPointMethod, pointMethod), ValueStep(kDeliveryMethod, deliveryMethod),
                     BlockStep(kRemarks, kCaution, remarks, true), ValueStep(kShopOfNotice, shopName)});
    // A rejected walk gives null, so the partly filled variables never become a record.
    if (walk == TWalkResult::rejected) {
        return nullptr;
    }
    return std::make_unique<OrderItem::TTirovaCancelItem>(date, number, email, payment, pointMethod, deliveryMethod,
                                                          remarks, shopName);
}

// Collects the full notice while the steps run, since the record takes all its values at
// construction and cannot be filled bit by bit.
struct TFullNotice
{
    std::u16string Number;
    double Date = 0;
    std::u16string CustomerName;
    std::u16string CustomerPost;
    std::u16string CustomerAddress;
    std::u16string CustomerTel;
    std::u16string PaymentMethod;
    std::u16string PointMethod;
    std::u16string DeliveryMethod;
    std::u16string Remarks;
    std::u16string ShopName;
    std::u16string Tax;
    std::u16string ShippingCost;
    std::u16string PointUse;
    std::u16string Total;
    std::vector<std::unique_ptr<OrderItem::TTirovaCancelProductItem>> Products;
};

// "税額計 80（円） 送料計 500（円）"
void ReadTaxLine(std::u16string_view line, TFullNotice& notice)
{
    // Skips the heading by length, so the line must begin with it.
    const std::u16string_view rest = line.substr(kTax.size());
    notice.Tax = BeforeYen(rest);
    const auto yen = rest.find(kYen);
    // Continues behind the first amount so that the shipping cost gets its own figure. In the
    // example the rest is " 80（円） 送料計 500（円）": the tax is "80", the search goes on from "円） 送料計",
    // and the shipping cost is "500". Without 送料計 the shipping cost stays empty.
    const std::u16string_view afterTax = yen == std::u16string_view::npos ? rest : rest.substr(yen + 1);
    if (const auto shipping = afterTax.find(kShipping); shipping != std::u16string_view::npos) {
        notice.ShippingCost = BeforeYen(afterTax.substr(shipping + kShipping.size()));
    }
}

TCancel ParseLayout3(TLines lines, std::size_t start, const std::u16string& email)
{
    TFullNotice notice;
    TWalkStep customer{kCustomer, [&notice](TLines l, std::size_t& index) {
                           notice.CustomerName = NameBeforeHonorific(kCustomer, l[index]);
                           return TStepResult::next;
                       }};
    TWalkStep tax{kTax, [&notice](TLines l, std::size_t& index) {
                      ReadTaxLine(l[index], notice);
                      return TStepResult::next;
                  }};
    // Stays on this step until the line 合計 is reached, so a notice without a points line still
    // gets its total. kPointUse includes the minus sign, so the points are kept as a positive
    // figure, which the record adds to the total.
    TWalkStep points{u"", [&notice](TLines l, std::size_t& index) {
                         const std::u16string_view line = l[index];
                         if (BeginsWith(line, kPointUse)) {
                             notice.PointUse = BeforeYen(line.substr(kPointUse.size()));
                         } else if (BeginsWith(line, kTotal)) {
                             notice.Total = BeforeYen(line.substr(kTotal.size()));
                             return TStepResult::next;
                         }
                         return TStepResult::stay;
                     }};
    // The postal code step must come before the address step, as the indent alone would also match
    // the postal code line. The separator step keeps the lines above it out of the product block,
    // and the tax and total steps follow that block.
    const TWalkResult walk = WalkLines(
        lines, start,
        {RequiredValueStep(kLayout3Marker, notice.Number), DateStep(kDate, notice.Date), customer,
         RequiredValueStep(kPost, notice.CustomerPost),
         // any line indented by twelve blanks is the address
         RequiredValueStep(kIndent, notice.CustomerAddress), ValueStep(kTel, notice.CustomerTel),
         ValueStep(kPaymentOfFullNotice, notice.PaymentMethod), ValueStep(kPointMethod, notice.PointMethod),
         ValueStep(kDeliveryMethod, notice.DeliveryMethod), BlockStep(kRemarks, kShop, notice.Remarks, true),
         ValueStep(kShop, notice.ShopName), MarkStep(kSeparator),
         CollectStep(kAsterisks, [&notice](TLines l) { notice.Products = ParseItems(l); }), tax, points});
    if (walk == TWalkResult::rejected) {
        return nullptr;
    }
    // Takes over the products from the notice; the record then clones this list, so it may end
    // with the function.
    const OrderItem::TTirovaCancelProductItemList products(std::move(notice.Products));
    // The e-mail address comes from the header, not from the walk. No step reads a delivery date,
    // so an empty text fills that place and keeps the following arguments in position.
    return std::make_unique<OrderItem::TTirovaCancelItem>(
        notice.Date, notice.Number, notice.CustomerName, notice.CustomerPost, notice.CustomerAddress,
        notice.CustomerTel, email, notice.PaymentMethod, notice.PointMethod, notice.DeliveryMethod, u"", notice.Remarks,
        notice.ShopName, notice.Tax, notice.ShippingCost, notice.PointUse, notice.Total, products);
}

} // namespace

// Builds the products from the lines of the block. The first function given to WalkItemBlock reads
// a ship-to group into item, the second combines item with a name and its price line; they share
// item, so the group has to come before the product it belongs to.
std::vector<std::unique_ptr<OrderItem::TTirovaCancelProductItem>> ParseItems(std::span<const std::u16string> lines)
{
    std::vector<std::unique_ptr<OrderItem::TTirovaCancelProductItem>> products;
    TItemData item;
    WalkItemBlock(
        lines,
        [&](std::size_t index) {
            // The group is read by position: the name on the heading line, then postal code,
            // address and telephone on the next three. A line that lacks its expected prefix gives
            // an empty text.
            item.CustomerName = NameBeforeHonorific(kShipTo, lines[index]);
            item.CustomerPost = GetHeadingValue(kShipToPost, LineAt(lines, index + 1));
            item.CustomerAddress = GetHeadingValue(kIndent, LineAt(lines, index + 2));
            item.CustomerTel = GetHeadingValue(kTel, LineAt(lines, index + 3));
            return index + 3; // the group has no noshi line
        },
        [&](std::size_t index) -> std::optional<std::size_t> {
            // the lines between the name and the price line are not kept
            std::size_t price = index + 1;
            while (price < lines.size() && !BeginsWith(lines[price], kPriceStart)) {
                ++price;
            }
            // Without a price line up to the end of the block no product is added.
            if (price >= lines.size()) {
                return std::nullopt;
            }
            const TCancelPriceLine amounts = ParseCancelPriceLine(lines[price]);
            products.push_back(std::make_unique<OrderItem::TTirovaCancelProductItem>(
                lines[index], amounts.Price, amounts.Amount, amounts.Total, item.CustomerName, item.CustomerPost,
                item.CustomerAddress, item.CustomerTel));
            // Cleared so that a following product without a ship-to group of its own does not
            // inherit this recipient.
            item = TItemData();
            return price;
        });
    return products;
}

std::unique_ptr<OrderItem::TTirovaCancelItem> Parse(const TBasicMail& mail)
{
    TLines lines = mail.BodyLines();
    const std::u16string email = GetToAddress(GetToValues(mail.HeaderMap()));
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::u16string& line = lines[i];
        // The marker may stand anywhere in the line. The first line with a marker decides: its
        // layout's result is returned even when null, and no other layout is tried.
        if (line.find(kLayout1Marker) != std::u16string::npos) {
            return ParseLayout1(lines, i, email);
        }
        if (line.find(kLayout2Marker) != std::u16string::npos) {
            return ParseLayout2(lines, i, email);
        }
        if (line.find(kLayout3Marker) != std::u16string::npos) {
            return ParseLayout3(lines, i, email);
        }
    }
    // Reached when no line contains a marker, an empty body included; callers have to handle this
    // as well as a null result.
    throw EArgumentException(u"Tirovaキャンセルメールの解析に失敗しました。");
}

} // namespace TTirovaCancelParser
