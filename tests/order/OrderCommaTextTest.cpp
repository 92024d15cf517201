/*
 * Fixes the comma text of orders and cancellations item by item, down to nested products, choices
 * and wrappings. One fixture order is written in versions 1 to 3, and the plain version 1 serves
 * as the reference for the encoded ones. The text is split again with TCommaText::FromText, one
 * call for each level of quoting.
 */
#include "common/Base64.h"
#include "common/DateTime.h"
#include "base/Exception.h"
#include "common/CommaText.h"
#include "base/Utf.h"
#include "order/Ttirovacancelitem.h"
#include "order/Ttirovaorderitem.h"

#include <gtest/gtest.h>

namespace {

using namespace OrderItem;

// The expected form of an encoded item: Base64 over the UTF-8 bytes. The result is pure ASCII, so
// it can be widened character by character.
std::u16string Base64(const std::u16string& text)
{
    const std::string encoded = TBase64::Encode(Utf16ToUtf8(text), false);
    return std::u16string(encoded.begin(), encoded.end());
}

// Sets up an order with two products afresh for each test. The first has a blank in its name, two
// choices and a wrapping, which call for nested quoting; the second has none of these and shows
// how empty lists are written.
class OrderCommaText : public ::testing::Test
{
protected:
    OrderCommaText()
    {
        std::vector<std::unique_ptr<TTirovaProductItem>> items;
        items.push_back(std::make_unique<TTirovaProductItem>(
            u"A B", 100, 2, 200, TChoices{{u"色", u"赤"}, {u"サイズ", u"L"}}, u"2", u"山田", u"", u"1", u"東京都",
            u"03", u"", TTirovaWrappingItemList({TTirovaWrappingItem(u"包装", u"花", 300, 1, 300)})));
        items.push_back(std::make_unique<TTirovaProductItem>(u"C", 1, 1, 1, TChoices{}, u"", u"", u"", u"", u"", u"",
                                                             u"", TTirovaWrappingItemList()));
        m_order = std::make_unique<TTirovaOrderItem>(EncodeDateTime(2024, 1, 5, 9, 7, 30, 600), u"N-1", u"山田 太郎",
                                                     u"ヤマダ", u"100-0001", u"東京都千代田区", u"03", u"a@x.jp",
                                                     u"代金引換", u"利用しない", u"宅配便", u"", u"", u"店", 1000, 80,
                                                     500, 330, 100, 1880, TTirovaProductItemList(std::move(items)));
    }

    std::unique_ptr<TTirovaOrderItem> m_order;
};

TEST_F(OrderCommaText, VersionOneIsPlain)
{
    const auto items = TCommaText::FromText(m_order->ToVersionedCommaText(1));
    // The last two of the 28 items are the two products.
    ASSERT_EQ(items.size(), 28u);
    // The date takes six items, year to second; the 600 milliseconds are not written.
    EXPECT_EQ(std::vector<std::u16string>(items.begin(), items.begin() + 9),
              (std::vector<std::u16string>{u"0", u"1", u"2024", u"1", u"5", u"9", u"7", u"30", u"N-1"}));
    EXPECT_EQ(items[9], u"山田 太郎");
    EXPECT_EQ(items[21], u"1000");
    EXPECT_EQ(items[23], u"500");
    // The 100 points used follow the 500 directly: the 330 between them in the constructor has no
    // place in this version.
    EXPECT_EQ(items[24], u"100");
    EXPECT_EQ(items[25], u"1880");
    // the product's own form, nested and quoted again
    const auto product = TCommaText::FromText(items[26]);
    ASSERT_EQ(product.size(), 14u);
    EXPECT_EQ(product[0], u"2");
    EXPECT_EQ(product[1], u"A B");
    EXPECT_EQ(product[2], u"100");
    EXPECT_EQ(product[11], u"2");
    const auto choices = TCommaText::FromText(product[12]);
    ASSERT_EQ(choices.size(), 2u);
    EXPECT_EQ(TCommaText::FromText(choices[0]), (std::vector<std::u16string>{u"色", u"赤"}));
    // Still quoted, because this is a list with one entry and that entry holds commas of its own.
    EXPECT_EQ(product[13], u"\"包装,花,300,1,300\"");
    // no choices and no wrappings: two empty items at the end
    EXPECT_TRUE(m_order->GetProductItemList()->GetItem(1).ToCommaText().ends_with(u",,"));
}

TEST_F(OrderCommaText, VersionsTwoAndThreeEncodeFromTheYearOn)
{
    const auto v1 = TCommaText::FromText(m_order->ToVersionedCommaText(1));
    const auto v2 = TCommaText::FromText(m_order->ToVersionedCommaText(2));
    const auto v3 = TCommaText::FromText(m_order->ToCommaText());
    EXPECT_EQ(v1.size(), v2.size());
    // The one extra item is the 330, checked below at index 24.
    EXPECT_EQ(v3.size(), v2.size() + 1);
    EXPECT_EQ(v2[0], u"0");
    EXPECT_EQ(v2[1], u"2");
    EXPECT_EQ(v3[1], u"3");
    // Items 0 and 1 stay plain and differ only in the version. From the year on, each item is the
    // encoded version 1 item, with a nested product encoded as a whole.
    for (std::size_t i = 2; i < v1.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(v2[i], Base64(v1[i]));
    }
    EXPECT_EQ(v3[24], Base64(u"330"));
    // empty remarks give an empty item
    EXPECT_EQ(v3[19], u"");
}

TEST_F(OrderCommaText, UnknownVersionIsRefused)
{
    // The values just outside the valid range of 1 to 3. Both are single digits, which the
    // expected message relies on when it adds the version to u'0'.
    for (const int version : {0, 4}) {
        try {
            m_order->ToVersionedCommaText(version);
            ADD_FAILURE() << "no exception for version " << version;
        } catch (const EArgumentException& e) {
            EXPECT_EQ(e.Message(), std::u16string(1, char16_t(u'0' + version)) + u"は不正なバージョン番号です。");
        }
    }
}

TEST(OrderCommaTextOfCancel, HoldsBaseFieldsAndProducts)
{
    std::vector<std::unique_ptr<TTirovaCancelProductItem>> items;
    items.push_back(std::make_unique<TTirovaCancelProductItem>(u"A", u"1000", u"2", u"2000", u"", u"", u"", u""));
    const TTirovaCancelItem cancel(EncodeDateTime(2024, 1, 6, 10, 0, 0), u"N", u"C", u"P", u"大阪府", u"T", u"E", u"PM",
                                   u"PO", u"DM", u"", u"R", u"S", u"80", u"500", u"0", u"2,580",
                                   TTirovaCancelProductItemList(std::move(items)));
    // The total "2,580" comes out as the amount 2580, without its separator. The product is one
    // quoted item whose last four fields are empty.
    EXPECT_EQ(cancel.ToCommaText(), u"4,2024,1,6,10,0,0,N,大阪府,2580,\"1,A,1000,2,2000,,,,\"");
    EXPECT_EQ(TTirovaWrappingItemList().ToCommaText(), u"");
}

} // namespace
