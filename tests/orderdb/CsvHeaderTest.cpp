/*
 * Pins down the title rows of the three CSV exports: one row per order, per item, and for
 * cancellations. Order and cancel headers consist of a fixed part followed by ten numbered product
 * slots, so a title added to a slot widens the row by ten. The settings passed in decide which
 * optional titles appear and how many choice columns each slot gets. The tests check sizes, exact
 * positions and neighbours, because a title out of place would label the wrong column.
 */
#include "orderdb/Ttirovaordersqlite.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {
using OrderItem::TTirovaOrderItem;

// Gives the index of the first match, or -1 when the title is absent, so that tests can compare
// neighbours as well as ask for absence.
std::ptrdiff_t Position(const TStringDynArray& titles, const std::u16string& title)
{
    const auto found = std::ranges::find(titles, title);
    return found == titles.end() ? -1 : found - titles.begin();
}

TEST(OrderCsvHeader, CountsTitlesBySettings)
{
    const auto plain = TTirovaOrderSQLite::MakeOrderCsvHeader({}, {}, TFieldOptions());
    // 19 order titles and ten slots of 13 make 19 + 10 * 13 = 149, which puts the first product
    // name at index 19.
    ASSERT_EQ(plain.size(), 149u);
    EXPECT_EQ(plain.front(), u"注文番号");
    EXPECT_EQ(plain[6], u"注文者電話番号");
    EXPECT_EQ(plain[7], u"注文者メールアドレス");
    EXPECT_EQ(plain[19], u"商品名1");
    EXPECT_EQ(plain.back(), u"獲得ポイント10");

    const auto full = TTirovaOrderSQLite::MakeOrderCsvHeader(
        {u"色", u"サイズ"}, {TTirovaOrderItem::ddtDay, TTirovaOrderItem::ddtTime, TTirovaOrderItem::ddtNote},
        TFieldOptions({TFieldOptions::foWrapping, TFieldOptions::foDeliveryCost}));
    // Three delivery parts, the delivery cost and the wrapping raise the order part from 19 to 24,
    // and two choice names raise a slot from 13 to 15: 24 + 10 * 15 = 174.
    ASSERT_EQ(full.size(), 174u);
    const TStringDynArray orderPart(full.begin(), full.begin() + 24);
    EXPECT_EQ(orderPart,
              (TStringDynArray{u"注文番号",
                               u"注文日時",
                               u"注文者名前",
                               u"注文者名前読み",
                               u"注文者郵便番号",
                               u"注文者住所",
                               u"注文者電話番号",
                               u"注文者メールアドレス",
                               u"支払い方法",
                               u"ポイント利用方法",
                               u"配送方法",
                               u"配送日時指定",
                               u"配送日時指定(配送日)",
                               u"配送日時指定(配送時間)",
                               u"配送日時指定(自由記入欄)",
                               u"備考",
                               u"ショップ名",
                               u"小計",
                               u"消費税",
                               u"送料",
                               u"代引料",
                               u"ポイント利用",
                               u"合計",
                               u"ラッピング"}));
    const TStringDynArray firstSlot(full.begin() + 24, full.begin() + 24 + 15);
    EXPECT_EQ(firstSlot,
              (TStringDynArray{u"商品名1", u"商品番号1", u"項目選択肢1", u"色1", u"サイズ1", u"単価1", u"数量1",
                               u"合計金額1", u"送付先名前1", u"送付先名前読み1", u"送付先郵便番号1", u"送付先住所1",
                               u"送付先電話番号1", u"のし1", u"獲得ポイント1"}));
    EXPECT_EQ(full.back(), u"獲得ポイント10");
}

TEST(OrderCsvHeader, PlacesEachOptionalTitle)
{
    const auto note = TTirovaOrderSQLite::MakeOrderCsvHeader({}, {TTirovaOrderItem::ddtNote}, TFieldOptions());
    // A part that is switched on alone moves up to the plain delivery title; the absent day and
    // time leave no gap.
    EXPECT_EQ(Position(note, u"配送日時指定(自由記入欄)"), Position(note, u"配送日時指定") + 1);
    EXPECT_EQ(Position(note, u"配送日時指定(配送日)"), -1);

    const auto wrapping = TTirovaOrderSQLite::MakeOrderCsvHeader({}, {}, TFieldOptions({TFieldOptions::foWrapping}));
    EXPECT_EQ(Position(wrapping, u"ラッピング"), Position(wrapping, u"合計") + 1);
    // Each option works by itself: wrapping does not bring the delivery cost along.
    EXPECT_EQ(Position(wrapping, u"代引料"), -1);

    const auto cost = TTirovaOrderSQLite::MakeOrderCsvHeader({}, {}, TFieldOptions({TFieldOptions::foDeliveryCost}));
    EXPECT_EQ(Position(cost, u"代引料"), Position(cost, u"送料") + 1);
    EXPECT_EQ(Position(cost, u"ポイント利用"), Position(cost, u"代引料") + 1);
}

TEST(OrderCsvHeader, UsesChoiceNamesAsConfigured)
{
    // neither made full-width nor spared the slot number
    const auto titles = TTirovaOrderSQLite::MakeOrderCsvHeader({u"ｻｲｽﾞ2"}, {}, TFieldOptions());
    // Index 22 is 19 plus the name, code and choices titles. The configured ｻｲｽﾞ2 gets slot number
    // 1 appended and so reads ｻｲｽﾞ21.
    EXPECT_EQ(titles[22], u"ｻｲｽﾞ21");
    EXPECT_EQ(titles.back(), u"獲得ポイント10");
    // One choice name adds one column to each of the ten slots: 149 + 10 = 159.
    EXPECT_EQ(titles.size(), 159u);
}

TEST(ItemCsvHeader, PutsChoiceNamesBeforeThePrice)
{
    const auto plain = TTirovaOrderSQLite::MakeItemCsvHeader({}, TFieldOptions());
    // Item titles carry no slot number, and the order number in front ties each item to its order.
    EXPECT_EQ(plain,
              (TStringDynArray{u"注文番号", u"商品名", u"商品番号", u"項目選択肢", u"単価", u"数量", u"合計金額",
                               u"送付先名前", u"送付先名前読み", u"送付先郵便番号", u"送付先住所", u"送付先電話番号",
                               u"のし", u"獲得ポイント"}));
    const auto full = TTirovaOrderSQLite::MakeItemCsvHeader(
        {u"色", u"ｻｲｽﾞ"}, TFieldOptions({TFieldOptions::foWrapping, TFieldOptions::foDeliveryCost}));
    // 14 plain titles, two choice names and the wrapping make 17. The delivery cost option adds
    // nothing here, since it belongs to the order.
    ASSERT_EQ(full.size(), 17u);
    EXPECT_EQ(full[4], u"色");
    EXPECT_EQ(full[5], u"ｻｲｽﾞ");
    EXPECT_EQ(full[6], u"単価");
    EXPECT_EQ(full.back(), u"ラッピング");
}

TEST(CancelCsvHeader, HasSixteenTitlesAndTenSlots)
{
    const auto titles = TTirovaOrderSQLite::MakeCancelCsvHeader();
    // 16 order titles and ten slots of 8 make 16 + 10 * 8 = 96. A slot runs from index 16 to 23
    // and ends at the telephone number.
    ASSERT_EQ(titles.size(), 96u);
    EXPECT_EQ(titles[15], u"合計");
    EXPECT_EQ(titles[16], u"商品名1");
    EXPECT_EQ(titles[23], u"送付先電話番号1");
    EXPECT_EQ(titles.back(), u"送付先電話番号10");
}
} // namespace
