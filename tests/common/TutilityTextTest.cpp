/*
 * Pins down the results of the text helpers: regular expressions, searching, trimming, quoting,
 * character width, HTML, URL coding and file names. Each test calls free functions with literal
 * input, so the tests share no state and can run in any order. Larger groups of cases sit in local
 * tables whose names are traced on failure. Much of what is checked is the edge behaviour that
 * callers can come to rely on: empty input, a missing marker, a lone surrogate or a malformed
 * escape.
 */
#include "common/TutilityText.h"

#include "base/Exception.h"

#include <gtest/gtest.h>

namespace {
using namespace TUtility;
using namespace std::string_literals;

// An empty result has several causes that the caller cannot tell apart: no match, a pattern
// without a group, a group that took no part, or empty input. In the last_parenthesis case the
// greedy .* runs on to the final parenthesis, so 大 is found and not 赤.
TEST(TUtilityRegex, GetRegexTextGivesFirstGroup)
{
    struct TCase
    {
        const char* name;
        std::u16string_view s;
        std::u16string_view regex;
        TRegExOptions options;
        std::u16string_view expected;
    };
    const TCase cases[] = {
        {"charset", u"text/plain; charset=\"iso-2022-jp\"", u"charset=\"?([-_\\w]+)\"?", {}, u"iso-2022-jp"},
        {"two_groups_first", u"ab", u"(a)(b)", {}, u"a"},
        {"no_group", u"abc", u"b", {}, u""},
        {"no_match", u"abc", u"(x)", {}, u""},
        {"empty_text", u"", u"(.*)", {}, u""},
        {"empty_pattern", u"abc", u"", {}, u""},
        {"ignore_case", u"CHARSET=utf-8", u"charset=(\\S+)", {TRegExOption::roIgnoreCase}, u"utf-8"},
        {"last_parenthesis", u"商品(赤)(大)", u".*\\(([^\\(]*)\\)$", {}, u"大"},
        {"group_not_taken", u"b", u"(a)?b", {}, u""},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(GetRegexText(c.s, c.regex, c.options), c.expected);
    }
}

// Only the first match counts: "a1 b2" gives a and 1, never b and 2. A group that took no part
// still holds its place as an empty text, so indexes keep matching the pattern's group numbers.
TEST(TUtilityRegex, GetRegexTextListGivesAllGroupsOfFirstMatch)
{
    const std::u16string line = u"価格  1,200(円) x 2(個) = 2,400(円)";
    const std::vector<std::u16string> expected{u"1,200", u"2", u"2,400"};
    EXPECT_EQ(GetRegexTextList(line, u"価格  ([0-9,]+)\\(円\\) x ([0-9,]+)\\(個\\) = ([0-9,]+)\\(円\\)"), expected);
    EXPECT_EQ(GetRegexTextList(u"a1 b2", u"([a-z])(\\d)"), (std::vector<std::u16string>{u"a", u"1"}));
    EXPECT_EQ(GetRegexTextList(u"b", u"(a)?(b)"), (std::vector<std::u16string>{u"", u"b"}));
    EXPECT_TRUE(GetRegexTextList(u"abc", u"b").empty());
    EXPECT_TRUE(GetRegexTextList(u"abc", u"(x)").empty());
    EXPECT_TRUE(GetRegexTextList(u"", u"(.*)").empty());
    EXPECT_TRUE(GetRegexTextList(u"abc", u"").empty());
}

// The three matching functions let the engine's exception through, while ValidateRegexp turns the
// same bad pattern into false. A pattern typed by a user can thus be checked first without a try
// block.
TEST(TUtilityRegex, BadPatternPassesEngineError)
{
    EXPECT_THROW(GetRegexText(u"abc", u"(a"), ERegularExpressionError);
    EXPECT_THROW(GetRegexTextList(u"abc", u"(a"), ERegularExpressionError);
    EXPECT_THROW(IsMatchRegex(u"abc", u"(a"), ERegularExpressionError);
    EXPECT_FALSE(ValidateRegexp(u"(a"));
    EXPECT_FALSE(ValidateRegexp(u"[z-a]"));
    EXPECT_TRUE(ValidateRegexp(u"ストア「.+」でのご注文.+"));
}

// The pattern may match in the middle of the text, but its final .+ needs at least one character
// after ご注文, which the second text lacks. The third fails because the dot does not match a line
// break.
TEST(TUtilityRegex, IsMatchRegexAnywhere)
{
    EXPECT_TRUE(IsMatchRegex(u"【ストア「花屋」でのご注文】", u"ストア「.+」でのご注文.+"));
    EXPECT_FALSE(IsMatchRegex(u"ストア「花屋」でのご注文", u"ストア「.+」でのご注文.+"));
    EXPECT_FALSE(IsMatchRegex(u"ストア「花\n屋」でのご注文x", u"ストア「.+」でのご注文.+"));
}

// Here the whole text has to be a URL, unlike IsMatchRegex: a leading blank or a blank inside
// makes it false. Something must also follow the two slashes.
TEST(TUtilityRegex, IsUrl)
{
    EXPECT_TRUE(IsUrl(u"http://example.com/a?b=c&d=%20#top"));
    EXPECT_TRUE(IsUrl(u"https://example.com/~user/(x)"));
    EXPECT_FALSE(IsUrl(u"ftp://example.com/"));
    EXPECT_FALSE(IsUrl(u"http://"));
    EXPECT_FALSE(IsUrl(u"http://example.com/a b"));
    EXPECT_FALSE(IsUrl(u" http://example.com/"));
}

// Each run of digits is grouped by itself from its right end, wherever it stands. Digits after a
// decimal point are therefore grouped too: 1234.5678 becomes 1,234.5,678. Signs and surrounding
// text stay.
TEST(TUtilityRegex, ToCommaText)
{
    const std::pair<std::u16string_view, std::u16string_view> cases[] = {
        {u"1234567", u"1,234,567"},
        {u"123", u"123"},
        {u"1234.5678", u"1,234.5,678"},
        {u"-1234567", u"-1,234,567"},
        {u"", u""},
        {u"合計 12345円", u"合計 12,345円"},
        {u"1000", u"1,000"},
        {u"+100000", u"+100,000"},
    };
    for (const auto& [text, expected] : cases) {
        SCOPED_TRACE(std::string(text.begin(), text.end()));
        EXPECT_EQ(ToCommaText(text), expected);
    }
}

// The first break after a line is kept in its own form and the blank lines behind it go: a, LF,
// CRLF, LF, b keeps just the LF. A lone CR does not count as a line end here, so two of them in a
// row stay.
TEST(TUtilityRegex, DeleteBlankLine)
{
    EXPECT_EQ(DeleteBlankLine(u"a\r\n\r\n\r\nb"), u"a\r\nb");
    EXPECT_EQ(DeleteBlankLine(u"a\n\r\n\nb\n"), u"a\nb\n");
    EXPECT_EQ(DeleteBlankLine(u"a\r\rb"), u"a\r\rb");
    EXPECT_EQ(DeleteBlankLine(u""), u"");
}

// Empty items are still items: two of them give one separator. An empty list gives an empty text,
// the same as a list with one empty item would.
TEST(TUtilityJoin, PutsSeparatorBetweenOnly)
{
    EXPECT_EQ(Join(std::vector<std::u16string>{u"a", u"b", u"c"}, u" "), u"a b c");
    EXPECT_EQ(Join(std::vector<std::u16string>{u"a"}, u", "), u"a");
    EXPECT_EQ(Join(std::vector<std::u16string>{u"", u""}, u","), u",");
    EXPECT_EQ(Join(std::vector<std::u16string>{}, u","), u"");
    EXPECT_EQ(Join(std::vector<std::string>{"x", "y"}, "; "), "x; y");
    EXPECT_EQ(Join(std::vector<std::string>{}, ";"), "");
}

// Positions and offsets count from 1, and 0 means not found. An offset equal to the length is
// still searched, so 4 finds the last b of "abcb"; offsets 5 and 0 lie outside the text and give
// 0, as does an empty search text.
TEST(TUtilitySearch, PosExStartsAtOffset)
{
    EXPECT_EQ(PosEx(u"b", u"abcb", 1), 2);
    EXPECT_EQ(PosEx(u"b", u"abcb", 3), 4);
    EXPECT_EQ(PosEx(u"b", u"abcb", 4), 4);
    EXPECT_EQ(PosEx(u"b", u"abcb", 5), 0);
    EXPECT_EQ(PosEx(u"b", u"abcb", 0), 0);
    EXPECT_EQ(PosEx(u"", u"abcb", 1), 0);
    EXPECT_EQ(PosEx(u"x", u"abcb", 1), 0);
    EXPECT_EQ(PosEx("cb", "abcb", 2), 3);
    EXPECT_EQ(PosEx("cb", "abcb", 4), 0);
}

// Hits may overlap: the last "aa" in "aaa" starts at 2. The result counts from 1 with 0 for none.
TEST(TUtilitySearch, RightPosFindsLastOccurrence)
{
    EXPECT_EQ(RightPos(u"aa", u"aaa"), 2);
    EXPECT_EQ(RightPos(u"ご注文", u"ご注文 ご注文"), 5);
    EXPECT_EQ(RightPos(u"x", u"abc"), 0);
    EXPECT_EQ(RightPos(u"", u"abc"), 0);
    EXPECT_EQ(RightPos(u"abcd", u"abc"), 0);
    // RPos takes the text first and the part second, the reverse of RightPos; swapping them still
    // compiles.
    EXPECT_EQ(RPos(u"a-b-c", u"-"), RightPos(u"-", u"a-b-c"));
    EXPECT_EQ(RPos(u"a-b-c", u"-"), 4);
}

// After a hit the count goes on behind it, so "aaa" holds "aa" once, although RightPos would find
// a later, overlapping one. An empty search text counts 0 instead of looping.
TEST(TUtilitySearch, CountStringDoesNotOverlap)
{
    EXPECT_EQ(CountString(u"a\r\nb\r\n", u"\r"), 2);
    EXPECT_EQ(CountString(u"aaaa", u"aa"), 2);
    EXPECT_EQ(CountString(u"aaa", u"aa"), 1);
    EXPECT_EQ(CountString(u"abc", u""), 0);
    EXPECT_EQ(CountString("a,b,c", ","), 2);
}

// A start marker that is empty or not found means from the beginning, and an end marker that is
// empty or not found means to the end. The end is looked for only behind the start marker: in
// "x]a[b]c" the first ] is passed over and the result is b.
TEST(TUtilitySearch, GetRangeText)
{
    EXPECT_EQ(GetRangeText(u"<a>text</a>", u"<a>", u"</a>"), u"text");
    EXPECT_EQ(GetRangeText(u"x]a[b]c", u"[", u"]"), u"b");
    EXPECT_EQ(GetRangeText(u"abc", u"", u"c"), u"ab");
    EXPECT_EQ(GetRangeText(u"abc", u"x", u"c"), u"ab");
    EXPECT_EQ(GetRangeText(u"abc", u"a", u""), u"bc");
    EXPECT_EQ(GetRangeText(u"abc", u"a", u"x"), u"bc");
    EXPECT_EQ(GetRangeText(u"", u"a", u"b"), u"");
}

TEST(TUtilitySearch, Has)
{
    EXPECT_TRUE(Has({1, 5, 9}, 5));
    EXPECT_FALSE(Has({1, 5, 9}, 4));
    EXPECT_FALSE(Has({}, 0));
}

TEST(TUtilityTrim, RemovesBlanksAndIdeographicSpace)
{
    // The s suffix keeps the characters behind the embedded NUL; built from a plain pointer, the
    // text would end there and the right side would go untested.
    const std::u16string text = u"\u3000\t a\u3000b \r\n\0\u3000"s;
    EXPECT_EQ(Trim(text), u"a\u3000b");
    EXPECT_EQ(TrimLeft(text), u"a\u3000b \r\n\0\u3000"s);
    EXPECT_EQ(TrimRight(text), u"\u3000\t a\u3000b");
    EXPECT_EQ(Trim(u" \u3000 "), u"");
    // The no-break space is not one of the characters trimmed, unlike the ideographic space.
    EXPECT_EQ(Trim(u"\u00A0a"), u"\u00A0a");
}

// Every line is trimmed by itself and its own kind of break is kept. A text of nothing but CRLF
// comes back whole, where Trim would leave nothing.
TEST(TUtilityTrim, TrimMultiLineKeepsLineEnds)
{
    EXPECT_EQ(TrimMultiLine(u"  a  \r\n\u3000b\u3000"), u"a\r\nb");
    EXPECT_EQ(TrimMultiLine(u" a \r b \n c "), u"a\rb\nc");
    EXPECT_EQ(TrimMultiLine(u"\r\n"), u"\r\n");
    EXPECT_EQ(TrimMultiLine(u""), u"");
}

// TrimNullText drops NULs inside the text too, not only at its end. DeleteLastReturn takes the
// whole run of trailing breaks but stops at a blank. For Crlf2Br a CRLF is one break, while LF
// followed by CR is two.
TEST(TUtilityTrim, LineEndsAndNul)
{
    EXPECT_EQ(TrimNullText(u"a\0b\0"s), u"ab");
    EXPECT_EQ(DeleteLastReturn(u"a\r\nb\r\n\r\n\n"), u"a\r\nb");
    EXPECT_EQ(DeleteLastReturn(u"\r\n\n\r"), u"");
    EXPECT_EQ(DeleteLastReturn(u"a "), u"a ");
    EXPECT_EQ(DeleteReturn(u"a\r\nb\rc\nd"), u"abcd");
    EXPECT_EQ(Crlf2Br(u"a\r\nb\rc\nd\n\r"), u"a<br />b<br />c<br />d<br /><br />");
}

// A CRLF counts as one break of its own kind, not as a CR and an LF: two CRLF and one LF give
// CRLF, 2 to 1. On a tie with CRLF the single CR or LF wins, but CR against LF, or no break at
// all, falls back to CRLF.
TEST(TUtilityTrim, CheckReturnTakesMostUsedBreak)
{
    struct TCase
    {
        const char* name;
        std::u16string_view text;
        TReturnCode expected;
    };
    const TCase cases[] = {
        {"two_crlf", u"a\r\nb\r\n", TReturnCode::IS_RETURN_CRLF},
        {"crlf_and_cr", u"a\r\nb\rc", TReturnCode::IS_RETURN_CR},
        {"crlf_and_lf", u"a\r\nb\nc", TReturnCode::IS_RETURN_LF},
        {"none", u"abc", TReturnCode::IS_RETURN_CRLF},
        {"lf_only", u"a\nb\n", TReturnCode::IS_RETURN_LF},
        {"cr_only", u"a\rb", TReturnCode::IS_RETURN_CR},
        {"two_crlf_one_lf", u"a\r\nb\r\nc\n", TReturnCode::IS_RETURN_CRLF},
        {"lf_and_cr_tie", u"a\nb\r", TReturnCode::IS_RETURN_CRLF},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(CheckReturn(c.text), c.expected);
        // Copying unit by unit is enough to get the byte form because the texts in this table are
        // plain ASCII.
        const std::string bytes(c.text.begin(), c.text.end());
        EXPECT_EQ(CheckReturn(std::string_view(bytes)), c.expected);
    }
}

TEST(TUtilityQuote, QuotedStrDoublesTheQuoteInside)
{
    EXPECT_EQ(QuotedStr(u"/opt/a\"b c", u'"'), u"\"/opt/a\"\"b c\"");
    EXPECT_EQ(QuotedStr(u"", u'"'), u"\"\"");
    EXPECT_EQ(QuotedStr(u"it's", u'\''), u"'it''s'");
    // Two quotes inside become four when quoted, and extracting halves them again, so the round
    // trip gives the text back unchanged.
    EXPECT_EQ(ExtractQuoted(QuotedStr(u"a\"\"b", u'"'), u'"'), u"a\"\"b");
}

// Quotes are stripped from the ends only, and more than one may go: two in front of abc both
// vanish, and a text of three quotes becomes empty. A quote inside stays, and nothing is undoubled
// there.
TEST(TUtilityQuote, DequotedStr)
{
    EXPECT_EQ(DequotedStr(u"\"\"abc\"", u'"'), u"abc");
    EXPECT_EQ(DequotedStr(u"'a'b'", u'\''), u"a'b");
    EXPECT_EQ(DequotedStr(u"\"\"\"", u'"'), u"");
    EXPECT_EQ(DequotedStr(u"", u'"'), u"");
    EXPECT_EQ(DequotedStr(u"abc", u'"'), u"abc");
}

// The quote passed in does not decide the result: with a single quote given, a double-quoted text
// is still read and a single-quoted one gives nothing. The text must begin with the double quote;
// without a closing one, the rest of the text is taken.
TEST(TUtilityQuote, ExtractQuotedUsesDoubleQuote)
{
    EXPECT_EQ(ExtractQuoted(u"\"a\"\"b\" c", u'\''), u"a\"b");
    EXPECT_EQ(ExtractQuoted(u"'a' b", u'\''), u"");
    EXPECT_EQ(ExtractQuoted(u"x\"a\"", u'"'), u"");
    EXPECT_EQ(ExtractQuoted(u"\"open", u'"'), u"open");
    EXPECT_EQ(ExtractQuoted(u"", u'"'), u"");
}

// Capitalize treats the text as one word, so the W of the second word is lowered as well.
// UpperCase and LowerCase on byte strings change ASCII letters only; a byte from 0x80 up may be
// part of a multibyte character and stays.
TEST(TUtilityCase, CapitalizeAndByteCase)
{
    EXPECT_EQ(Capitalize(u"hELLO wORLD"), u"Hello world");
    EXPECT_EQ(Capitalize(u"ÄBC"), u"Äbc");
    EXPECT_EQ(Capitalize(u""), u"");
    EXPECT_EQ(UpperCase("iso-2022-jp\xE4"), "ISO-2022-JP\xE4");
    EXPECT_EQ(LowerCase("UTF-8\xC4"), "utf-8\xC4");
}

// IsInt asks for digits 0 to 9 alone: a sign, a point or full-width digits make it false, while
// leading zeros pass. It says nothing of whether the number fits an integer type.
TEST(TUtilityClass, IsIntAndIsAsciiOnly)
{
    EXPECT_TRUE(IsInt(u"0123"));
    EXPECT_FALSE(IsInt(u""));
    EXPECT_FALSE(IsInt(u"-1"));
    EXPECT_FALSE(IsInt(u"1.5"));
    EXPECT_FALSE(IsInt(u"１２"));
    EXPECT_TRUE(IsAsciiOnly(""));
    EXPECT_TRUE(IsAsciiOnly("abc\x7F"));
    EXPECT_FALSE(IsAsciiOnly("ab\x80"));
    EXPECT_TRUE(IsAsciiOnly(u"abc"));
    EXPECT_FALSE(IsAsciiOnly(u"abé"));
    // Built from a number because a string literal cannot name a lone surrogate.
    EXPECT_FALSE(IsAsciiOnly(std::u16string{char16_t(0xD800)}));
}

TEST(TUtilityWidth, IsSingleLengthChar)
{
    EXPECT_TRUE(IsSingleLengthChar(u'A'));
    EXPECT_TRUE(IsSingleLengthChar(u'ｱ'));
    // Single here, yet SetByteLength and WordRapSingleLine count this same character as two
    // columns, so the two measures must not be mixed.
    EXPECT_TRUE(IsSingleLengthChar(u'①'));
    EXPECT_FALSE(IsSingleLengthChar(u'あ'));
    EXPECT_FALSE(IsSingleLengthChar(u'Ａ'));
}

// Cutting stops at the first character that no longer fits. For "aあb" with 2, a takes one and あ
// would reach 3, so the result is a alone, and the b behind is not drawn forward. Zero and
// negative lengths give an empty text.
TEST(TUtilityWidth, SetByteLengthCountsFullWidthAsTwo)
{
    EXPECT_EQ(SetByteLength(u"あいう", 5), u"あい");
    EXPECT_EQ(SetByteLength(u"あいう", 6), u"あいう");
    EXPECT_EQ(SetByteLength(u"aあb", 2), u"a");
    EXPECT_EQ(SetByteLength(u"ｱｲｳ", 2), u"ｱｲ");
    EXPECT_EQ(SetByteLength(u"①②", 3), u"①");
    EXPECT_EQ(SetByteLength(u"abc", 0), u"");
    EXPECT_EQ(SetByteLength(u"abc", -1), u"");
    // a supplementary ideograph is one wide character, never cut between its halves
    EXPECT_EQ(SetByteLength(u"a\U00020BB7b", 2), u"a");
    EXPECT_EQ(SetByteLength(u"a\U00020BB7b", 3), u"a\U00020BB7");
}

// A voiced or semi-voiced mark joins the kana before it only if that pair exists: ｶﾞ becomes one
// character, but ｱﾞ becomes two. A second mark after a finished pair stands alone. ASCII letters
// are left narrow.
TEST(TUtilityWidth, ToZenkaku)
{
    struct TCase
    {
        const char* name;
        std::u16string_view text;
        std::u16string_view expected;
    };
    const TCase cases[] = {
        {"voiced_pair_is_one_character", u"ｶﾞ", u"ガ"},
        {"lone_voiced_mark", u"ﾞ", u"゛"},
        {"lone_semi_voiced_mark", u"ﾟ", u"゜"},
        {"semi_voiced_pair", u"ﾎﾟﾍﾟ", u"ポペ"},
        {"vu", u"ｳﾞ", u"ヴ"},
        {"mark_without_pair", u"ｱﾞｶﾟ", u"ア゛カ゜"},
        {"double_mark", u"ﾊﾞﾞ", u"バ゛"},
        {"word", u"ｺﾝﾋﾟｭｰﾀｰ", u"コンピューター"},
        {"punctuation", u"｡｢｣､･", u"。「」、・"},
        {"small_kana", u"ｧｨｩｪｫｬｭｮｯｦ", u"ァィゥェォャュョッヲ"},
        {"others_unchanged", u"abcあア１", u"abcあア１"},
        {"empty", u"", u""},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ToZenkaku(c.text), c.expected);
    }
    // every half-width katakana becomes a full-width character
    for (char16_t c = 0xFF61; c <= 0xFF9F; ++c) {
        const std::u16string full = ToZenkaku(std::u16string(1, c));
        // Has to stop the test on failure, since the next line reads the first character.
        ASSERT_EQ(full.size(), 1u);
        EXPECT_FALSE(IsSingleLengthChar(full[0])) << std::hex << int(c);
    }
}

// The separator goes in just before a character that would not fit, so a text ending exactly at
// the limit gets none behind it. In "a①②" with 4, a and ① make 3, ② would make 5 and moves on. A
// tab has no width, but on a line already full it still starts the next one. Length 0 turns
// wrapping off.
TEST(TUtilityWidth, WordRapSingleLine)
{
    struct TCase
    {
        const char* name;
        std::u16string_view text;
        std::int32_t lineLength;
        std::u16string_view expected;
    };
    const TCase cases[] = {
        {"eight_narrow", u"abcdefgh", 4, u"abcd|efgh"},
        {"nine_narrow", u"abcdefghi", 4, u"abcd|efgh|i"},
        {"wide", u"あいうえ", 4, u"あい|うえ"},
        {"wide_does_not_fit", u"abcあ", 4, u"abc|あ"},
        {"ambiguous_counts_two", u"a①②", 4, u"a①|②"},
        {"line_break_resets", u"abc\ndefg", 4, u"abc\ndefg"},
        {"neutral_does_not_count", u"ab\tc", 3, u"ab\tc"},
        {"neutral_at_full_line", u"abc\t", 3, u"abc|\t"},
        {"zero_length", u"abcdef", 0, u"abcdef"},
        {"empty", u"", 4, u""},
        {"surrogate_pair_kept_whole", u"a\U00020BB7\U00020BB7", 3, u"a\U00020BB7|\U00020BB7"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(WordRapSingleLine(c.text, c.lineLength, u"|"), c.expected);
        EXPECT_EQ(WordRap(c.text, c.lineLength, u"|"), c.expected);
    }
}

TEST(TUtilityHtml, EscapeAndUnescape)
{
    EXPECT_EQ(HtmlEscape(u"<a href=\"x\">&</a>"), u"&lt;a href=&quot;x&quot;&gt;&amp;&lt;/a&gt;");
    // A character outside the basic plane is written as one hexadecimal reference, not as two for
    // its surrogates.
    EXPECT_EQ(HtmlEscape(u"吉\U00020BB7野"), u"吉&#x20BB7;野");
    EXPECT_EQ(HTMLUnescape(u"&lt;a&GT; &Amp; &QUOT; &#65;&#x42;&#X20BB7;"), u"<a> & \" AB\U00020BB7");
    // Unknown names, references without valid digits and one without its semicolon are copied as
    // they stand instead of being dropped or raising an error.
    EXPECT_EQ(HTMLUnescape(u"a & b &nbsp; &#; &#xZZ; &#12"), u"a & b &nbsp; &#; &#xZZ; &#12");
    // A surrogate, 1114112 (0x110000, one past the last code point) and zero are no characters a
    // reference may give, so their source text stays.
    EXPECT_EQ(HTMLUnescape(u"&#xD800; &#1114112; &#0;"), u"&#xD800; &#1114112; &#0;");
    EXPECT_EQ(HTMLUnescape(HtmlEscape(u"\"<&>\" \U0001F600")), u"\"<&>\" \U0001F600");
}

// A tag needs both brackets: a < with no > behind it is kept, so comparisons in plain text
// survive.
TEST(TUtilityHtml, RemoveHtmlTag)
{
    EXPECT_EQ(RemoveHtmlTag(u"<p>a<br/>b</p>"), u"ab");
    EXPECT_EQ(RemoveHtmlTag(u"a < b"), u"a < b");
    EXPECT_EQ(RemoveHtmlTag(u"<b>x</b> < y"), u"x < y");
    EXPECT_EQ(RemoveHtmlTag(u"a > b"), u"a > b");
    EXPECT_EQ(RemoveHtmlTag(u""), u"");
}

// The tilde is encoded although it often counts as unreserved in URLs. A NUL ends the input, which
// is why the last text is built with an explicit length.
TEST(TUtilityUrl, HTTPEncode)
{
    EXPECT_EQ(HTTPEncode(" "), "%20");
    EXPECT_EQ(HTTPEncode("\xE3"), "%E3");
    EXPECT_EQ(HTTPEncode("Az09-._~+/"), "Az09-._%7E%2B%2F");
    EXPECT_EQ(HTTPEncode(std::string("a\0b", 3)), "a");
}

// A doubled percent sign stands for one. Decoding ends at a NUL, so the malformed %zz behind it
// raises nothing, whereas the same escape in "a%zz" throws. "%-1" guards against a number parser
// that would accept a sign.
TEST(TUtilityUrl, UrlDecodeBytes)
{
    EXPECT_EQ(UrlDecode("a+b%20c%%d%e3%81%82"), "a b c%d\xE3\x81\x82");
    EXPECT_EQ(UrlDecode(std::string("a\0%zz", 5)), "a");
    EXPECT_EQ(UrlDecode(""), "");
    for (const char* bad : {"%", "%4", "%4g", "a%zz", "%-1"}) {
        SCOPED_TRACE(bad);
        EXPECT_THROW(UrlDecode(bad), EConvertError);
    }
}

// The code page decides which bytes get escaped: あ is three bytes under 65001 and two under 932.
// Decoding here returns bytes in that code page, not UTF-16 text, so the caller still has to
// convert them.
TEST(TUtilityUrl, UrlEncodeAndDecodeThroughCodePage)
{
    EXPECT_EQ(UrlEncode(u"", 65001), u"");
    EXPECT_EQ(UrlDecode(u"", 65001), "");
    EXPECT_EQ(UrlEncode(u"あ b", 65001), u"%E3%81%82%20b");
    EXPECT_EQ(UrlEncode(u"あ", 932), u"%82%A0");
    EXPECT_EQ(UrlDecode(u"%E3%81%82+b", 65001), "\xE3\x81\x82 b");
    EXPECT_EQ(UrlDecode(u"a%41", 20127), "aA");
}

// Characters reserved in file names turn into their full-width twins, so the name stays readable.
// Tab, CR and LF are dropped, but another control character such as 0x01 passes through. A whole
// path must not be given, as its separators are replaced too.
TEST(TUtilityFileName, ConvertFileSystemName)
{
    EXPECT_EQ(ConvertFileSystemName(u"C:\\Users\\a/b"), u"C：￥Users￥a／b");
    EXPECT_EQ(ConvertFileSystemName(u"*?\"<>|"), u"＊？”＜＞｜");
    EXPECT_EQ(ConvertFileSystemName(u"a\tb\r\nc\x01"), u"abc\x01");
    EXPECT_EQ(ConvertFileSystemName(u"注文.txt"), u"注文.txt");
}

// Only the last extension goes, so order.mail.eml keeps its .mail. A dot in a folder name is not
// taken for an extension.
TEST(TUtilityFileName, ExtractFileBaseName)
{
    EXPECT_EQ(ExtractFileBaseName(u"/tmp/dir.d/order.mail.eml"), u"order.mail");
    EXPECT_EQ(ExtractFileBaseName(u"order"), u"order");
    EXPECT_EQ(ExtractFileBaseName(u"/tmp/dir.d/order"), u"order");
    EXPECT_EQ(ExtractFileBaseName(u""), u"");
}
} // namespace
