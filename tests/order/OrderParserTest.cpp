/*
 * Pins down the helpers that take single lines of an order mail apart, from headings, names and
 * addresses to yen amounts, wrappings, text blocks and dates. Each test hands literal strings
 * straight to the free functions, so no mail object is built and no state passes from one test to
 * the next. Text that doesn't fit is expected back as an empty string, a zero, false or an empty
 * optional, not as an exception. GetBlockText also moves the caller's index, which is how a caller
 * goes on behind the block it has just read.
 */
#include "order/OrderParser.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

using namespace OrderParser;

TEST(OrderParserLines, HeadingValueIsTheTrimmedRest)
{
    EXPECT_EQ(GetHeadingValue(u"[受注番号]", u"[受注番号]  123 \t"), u"123");
    // The heading has to open the line: a single blank in front of it gives an empty value, not an
    // error.
    EXPECT_EQ(GetHeadingValue(u"[受注番号]", u" [受注番号] 123"), u"");
    // trimming stops at U+0020: the ideographic space stays
    EXPECT_EQ(GetHeadingValue(u"[ショップ名]", u"[ショップ名]\u3000店\u3000"), u"\u3000店\u3000");
}

TEST(OrderParserLines, SplitsNameAndKana)
{
    struct TCase
    {
        const char* name;
        std::u16string value;
        std::u16string expectedName;
        std::u16string expectedKana;
    };
    // The name must end in the honorific, or both parts stay empty. The last opening parenthesis
    // splits the rest, so "A (B) (C) 様" gives "A (B)" and "C". With a closing parenthesis but no
    // opening one, the text before it lands in the kana and the name stays empty.
    const TCase cases[] = {
        {"name_kana_honorific", u"山田 太郎 (ヤマダ タロウ) 様", u"山田 太郎", u"ヤマダ タロウ"},
        {"last_parenthesis_counts", u"A (B) (C) 様", u"A (B)", u"C"},
        {"name_honorific", u"山田 太郎 様", u"山田 太郎", u""},
        {"no_honorific", u"山田 太郎", u"", u""},
        {"no_opening_parenthesis", u"X) 様", u"", u"X"},
        {"empty", u"", u"", u""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto [name, kana] = SplitNameAndKana(c.value);
        EXPECT_EQ(name, c.expectedName);
        EXPECT_EQ(kana, c.expectedKana);
    }
}

TEST(OrderParserLines, SplitsPostAndAddress)
{
    EXPECT_EQ(SplitPostAndAddress(u"100-0001 東京都千代田区"),
              std::make_pair(std::u16string(u"100-0001"), std::u16string(u"東京都千代田区")));
    // Only the first blank separates the two parts, so a second one stays at the front of the
    // address.
    EXPECT_EQ(SplitPostAndAddress(u"100-0001  東京都"),
              std::make_pair(std::u16string(u"100-0001"), std::u16string(u" 東京都")));
    // Without a blank the whole text counts as address and the post code is empty.
    EXPECT_EQ(SplitPostAndAddress(u"東京都千代田区"),
              std::make_pair(std::u16string(), std::u16string(u"東京都千代田区")));
}

TEST(OrderParserLines, ReadsYenAmounts)
{
    struct TCase
    {
        const char* name;
        std::u16string line;
        std::u16string label;
        bool found;
        std::int32_t amount;
    };
    // The result only tells whether the label was there; an amount that can't be read still
    // returns true, with 0. That covers 99,999,999,999, which exceeds the 2,147,483,647 an int32
    // can hold. A minus sign that is part of the label isn't part of the number, so "-1,200" comes
    // out as 1200.
    const TCase cases[] = {
        {"thousands", u"小計 1,234(円)", u"小計 ", true, 1234},
        {"millions", u"合計 12,345,678(円)", u"合計 ", true, 12345678},
        {"yen_sign_only", u"小計 1,234円", u"小計 ", true, 0},
        {"point_use_sign_belongs_to_label", u"ポイント利用 -1,200(円)", u"ポイント利用 -", true, 1200},
        {"blanks_around", u"送料   500 (円)", u"送料 ", true, 500},
        {"not_a_number", u"送料 無料(円)", u"送料 ", true, 0},
        {"too_large", u"合計 99,999,999,999(円)", u"合計 ", true, 0},
        {"other_label", u"消費税 80(円)", u"小計 ", false, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Starting at -1 keeps "label not found" apart from "amount unreadable": the first must
        // leave -1 in place, the second must write 0.
        std::int32_t amount = -1;
        EXPECT_EQ(TryParseYen(c.line, c.label, amount), c.found);
        EXPECT_EQ(amount, c.amount);
    }
}

TEST(OrderParserLines, ReadsPriceLines)
{
    const TPriceLine full = ParsePriceLine(u"価格  1,980(円) x 2(個) = 3,960(円)");
    EXPECT_EQ(full.Price, 1980);
    EXPECT_EQ(full.Amount, 2);
    EXPECT_EQ(full.Total, 3960);
    // The price needs two blanks after 価格. With one blank it falls to 0 while the amount of 2 is
    // still read, so one field failing doesn't clear the others.
    const TPriceLine oneBlank = ParsePriceLine(u"価格 1,980(円) x 2(個) = 3,960(円)");
    EXPECT_EQ(oneBlank.Price, 0);
    EXPECT_EQ(oneBlank.Amount, 2);
    const TPriceLine garbled = ParsePriceLine(u"価格  ");
    EXPECT_EQ(garbled.Price, 0);
    EXPECT_EQ(garbled.Amount, 0);
    EXPECT_EQ(garbled.Total, 0);
}

TEST(OrderParserLines, ReadsWrappings)
{
    const auto wrapping = ParseWrapping(u"(A:B)", u"価格  300(円) x 1(個) = 300(円)");
    ASSERT_TRUE(wrapping);
    EXPECT_EQ(*wrapping, OrderItem::TTirovaWrappingItem(u"A", u"B", 300, 1, 300));
    // The first colon ends the kind, and the name keeps later colons and inner parentheses:
    // "紙:花(柄)".
    const auto nested = ParseWrapping(u"(包装:紙:花(柄))", u"価格  1,300(円) x 2(個) = 2,600(円)");
    ASSERT_TRUE(nested);
    EXPECT_EQ(*nested, OrderItem::TTirovaWrappingItem(u"包装", u"紙:花(柄)", 1300, 2, 2600));
    // A wrapping without a readable price line is no wrapping at all, whereas ParsePriceLine
    // answers such text with zeros.
    EXPECT_FALSE(ParseWrapping(u"(A:B)", u"価格  無料"));
    EXPECT_FALSE(ParseWrapping(u"A:B", u"価格  300(円) x 1(個) = 300(円)"));
}

TEST(OrderParserLines, ReadsWrappingLinesAtTheirEdges)
{
    constexpr std::u16string_view kPrice = u"価格  300(円) x 1(個) = 300(円)";
    struct TCase
    {
        std::u16string kindLine;
        std::u16string priceLine;
        std::optional<OrderItem::TTirovaWrappingItem> expected;
    };
    const std::u16string lone = std::u16string(u"(A") + char16_t(0xD800) + u":B)";
    const std::u16string loneInName = std::u16string(u"(A:B") + char16_t(0xDC00) + u"C)";
    // "(A:" takes three code units, so substr(3, 2) in the table below picks out exactly the two
    // halves of the pair.
    const std::u16string pair = std::u16string(u"(A:") + char16_t(0xD83D) + char16_t(0xDE00) + u")";
    // In the row with two prices the first lacks the digits of its total, so the search moves on
    // to the second. There the amount is a lone comma, which is accepted as a number and read as
    // 0. A blank within the digits, as in "3 00", or a missing last parenthesis leaves no match.
    const TCase cases[] = {
        // the name runs to the last closing parenthesis, whatever follows it
        {u"(A:B) (C) x", std::u16string(kPrice), OrderItem::TTirovaWrappingItem(u"A", u"B) (C", 300, 1, 300)},
        {u"(A:))", std::u16string(kPrice), OrderItem::TTirovaWrappingItem(u"A", u")", 300, 1, 300)},
        {u"(A:)", std::u16string(kPrice), std::nullopt},
        {u"(:B)", std::u16string(kPrice), std::nullopt},
        {u"(A:B", std::u16string(kPrice), std::nullopt},
        {u" (A:B)", std::u16string(kPrice), std::nullopt},
        {u"(A B:C D)", std::u16string(kPrice), OrderItem::TTirovaWrappingItem(u"A B", u"C D", 300, 1, 300)},
        // a line feed ends the name, a carriage return does not
        {u"(A:B)\nC)", std::u16string(kPrice), OrderItem::TTirovaWrappingItem(u"A", u"B", 300, 1, 300)},
        {u"(A:B\n)", std::u16string(kPrice), std::nullopt},
        {u"(A\n:B\r)", std::u16string(kPrice), OrderItem::TTirovaWrappingItem(u"A\n", u"B\r", 300, 1, 300)},
        // a surrogate half without its partner is no character
        {lone, std::u16string(kPrice), std::nullopt},
        {loneInName, std::u16string(kPrice), std::nullopt},
        {pair, std::u16string(kPrice), OrderItem::TTirovaWrappingItem(u"A", pair.substr(3, 2), 300, 1, 300)},
        // the price line is found anywhere in the line
        {u"(A:B)", u"xx価格  1,300(円) x 2(個) = 2,600(円)yy",
         OrderItem::TTirovaWrappingItem(u"A", u"B", 1300, 2, 2600)},
        {u"(A:B)", u"価格  300(円) x 1(個) = (円) 価格  5(円) x ,(個) = 5(円)",
         OrderItem::TTirovaWrappingItem(u"A", u"B", 5, 0, 5)},
        {u"(A:B)", u"価格 300(円) x 1(個) = 300(円)", std::nullopt},
        {u"(A:B)", u"価格  300(円) x 1(個) = 300(円", std::nullopt},
        {u"(A:B)", u"価格  3 00(円) x 1(個) = 300(円)", std::nullopt},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.kindLine.size() << " " << c.priceLine.size());
        EXPECT_EQ(ParseWrapping(c.kindLine, c.priceLine), c.expected);
    }
}

TEST(OrderParserLines, SplitsChoicesAndCutsText)
{
    EXPECT_EQ(SplitChoice(u"A:B"), OrderItem::TChoice(u"A", u"B"));
    EXPECT_EQ(SplitChoice(u"A:B:C"), OrderItem::TChoice(u"A", u"B:C"));
    // Without a colon the whole text becomes the second part and the first stays empty.
    EXPECT_EQ(SplitChoice(u"AB"), OrderItem::TChoice(u"", u"AB"));
    EXPECT_EQ(SplitChoice(u""), OrderItem::TChoice(u"", u""));
    EXPECT_EQ(GetTextBetween(u"x[a]y", u"[", u"]"), u"a");
    // A missing start mark means "from the beginning" and a missing end mark means "to the end",
    // so the text is never dropped for want of a mark in these cases.
    EXPECT_EQ(GetTextBetween(u"a]y", u"[", u"]"), u"a");
    EXPECT_EQ(GetTextBetween(u"x[ay", u"[", u"]"), u"ay");
}

TEST(OrderParserLines, BlockTextStopsBeforeItsHeading)
{
    const std::vector<std::u16string> lines{u"[配送日時指定]", u" A ", u"B", u"[備考]", u"C"};
    std::size_t index = 1;
    EXPECT_EQ(GetBlockText(lines, u"[備考]", index, false), u" A \r\nB\r\n");
    // The index stops on the heading, not behind it, so the caller can still read that line.
    EXPECT_EQ(index, 3u);
    index = 1;
    // Trimming applies to the finished block and not to each line: the blank after "A" survives,
    // while the leading blank and the last line break go.
    EXPECT_EQ(GetBlockText(lines, u"[備考]", index, true), u"A \r\nB");
    index = 4;
    EXPECT_EQ(GetBlockText(lines, u"[なし]", index, false), u"C\r\n");
    // When the heading never comes, the block runs to the last line and the index ends at the
    // size, one past the last valid position.
    EXPECT_EQ(index, lines.size());
    index = 3;
    // Starting on the heading itself gives an empty block and leaves the index where it is.
    EXPECT_EQ(GetBlockText(lines, u"[備考]", index, false), u"");
    EXPECT_EQ(index, 3u);
}

TEST(OrderParserLines, ToAddressOfTheFirstMailbox)
{
    EXPECT_EQ(GetToAddress({}), u"");
    EXPECT_EQ(GetToAddress({u"taro@example.jp"}), u"taro@example.jp");
    EXPECT_EQ(GetToAddress({u"山田 太郎 <taro@example.jp>", u"<other@example.jp>"}), u"taro@example.jp");
    EXPECT_EQ(GetToAddress({u"A <a@x.jp>, B <b@y.jp>"}), u"a@x.jp");
    // folded after the display name: the address stands on the next line
    EXPECT_EQ(GetToAddress({u"\"山田 太郎\"", u"<taro@example.jp>"}), u"taro@example.jp");
    // An empty recipient group holds no mailbox, so there is no address to return.
    EXPECT_EQ(GetToAddress({u"undisclosed-recipients:;"}), u"");
}

TEST(OrderParserLines, ReadsDates)
{
    double date = -1;
    EXPECT_TRUE(TryParseDateTime(u" 2024-01-05 09:07:30 ", date));
    // This is only a lower bound, so the time of day isn't pinned down here.
    EXPECT_GT(date, 45000);
    EXPECT_FALSE(TryParseDateTime(u"昨日", date));
    EXPECT_FALSE(TryParseDateTime(u"", date));
}

} // namespace
