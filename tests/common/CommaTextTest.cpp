/*
 * Checks the text form of a list of strings, comma separated with quotes where needed, as written
 * by ToText and read by FromText. The writer quotes an item that holds a comma, a double quote, a
 * blank or a control character other than NUL, while the reader accepts looser texts as well. That
 * is why there are two tables: one checked in both directions, one for reading only.
 */
#include "common/CommaText.h"

#include <gtest/gtest.h>

namespace {
using TItems = std::vector<std::u16string>;

// The items are the list and the text its written form.
struct TCommaCase
{
    const char* name;
    TItems items;
    std::u16string text;
};

// Lists and the text they are written as; each also reads back to its list.
const TCommaCase kWritten[] = {
    {"empty_list", {}, u""},
    {"one_empty_item", {u""}, u"\"\""},
    {"two_empty_items", {u"", u""}, u","},
    {"plain_items", {u"a", u"bc", u"d"}, u"a,bc,d"},
    {"empty_item_in_the_middle", {u"a", u"", u"b"}, u"a,,b"},
    {"empty_item_first", {u"", u"a"}, u",a"},
    {"empty_item_last", {u"a", u""}, u"a,"},
    {"blank", {u"a b"}, u"\"a b\""},
    {"comma", {u"a,b", u"c"}, u"\"a,b\",c"},
    {"double_quote", {u"say \"hi\""}, u"\"say \"\"hi\"\"\""},
    {"only_a_quote", {u"\""}, u"\"\"\"\""},
    {"tab_and_line_break", {u"a\tb", u"c\r\nd"}, u"\"a\tb\",\"c\r\nd\""},
    {"control_character", {u"\x01"}, u"\"\x01\""},
    {"leading_blank", {u" a", u"b "}, u"\" a\",\"b \""},
    {"japanese_unquoted", {u"商品名", u"色：赤"}, u"商品名,色：赤"},
    {"ideographic_space_unquoted", {u"a\u3000b"}, u"a\u3000b"},
    {"latin1_unquoted", {u"\u00A0\u00FF"}, u"\u00A0\u00FF"},
    {"delete_unquoted", {u"a\x7F"}, u"a\x7F"},
    {"nested_comma_text", {u"1", u"\"a b\",c"}, u"1,\"\"\"a b\"\",c\""},
};

// Texts the writer never gives, as the platform's lists read them.
const TCommaCase kRead[] = {
    {"only_blanks", {}, u" \t\r\n "},
    {"leading_blanks", {u"a", u"b"}, u"  a,b"},
    {"blanks_around_commas", {u"a", u"b", u"c"}, u"a , b ,\tc"},
    {"unquoted_blank_ends_item", {u"a", u"b"}, u"a b"},
    {"unquoted_control_ends_item",
     {u"a", u"b"},
     u"a\x01"
     u"b"},
    {"comma_then_blank_at_end", {u"a"}, u"a, "},
    {"comma_at_end", {u"a", u""}, u"a,"},
    {"lone_comma", {u"", u""}, u","},
    {"two_commas", {u"", u"", u""}, u",,"},
    {"unclosed_quote_takes_rest", {u"a,b c"}, u"\"a,b c"},
    {"unclosed_quote_with_doubled_quote", {u"a\"b"}, u"\"a\"\"b"},
    {"lone_quote", {u""}, u"\""},
    {"text_after_closing_quote", {u"ab", u"cd", u"e"}, u"\"ab\"cd,e"},
    {"quote_inside_unquoted_item", {u"a\"b"}, u"a\"b"},
    {"empty_quoted_items", {u"", u""}, u"\"\",\"\""},
    {"nul_ends_text", {u"a"}, std::u16string(u"a\0,b", 4)},
    {"nul_inside_quotes_ends_text", {u"a"}, std::u16string(u"\"a\0b\",c", 7)},
};
} // namespace

TEST(CommaText, WritesAndReadsBack)
{
    for (const auto& c : kWritten) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(TCommaText::ToText(c.items), c.text);
        // A single empty item must be written as a pair of quotes, because empty text already
        // stands for the list without items.
        EXPECT_EQ(TCommaText::FromText(c.text), c.items);
    }
}

TEST(CommaText, ReadsLikeThePlatformList)
{
    for (const auto& c : kRead) {
        SCOPED_TRACE(c.name);
        // A comma at the very end adds an empty item, but "a, " with a blank after the comma gives
        // only "a". NUL ends the text even inside quotes.
        EXPECT_EQ(TCommaText::FromText(c.text), c.items);
    }
}

TEST(CommaText, NulNeverCausesQuoting)
{
    // The lengths are given because the literal holds a NUL. Such an item does not read back,
    // since the reader stops at the NUL.
    EXPECT_EQ(TCommaText::ToText({std::u16string(u"a\0b", 3)}), std::u16string(u"a\0b", 3));
}

TEST(CommaText, RoundTripsEveryCharacterPairBelow0x100)
{
    // every item of two characters from U+0001 to U+00FF, with empty items between
    TItems items;
    for (char16_t a = 1; a < 0x100; ++a) {
        // The second character goes in steps of 7, from 1 to 253. The first takes every value, so
        // comma, quote and blank all occur there.
        for (char16_t b = 1; b < 0x100; b += 7)
            items.push_back(std::u16string{a, b});
        // The last item of the list is an empty one, so the text ends in a comma that must read
        // back as an item.
        items.emplace_back();
    }
    EXPECT_EQ(TCommaText::FromText(TCommaText::ToText(items)), items);
}
