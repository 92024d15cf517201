/*
 * Checks how a cancel notice in one of three layouts becomes a cancel item. The fixtures are first
 * read as they are, then with single lines changed through MutatedFixture, and ParseItems is also
 * called directly on product lines. Three outcomes are kept apart: an exception when no line holds
 * a layout's marker, a null pointer when a required value is blank or unreadable, and otherwise a
 * record whose absent fields are empty.
 */
#include "order/OrderMailTest.h"

#include "common/DateTime.h"
#include "base/Exception.h"
#include "order/Ttirovacancelparser.h"

#include <gtest/gtest.h>

namespace {

using namespace OrderItem;
using TLines = std::vector<std::u16string>;

const std::u16string kNumber = u"123456-20240105-0001234567";
// Post code, address and telephone lines are recognised by this indent of twelve blanks, so tests
// that build or replace such lines have to keep it.
const std::u16string kIndent(12, u' ');

TEST(TirovaCancelParser, ReadsTheShortNotice)
{
    const auto cancel = TTirovaCancelParser::Parse(TFakeMail::FromFixture("cancel-layout1.eml"));
    ASSERT_TRUE(cancel);
    EXPECT_EQ(cancel->GetType(), TOrderType::mtTirovaCancel);
    EXPECT_EQ(cancel->GetNumber(), kNumber);
    // A notice without a date yields 0 here and still gives a record.
    EXPECT_EQ(cancel->GetDate(), 0);
    EXPECT_EQ(cancel->GetCustomerEmailAddress(), u"taro.yamada@example.jp");
    EXPECT_EQ(cancel->GetShopName(), u"テストショップ");
    const auto* products = cancel->GetProductItemList();
    ASSERT_NE(products, nullptr);
    ASSERT_EQ(products->GetCount(), 2);
    EXPECT_EQ(products->GetItem(0).GetName(), u"ギフトセット A (GIFT-A01)");
    EXPECT_EQ(products->GetItem(1).GetName(), u"タオル (TW-9)");
    // Prices, amounts and totals of cancelled items are texts, so an absent one is empty and not
    // "0".
    EXPECT_EQ(products->GetItem(1).GetTotal(), u"");
    // Without a customer address there is no prefecture to derive, and "---" stands in its place.
    EXPECT_EQ(cancel->GetPref(), u"---");
    EXPECT_EQ(cancel->GetAmount(), 0);
}

TEST(TirovaCancelParser, ReadsTheNoticeWithoutProducts)
{
    const auto cancel = TTirovaCancelParser::Parse(TFakeMail::FromFixture("cancel-layout2.eml"));
    ASSERT_TRUE(cancel);
    EXPECT_EQ(cancel->GetNumber(), kNumber);
    EXPECT_EQ(cancel->GetDate(), EncodeDateTime(2024, 1, 6, 10, 0, 0));
    EXPECT_EQ(cancel->GetCustomerEmailAddress(), u"taro.yamada@example.jp");
    EXPECT_EQ(cancel->GetPaymentMethod(), u"クレジットカード");
    EXPECT_EQ(cancel->GetPointMethod(), u"利用しない");
    EXPECT_EQ(cancel->GetDeliveryMethod(), u"宅配便");
    EXPECT_EQ(cancel->GetRemarks(), u"お客様のご都合によるキャンセル");
    EXPECT_EQ(cancel->GetShopName(), u"テストショップ");
    EXPECT_EQ(cancel->GetCustomerName(), u"");
    // The list itself exists even when the notice names no products, so its count can be read
    // without a null check here.
    EXPECT_EQ(cancel->GetProductItemList()->GetCount(), 0);
}

TEST(TirovaCancelParser, ReadsTheFullNotice)
{
    const auto cancel = TTirovaCancelParser::Parse(TFakeMail::FromFixture("cancel-layout3.eml"));
    ASSERT_TRUE(cancel);
    EXPECT_EQ(cancel->GetNumber(), kNumber);
    EXPECT_EQ(cancel->GetDate(), EncodeDateTime(2024, 1, 6, 10, 0, 0));
    EXPECT_EQ(cancel->GetCustomerName(), u"山田 太郎");
    EXPECT_EQ(cancel->GetCustomerPost(), u"100-0001");
    EXPECT_EQ(cancel->GetCustomerAddress(), u"東京都千代田区千代田1-1");
    EXPECT_EQ(cancel->GetCustomerTel(), u"03-1234-5678");
    EXPECT_EQ(cancel->GetCustomerEmailAddress(), u"taro.yamada@example.jp");
    EXPECT_EQ(cancel->GetPaymentMethod(), u"代金引換");
    EXPECT_EQ(cancel->GetPointMethod(), u"利用しない");
    EXPECT_EQ(cancel->GetDeliveryMethod(), u"宅配便");
    EXPECT_EQ(cancel->GetDeliveryDate(), u"");
    EXPECT_EQ(cancel->GetRemarks(), u"なし");
    EXPECT_EQ(cancel->GetShopName(), u"テストショップ");
    EXPECT_EQ(cancel->GetTax(), u"396");
    // The sums of the order keep their thousands separators as text, whereas the prices of the
    // products below lose them: "1,980" would read "1980".
    EXPECT_EQ(cancel->GetShippingCost(), u"1,200");
    EXPECT_EQ(cancel->GetPointUse(), u"100");
    EXPECT_EQ(cancel->GetTotal(), u"6,456");
    EXPECT_EQ(cancel->GetPref(), u"東京都");
    // The amount is the total before points are taken off: 6,456 + 100 = 6,556, which is also
    // 3,960 + 1,000 + 1,200 + 396.
    EXPECT_EQ(cancel->GetAmount(), 6556);

    const auto* products = cancel->GetProductItemList();
    ASSERT_NE(products, nullptr);
    ASSERT_EQ(products->GetCount(), 2);
    const auto& gift = products->GetItem(0);
    EXPECT_EQ(gift.GetName(), u"ギフトセット A (GIFT-A01)");
    EXPECT_EQ(gift.GetPrice(), u"1980");
    EXPECT_EQ(gift.GetAmount(), u"2");
    EXPECT_EQ(gift.GetTotal(), u"3960");
    EXPECT_EQ(gift.GetCustomerName(), u"山田 花子");
    EXPECT_EQ(gift.GetCustomerPost(), u"530-0001");
    EXPECT_EQ(gift.GetCustomerAddress(), u"大阪府大阪市北区梅田1-1");
    EXPECT_EQ(gift.GetCustomerTel(), u"06-1111-2222");
    const auto& towel = products->GetItem(1);
    EXPECT_EQ(towel.GetName(), u"タオル (TW-9)");
    EXPECT_EQ(towel.GetPrice(), u"1000");
    // A product without its own ship-to block keeps an empty name; the recipient of the product
    // before it isn't carried over.
    EXPECT_EQ(towel.GetCustomerName(), u"");
}

TEST(TirovaCancelParser, MailWithoutMarkerIsRefused)
{
    try {
        TTirovaCancelParser::Parse(TFakeMail({}, {u"キャンセルのお知らせ", u"番号 1"}));
        // Reached only when Parse returns normally; without it the test would pass although
        // nothing was thrown.
        ADD_FAILURE() << "no exception";
    } catch (const EArgumentException& e) {
        EXPECT_EQ(e.Message(), u"Tirovaキャンセルメールの解析に失敗しました。");
    }
    EXPECT_THROW(TTirovaCancelParser::Parse(TFakeMail({}, {})), EArgumentException);
}

TEST(TirovaCancelParser, FirstMarkerLineChoosesTheLayout)
{
    // a line holding ご注文番号: holds the short notice's marker, whose own heading then never comes
    const auto layout1 = TTirovaCancelParser::Parse(TFakeMail({}, {u"ご注文番号:1", u"[受付番号] 2"}));
    ASSERT_TRUE(layout1);
    // In this layout a missing number still gives a record, while a blank number in the other two
    // gives none.
    EXPECT_EQ(layout1->GetNumber(), u"");
    // within one line the short notice's marker wins
    const auto both = TTirovaCancelParser::Parse(TFakeMail({}, {u"[受注番号] 注文番号:9", u"注文番号:7"}));
    ASSERT_TRUE(both);
    // The first line only chooses the layout. Its 9 isn't taken because the number's heading has
    // to open the line, as it does in the second one.
    EXPECT_EQ(both->GetNumber(), u"7");
    const auto layout3
        = TTirovaCancelParser::Parse(TFakeMail({}, {u"[受付番号] 5", u"[受付日時] 2024/1/6", u"[受注番号] 6"}));
    ASSERT_TRUE(layout3);
    // Once chosen, the layout stays: the later [受注番号] line neither switches it nor replaces the 5.
    // The mail may also end right after its date.
    EXPECT_EQ(layout3->GetNumber(), u"5");
}

struct TCancelMutation
{
    // Also used as the parameter's test name, so it must be unique and consist of letters, digits
    // and underscores.
    const char* name;
    const char* fixture;
    TLineMutation mutate;
    std::function<void(const TTirovaCancelItem&)> check; // empty: no record
};

// The rows show which lines a layout can't do without. A blank number, an invalid date, or a blank
// post code or address in the third layout costs the whole record; a missing shop, remark,
// shipping cost or total only leaves its own field empty.
const TCancelMutation kCancelMutations[] = {
    {"layout1_no_product_heading", "cancel-layout1.eml", RemoveLines(u"商品名:"),
     [](const TTirovaCancelItem& c) {
         EXPECT_EQ(c.GetNumber(), u"123456-20240105-0001234567");
         EXPECT_EQ(c.GetProductItemList()->GetCount(), 0);
         // The store line is still in the mail, but without the product heading the parser never
         // gets as far as reading it.
         EXPECT_EQ(c.GetShopName(), u"");
     }},
    {"layout1_heading_with_blank", "cancel-layout1.eml", ReplaceLines(u"商品名:", u"商品名: "),
     [](const TTirovaCancelItem& c) { EXPECT_EQ(c.GetProductItemList()->GetCount(), 0); }},
    {"layout1_no_store", "cancel-layout1.eml", RemoveLines(u"ご利用店舗:"),
     [](const TTirovaCancelItem& c) {
         EXPECT_EQ(c.GetShopName(), u"");
         // The store line ends the product list. Without it the reading goes on, and a later line
         // is counted as a third product after the two real ones.
         EXPECT_EQ(c.GetProductItemList()->GetCount(), 3);
     }},
    {"layout2_blank_number", "cancel-layout2.eml", ReplaceLines(u"[受注番号]", u"[受注番号] "), {}},
    {"layout2_date_not_a_date", "cancel-layout2.eml", ReplaceLines(u"[受付日時]", u"[受付日時] 本日"), {}},
    {"layout2_ends_after_delivery_method", "cancel-layout2.eml", CutAfter(u"[配送方法]"),
     [](const TTirovaCancelItem& c) {
         EXPECT_EQ(c.GetDeliveryMethod(), u"宅配便");
         EXPECT_EQ(c.GetRemarks(), u"");
         EXPECT_EQ(c.GetShopName(), u"");
     }},
    {"layout3_blank_number", "cancel-layout3.eml", ReplaceLines(u"[受付番号]", u"[受付番号]"), {}},
    {"layout3_date_not_a_date", "cancel-layout3.eml", ReplaceLines(u"[受付日時]", u"[受付日時] 2024/13/40"), {}},
    {"layout3_blank_post", "cancel-layout3.eml", ReplaceLines(kIndent + u"〒100", kIndent + u"〒 "), {}},
    {"layout3_blank_address", "cancel-layout3.eml", ReplaceLines(kIndent + u"東京都", kIndent), {}},
    // the address state waits for the next line indented by twelve blanks: the telephone line
    {"layout3_address_not_indented", "cancel-layout3.eml", ReplaceLines(kIndent + u"東京都", u"東京都千代田区"),
     [](const TTirovaCancelItem& c) {
         EXPECT_EQ(c.GetCustomerAddress(), u"(TEL) 03-1234-5678");
         // The customer's telephone line was used up as the address, so the next one fills this
         // field: that of the first product's recipient.
         EXPECT_EQ(c.GetCustomerTel(), u"06-1111-2222");
     }},
    {"layout3_tax_without_shipping", "cancel-layout3.eml", ReplaceLines(u"税額計", u"税額計 80（円）"),
     [](const TTirovaCancelItem& c) {
         EXPECT_EQ(c.GetTax(), u"80");
         EXPECT_EQ(c.GetShippingCost(), u"");
     }},
    {"layout3_shipping_without_blank", "cancel-layout3.eml",
     ReplaceLines(u"税額計", u"税額計 80（円） 送料計500（円）"),
     [](const TTirovaCancelItem& c) { EXPECT_EQ(c.GetShippingCost(), u"500"); }},
    {"layout3_total_without_yen", "cancel-layout3.eml", ReplaceLines(u"合計", u"合計 6,456円"),
     [](const TTirovaCancelItem& c) { EXPECT_EQ(c.GetTotal(), u""); }},
    {"layout3_asterisks_missing", "cancel-layout3.eml", RemoveLines(std::u16string(68, u'*')),
     [](const TTirovaCancelItem& c) {
         // The asterisk line leads to the products and the sums, so without it both stay empty
         // even though their lines are present.
         EXPECT_EQ(c.GetProductItemList()->GetCount(), 0);
         EXPECT_EQ(c.GetTotal(), u"");
     }},
    {"layout3_last_price_line_missing", "cancel-layout3.eml", RemoveLines(u"価格  1,000"),
     [](const TTirovaCancelItem& c) { EXPECT_EQ(c.GetProductItemList()->GetCount(), 1); }},
};

class TirovaCancelMutation : public ::testing::TestWithParam<TCancelMutation>
{
};

TEST_P(TirovaCancelMutation, GivesARecordOrNone)
{
    const auto cancel = TTirovaCancelParser::Parse(MutatedFixture(GetParam().fixture, GetParam().mutate));
    // An empty std::function converts to false. Calling it would throw std::bad_function_call,
    // hence the early return.
    if (!GetParam().check) {
        EXPECT_EQ(cancel, nullptr);
        return;
    }
    // Asserted because the next line dereferences the pointer.
    ASSERT_NE(cancel, nullptr);
    GetParam().check(*cancel);
}

INSTANTIATE_TEST_SUITE_P(Cancel, TirovaCancelMutation, ::testing::ValuesIn(kCancelMutations),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(TirovaCancelParser, ItemBlockThatBreaksOffReadsNothingBeyondIt)
{
    // A ship-to block that stops after the post code yields no product and must not read past the
    // end of the lines.
    EXPECT_TRUE(TTirovaCancelParser::ParseItems(TLines{u"[送付先] 山田 様", kIndent + u"〒 1"}).empty());
    // A product is complete only with its price line, so a name followed by nothing but a choice
    // is dropped.
    EXPECT_TRUE(TTirovaCancelParser::ParseItems(TLines{u"A", u"色:赤"}).empty());
    // The ship-to block belongs to the product that follows it, so 佐藤 goes to B and not to A. The
    // honorific is cut off even when no blank precedes it.
    const auto products = TTirovaCancelParser::ParseItems(TLines{
        u"A", u"価格  1,000（円） × 2（個） ＝ 2,000（円）", u"----------", u"[送付先] 佐藤様", kIndent + u"〒 2",
        kIndent + u"住所", kIndent + u"(TEL) 3", u"[商品]", u"B", u"価格  5（円） × 1（個） ＝ 5（円）"});
    ASSERT_EQ(products.size(), 2u);
    EXPECT_EQ(products[0]->GetPrice(), u"1000");
    EXPECT_EQ(products[0]->GetAmount(), u"2");
    EXPECT_EQ(products[0]->GetTotal(), u"2000");
    EXPECT_EQ(products[1]->GetCustomerName(), u"佐藤");
    EXPECT_EQ(products[1]->GetCustomerPost(), u"2");
    EXPECT_EQ(products[1]->GetCustomerAddress(), u"住所");
    EXPECT_EQ(products[1]->GetCustomerTel(), u"3");
}

} // namespace
