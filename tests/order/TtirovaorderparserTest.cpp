/*
 * Runs the order mail parser over stored mails, over copies of them with a line changed, and over
 * bare line lists, and checks the record that comes out. The first test fixes what the
 * confirmation mail yields in full, and the mutation table then changes one thing in that same
 * mail and states whether a record survives. A null result stands for a mail that gives no order,
 * so the tests assert on the pointer before they read fields. The item block is also tested apart
 * from its mail through ParseItems, and the mobile mail has its own entry point with far fewer
 * fields.
 */
#include "order/OrderMailTest.h"

#include "common/DateTime.h"
#include "order/Ttirovaorderparser.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

using namespace OrderItem;
using TLines = std::vector<std::u16string>;

// Both the confirmation and the mobile fixture are checked against this number, so the two mails
// have to carry the same one.
const std::u16string kNumber = u"123456-20240105-0001234567";
// The row of asterisks has to match at its full length: with 68 of them the mail gives no record,
// as the case asterisks_one_short shows.
const std::u16string kAsterisks69(69, u'*');
const std::u16string kAsterisks68(68, u'*');

TEST(TirovaOrderParser, ReadsTheOrderConfirmationFieldByField)
{
    const auto order = TTirovaOrderParser::Parse(TFakeMail::FromFixture("order-confirmation.eml"));
    ASSERT_TRUE(order);
    EXPECT_EQ(order->GetType(), TOrderType::mtTirova);
    EXPECT_EQ(order->GetNumber(), kNumber);
    EXPECT_EQ(order->GetDate(), EncodeDateTime(2024, 1, 5, 9, 7, 30));
    EXPECT_EQ(order->GetCustomerName(), u"山田 太郎");
    EXPECT_EQ(order->GetCustomerYomi(), u"ヤマダ タロウ");
    EXPECT_EQ(order->GetCustomerPost(), u"100-0001");
    EXPECT_EQ(order->GetCustomerAddress(), u"東京都千代田区千代田1-1");
    EXPECT_EQ(order->GetCustomerTel(), u"03-1234-5678");
    // the To header of the fixture is folded after its display name
    EXPECT_EQ(order->GetCustomerEmailAddress(), u"taro.yamada@example.jp");
    EXPECT_EQ(order->GetPaymentMethod(), u"代金引換");
    EXPECT_EQ(order->GetPointMethod(), u"一部利用");
    EXPECT_EQ(order->GetDeliveryMethod(), u"宅配便");
    // Each delivery line keeps its break, the last one included, whereas the remarks below end
    // without one but keep their blank line and the two leading spaces.
    EXPECT_EQ(order->GetDeliveryDate(), u"1月10日(水)\r\n午前中\r\n不在時は宅配ボックスへ\r\n");
    EXPECT_EQ(order->GetRemarks(), u"のし紙をお願いします。\r\n\r\n  よろしくお願いします。");
    EXPECT_EQ(order->GetShopName(), u"テストショップ");
    // The sums of the fixture agree with each other: 3960 + 1000 + 2500 = 7460, and 7460 + 596 +
    // 1200 + 330 - 100 = 9486. The 300 for wrapping is not part of the subtotal.
    EXPECT_EQ(order->GetSubtotal(), 7460);
    EXPECT_EQ(order->GetTax(), 596);
    EXPECT_EQ(order->GetShippingCost(), 1200);
    EXPECT_EQ(order->GetDeliveryCost(), 330);
    EXPECT_EQ(order->GetPointUse(), 100);
    EXPECT_EQ(order->GetTotal(), 9486);
    EXPECT_EQ(order->GetPref(), u"東京都");
    // This is the total before the points are taken off: 9486 + 100 = 9586.
    EXPECT_EQ(order->GetAmount(), 9586);

    const TTirovaProductItemList* products = order->GetProductItemList();
    ASSERT_NE(products, nullptr);
    ASSERT_EQ(products->GetCount(), 3);
    const TTirovaProductItem& gift = products->GetItem(0);
    // The code stays inside the name and is given a second time on its own, without the brackets.
    EXPECT_EQ(gift.GetName(), u"ギフトセット A (GIFT-A01)");
    EXPECT_EQ(gift.GetCode(), u"GIFT-A01");
    EXPECT_EQ(gift.GetPrice(), 1980);
    EXPECT_EQ(gift.GetAmount(), 2);
    EXPECT_EQ(gift.GetTotal(), 3960);
    // A choice is split at its first colon only, so the size keeps the second one in its value
    // L:特大.
    EXPECT_EQ(gift.GetChoices(), (TChoices{{u"色", u"赤"}, {u"サイズ", u"L:特大"}}));
    // Points are kept as text, which lets a product without a points line show an empty string
    // instead of a zero.
    EXPECT_EQ(gift.GetAcquisitionPoint(), u"39");
    EXPECT_EQ(gift.GetCustomerName(), u"山田 花子");
    EXPECT_EQ(gift.GetCustomerYomi(), u"ヤマダ ハナコ");
    EXPECT_EQ(gift.GetCustomerPost(), u"530-0001");
    EXPECT_EQ(gift.GetCustomerAddress(), u"大阪府大阪市北区梅田1-1");
    EXPECT_EQ(gift.GetCustomerTel(), u"06-1111-2222");
    EXPECT_EQ(gift.GetCustomerGift(), u"御祝");
    ASSERT_EQ(gift.GetWrappings().GetCount(), 1);
    EXPECT_EQ(gift.GetWrappings().Items()[0], TTirovaWrappingItem(u"包装紙", u"花柄", 300, 1, 300));

    // The towel has no ship-to block of its own. Its customer fields stay empty and are not filled
    // from the gift before it; only the receiver groups further down tie the two together.
    const TTirovaProductItem& towel = products->GetItem(1);
    EXPECT_EQ(towel.GetName(), u"タオル (TW-9)");
    EXPECT_EQ(towel.GetPrice(), 1000);
    EXPECT_EQ(towel.GetAmount(), 1);
    EXPECT_EQ(towel.GetTotal(), 1000);
    EXPECT_TRUE(towel.GetChoices().empty());
    EXPECT_EQ(towel.GetAcquisitionPoint(), u"");
    EXPECT_EQ(towel.GetCustomerName(), u"");
    EXPECT_EQ(towel.GetCustomerAddress(), u"");
    EXPECT_EQ(towel.GetWrappings().GetCount(), 0);

    const TTirovaProductItem& sweets = products->GetItem(2);
    EXPECT_EQ(sweets.GetName(), u"お菓子詰め合わせ (SW-3)");
    EXPECT_EQ(sweets.GetTotal(), 2500);
    // A ship-to block may lack the reading of the name and the noshi; both are then empty and the
    // lines after them are still read into the right fields.
    EXPECT_EQ(sweets.GetCustomerName(), u"佐藤 次郎");
    EXPECT_EQ(sweets.GetCustomerYomi(), u"");
    EXPECT_EQ(sweets.GetCustomerPost(), u"060-0001");
    EXPECT_EQ(sweets.GetCustomerAddress(), u"北海道札幌市中央区北1条西1");
    EXPECT_EQ(sweets.GetCustomerTel(), u"011-222-3333");
    EXPECT_EQ(sweets.GetCustomerGift(), u"");

    // Three products make two groups: the towel falls to the receiver of the gift before it, and
    // the sweets open a new group with their own ship-to.
    const auto& receivers = order->GetReceivers().Items();
    ASSERT_EQ(receivers.size(), 2u);
    EXPECT_EQ(receivers[0].GetCustomerName(), u"山田 花子");
    EXPECT_EQ(receivers[0].GetCustomerGift(), u"御祝");
    ASSERT_EQ(receivers[0].GetProducts().GetCount(), 2);
    EXPECT_EQ(receivers[0].GetProducts().GetItem(1), towel);
    // the group takes the wrappings of its last product
    EXPECT_EQ(receivers[0].GetWrappings().GetCount(), 0);
    EXPECT_EQ(receivers[1].GetCustomerName(), u"佐藤 次郎");
    ASSERT_EQ(receivers[1].GetProducts().GetCount(), 1);
    EXPECT_EQ(receivers[1].GetProducts().GetItem(0), sweets);

    // The three kinds are matched to the lines of the delivery text in order, and the breaks that
    // GetDeliveryDate keeps are gone here.
    const auto dates
        = order->GetDeliveryDates({TTirovaOrderItem::ddtDay, TTirovaOrderItem::ddtTime, TTirovaOrderItem::ddtNote});
    EXPECT_EQ(dates,
              (TTirovaOrderItem::TDeliveryDates{{TTirovaOrderItem::ddtDay, u"1月10日(水)"},
                                                {TTirovaOrderItem::ddtTime, u"午前中"},
                                                {TTirovaOrderItem::ddtNote, u"不在時は宅配ボックスへ"}}));
}

// What a changed line does to the order confirmation: no record, or a record whose one field shows it.
struct TMutationCase
{
    // Becomes the last part of the test name, so it has to be unique in the table and may hold
    // only ASCII letters, digits and underscores.
    const char* name;
    TLineMutation mutate;
    std::function<void(const TTirovaOrderItem&)> check; // empty: the mail gives no record
};

// Rows with an empty check list what an order cannot do without; the others show a field falling
// back to empty or 0. An amount needs its (円): 7,460円 reads as 0, while 12,345,678(円) loses its
// commas and gives 12345678. Of two subtotal lines the later one counts, so 1 followed by 7460
// gives 7460. A missing delivery heading is tolerated, a missing remarks heading is not. The
// asterisk constants must stay above this table, because objects in one source file are
// initialised in the order of their definitions.
const TMutationCase kMutations[] = {
    {"number_missing", RemoveLines(u"[受注番号]"), {}},
    {"number_blank", ReplaceLines(u"[受注番号]", u"[受注番号]    "), {}},
    {"date_not_a_date", ReplaceLines(u"[日時]", u"[日時] 昨日"), {}},
    {"customer_missing", RemoveLines(u"[注文者]"), {}},
    // the postal and telephone states then take the ship-to lines, and the payment heading has gone by
    {"customer_post_missing", RemoveLines(u"           〒100"), {}},
    {"payment_before_telephone", MoveBefore(u"[支払方法]", u"           (TEL) 03"), {}},
    {"point_method_missing", RemoveLines(u"[ポイント利用方法]"), {}},
    {"delivery_method_missing", RemoveLines(u"[配送方法]"), {}},
    {"remarks_missing", RemoveLines(u"[備考]"), {}},
    {"shop_missing", RemoveLines(u"[ショップ名]"), {}},
    {"separator_missing", RemoveLines(u"=========="), {}},
    {"asterisks_missing", RemoveLines(kAsterisks69), {}},
    {"asterisks_one_short", ReplaceLines(kAsterisks69, kAsterisks68), {}},
    {"total_missing", RemoveLines(u"合計 "), {}},
    {"no_products", RemoveBetween(u"==========", kAsterisks69), {}},
    {"every_price_line_broken", ReplaceLines(u"価格  ", u"値段  1,980(円)"), {}},
    {"delivery_date_heading_missing", RemoveLines(u"[配送日時指定]"),
     [](const TTirovaOrderItem& order) { EXPECT_EQ(order.GetDeliveryDate(), u""); }},
    {"delivery_date_block_empty", RemoveBetween(u"[配送日時指定]", u"[備考]"),
     [](const TTirovaOrderItem& order) { EXPECT_EQ(order.GetDeliveryDate(), u""); }},
    {"ends_at_its_total_line", CutAfter(u"合計 "),
     [](const TTirovaOrderItem& order) { EXPECT_EQ(order.GetTotal(), 9486); }},
    {"total_with_millions", ReplaceLines(u"合計 ", u"合計 12,345,678(円)"),
     [](const TTirovaOrderItem& order) { EXPECT_EQ(order.GetTotal(), 12345678); }},
    {"subtotal_without_yen_mark", ReplaceLines(u"小計 ", u"小計 7,460円"),
     [](const TTirovaOrderItem& order) { EXPECT_EQ(order.GetSubtotal(), 0); }},
    {"shipping_missing", RemoveLines(u"送料 "),
     [](const TTirovaOrderItem& order) { EXPECT_EQ(order.GetShippingCost(), 0); }},
    {"subtotal_twice", InsertBefore(u"小計 ", u"小計 1(円)"),
     [](const TTirovaOrderItem& order) { EXPECT_EQ(order.GetSubtotal(), 7460); }},
    {"price_line_garbled", ReplaceLines(u"価格  1,000(円)", u"価格  千(円) x (個) = "),
     [](const TTirovaOrderItem& order) {
         // The garbled line still counts as a price line and completes the towel, which keeps its
         // place at index 1 with zeros. Without any price line a product is dropped, as the next
         // case shows with a count of 2.
         const auto& towel = order.GetProductItemList()->GetItem(1);
         EXPECT_EQ(towel.GetPrice(), 0);
         EXPECT_EQ(towel.GetAmount(), 0);
         EXPECT_EQ(towel.GetTotal(), 0);
     }},
    {"last_price_line_missing", RemoveLines(u"価格  2,500"),
     [](const TTirovaOrderItem& order) { EXPECT_EQ(order.GetProductItemList()->GetCount(), 2); }},
    {"points_line_indented", ReplaceLines(u"獲得ポイント", u" 獲得ポイント 39"),
     [](const TTirovaOrderItem& order) {
         // One leading space is enough for the points to be missed, but reading goes on and still
         // finds the wrapping that belongs to the gift.
         const auto& gift = order.GetProductItemList()->GetItem(0);
         EXPECT_EQ(gift.GetAcquisitionPoint(), u"");
         EXPECT_EQ(gift.GetWrappings().GetCount(), 1);
     }},
    {"wrapping_price_broken", ReplaceLines(u"価格  300(円)", u"価格  300円"),
     [](const TTirovaOrderItem& order) {
         // A wrapping whose price cannot be read is left out by itself; the gift and the two
         // products after it remain.
         const auto& gift = order.GetProductItemList()->GetItem(0);
         EXPECT_EQ(gift.GetWrappings().GetCount(), 0);
         EXPECT_EQ(order.GetProductItemList()->GetCount(), 3);
     }},
    {"customer_without_honorific", ReplaceLines(u"[注文者]", u"[注文者] 山田 太郎"),
     [](const TTirovaOrderItem& order) {
         // Name and reading are taken together with the closing 様. Without it both are empty, yet
         // the order itself is kept.
         EXPECT_EQ(order.GetCustomerName(), u"");
         EXPECT_EQ(order.GetCustomerYomi(), u"");
     }},
};

// Holds no state; it is there to give TEST_P its parameter type.
class TirovaOrderMutation : public ::testing::TestWithParam<TMutationCase>
{
};

TEST_P(TirovaOrderMutation, GivesARecordOrNone)
{
    // The fixture is loaded anew for each case, so one mutation cannot reach into the next.
    const auto order = TTirovaOrderParser::Parse(MutatedFixture("order-confirmation.eml", GetParam().mutate));
    // An empty std::function converts to false, and calling it would throw, so these cases have to
    // return before the call at the end.
    if (!GetParam().check) {
        EXPECT_EQ(order, nullptr);
        return;
    }
    ASSERT_NE(order, nullptr);
    GetParam().check(*order);
}

// Names the cases by their text instead of an index, for example
// Order/TirovaOrderMutation.GivesARecordOrNone/number_missing.
INSTANTIATE_TEST_SUITE_P(Order, TirovaOrderMutation, ::testing::ValuesIn(kMutations),
                         [](const auto& info) { return std::string(info.param.name); });

// A shop must not lose an order because its mail has no line after the totals.
TEST(TirovaOrderParser, BodyEndingAtItsTotalLineIsAnOrder)
{
    const auto order = TTirovaOrderParser::Parse(TFakeMail::FromFixture("order-ends-at-total.eml"));
    ASSERT_TRUE(order);
    // The parts of an order number have no fixed length: 3 and 1 digits pass here, 6 and 10 in
    // kNumber.
    EXPECT_EQ(order->GetNumber(), u"100-20240105-1");
    EXPECT_EQ(order->GetDate(), EncodeDateTime(2024, 1, 5, 9, 7));
    EXPECT_EQ(order->GetCustomerEmailAddress(), u"buyer@example.jp");
    EXPECT_EQ(order->GetRemarks(), u"");
    EXPECT_EQ(order->GetTotal(), 1000);
    ASSERT_EQ(order->GetProductItemList()->GetCount(), 1);
    EXPECT_EQ(order->GetProductItemList()->GetItem(0).GetCode(), u"TW-9");
}

TEST(TirovaOrderParser, ItemBlockThatBreaksOffReadsNothingBeyondIt)
{
    // The postal and telephone lines of a ship-to block are indented by eleven spaces, the same
    // indent the mutation table uses to find them.
    const std::u16string s11(11, u' ');
    // a ship-to group cut short and a product without its price line
    EXPECT_TRUE(TTirovaOrderParser::ParseItems(TLines{u"[送付先] 山田 様"}).empty());
    EXPECT_TRUE(TTirovaOrderParser::ParseItems(TLines{u"[送付先] 山田 様", s11 + u"〒1 A"}).empty());
    EXPECT_TRUE(TTirovaOrderParser::ParseItems(TLines{u"A", u"色:赤"}).empty());
    // The price line has already completed B when the list stops inside the wrapping. The product
    // is therefore kept, and the wrapping without a price is dropped.
    const auto products
        = TTirovaOrderParser::ParseItems(TLines{u"[送付先] 山田 様", s11 + u"〒1 A", s11 + u"(TEL) 1", u"[商品]", u"B",
                                                u"価格  1(円) x 1(個) = 1(円)", u"[ラッピング]", u"(A:B)"});
    ASSERT_EQ(products.size(), 1u);
    EXPECT_EQ(products[0]->GetCustomerTel(), u"1");
    EXPECT_EQ(products[0]->GetWrappings().GetCount(), 0);
}

TEST(TirovaOrderParser, ShipToBelongsToTheFirstProductAfterIt)
{
    const std::u16string s11(11, u' ');
    // Four names give three products. A and D follow the heading [商品] and B follows the dashes,
    // while C comes straight after a price line, where no product is open.
    const auto products = TTirovaOrderParser::ParseItems(TLines{
        u"[送付先] 山田 様", s11 + u"〒1 A", s11 + u"(TEL) 2", u"[商品]", u"A", u"", u"価格  1(円) x 1(個) = 1(円)",
        u"----------", u"B", u"価格  2(円) x 1(個) = 2(円)", u"C", u"[商品]", u"D", u"価格  3(円) x 1(個) = 3(円)"});
    ASSERT_EQ(products.size(), 3u);
    EXPECT_EQ(products[0]->GetCustomerName(), u"山田");
    // the line tested for the noshi heading is not consumed when it is none
    EXPECT_EQ(products[0]->GetName(), u"A");
    // The empty line between name and price is not skipped: it is read as a choice with an empty
    // name and an empty value.
    EXPECT_EQ(products[0]->GetChoices(), (TChoices{{u"", u""}}));
    EXPECT_EQ(products[1]->GetName(), u"B");
    // The ship-to block was used up by A, so B starts with empty customer fields.
    EXPECT_EQ(products[1]->GetCustomerName(), u"");
    // C stands outside any product and is passed over
    EXPECT_EQ(products[2]->GetName(), u"D");
}

TEST(TirovaOrderParser, ReadsTheMobileOrder)
{
    const auto mobile = TTirovaOrderParser::ParseMobile(TFakeMail::FromFixture("mobile-order.eml"));
    ASSERT_TRUE(mobile);
    EXPECT_EQ(mobile->GetType(), TOrderType::mtTirovaMobile);
    EXPECT_EQ(mobile->GetNumber(), kNumber);
    EXPECT_EQ(mobile->GetCustomerEmailAddress(), u"taro-mobile@example.ne.jp");
    // The mobile record gives only type, number and mail address from its mail. The remaining
    // getters answer with fixed placeholders, which code handling both kinds of order has to
    // expect.
    EXPECT_EQ(mobile->GetDate(), 0);
    EXPECT_EQ(mobile->GetPref(), u"---");
    EXPECT_EQ(mobile->GetAmount(), 0);
    EXPECT_EQ(mobile->GetItems().GetCount(), 0);

    // A blank number is accepted here and kept as an empty string, unlike in the confirmation
    // mail, where number_blank gives no record. Only when the line itself is gone is there no
    // mobile order.
    const auto blank = TTirovaOrderParser::ParseMobile(
        MutatedFixture("mobile-order.eml", ReplaceLines(u"[受注番号]", u"[受注番号]")));
    ASSERT_TRUE(blank);
    EXPECT_EQ(blank->GetNumber(), u"");
    EXPECT_EQ(TTirovaOrderParser::ParseMobile(MutatedFixture("mobile-order.eml", RemoveLines(u"[受注番号]"))), nullptr);
}

} // namespace
