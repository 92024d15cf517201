/*
 * Checks the character conversion of mail text: encoded words in headers, code page detection,
 * quoted-printable lines and the switch that routes conversion through the nkf library. The tests
 * call static functions of TCharNkfConv with literal bytes and compare the result. The table
 * kHeaderCases feeds one parameterised test, while smaller tables are looped over inside their own
 * test. The nkf switch is state shared by the whole class, so the switch tests install a fake or
 * an empty loader before they turn it on.
 */
#include "MailTestSupport.h"

#include "mail/Tcharnkfconv.h"

#include <gtest/gtest.h>

#include <ostream>

namespace {
struct THeaderCase
{
    const char* name;
    std::string text;
    // Both -1 and 0xFFFF leave the encoding of raw bytes to detection, while a number such as
    // 65001 for UTF-8 names it. Encoded words carry a charset of their own.
    int codePage;
    std::u16string expected;
};

// "5pel" and "5pys" are the UTF-8 of 日 and 本 in Base64.
const THeaderCase kHeaderCases[] = {
    {"empty", "", -1, u""},
    {"plain_ascii_widened", "Hello World", -1, u"Hello World"},
    {"one_blank_between_words_dropped", "=?UTF-8?B?5pel?= =?UTF-8?B?5pys?=", -1, u"日本"},
    {"two_blanks_stay", "=?UTF-8?B?5pel?=  =?UTF-8?B?5pys?=", -1, u"日  本"},
    {"tab_stays", "=?UTF-8?B?5pel?=\t=?UTF-8?B?5pys?=", -1, u"日\t本"},
    {"adjacent_words", "=?UTF-8?B?5pel?==?UTF-8?B?5pys?=", -1, u"日本"},
    {"lower_case_charset_and_q", "=?utf-8?q?a_b=E6=97=A5?=", -1, u"a b日"},
    {"lower_case_b", "=?utf-8?b?5pel?=", -1, u"日"},
    {"words_of_changing_charsets",
     "=?ISO-2022-JP?B?GyRCOzNFRBsoQg==?= =?utf-8?B?5pel?= =?x-no-such?B?YQ==?= =?UTF-8?B?5pys?= "
     "=?iso-2022-jp?B?GyRCOzNFRBsoQg==?=",
     -1, u"山田日=?x-no-such?B?YQ==?=本山田"},
    {"q_escape_of_underscore_is_an_underscore", "=?UTF-8?Q?a=5Fb_c?=", -1, u"a_b c"},
    {"unknown_charset_keeps_word", "=?x-no-such?B?YWJj?=", -1, u"=?x-no-such?B?YWJj?="},
    {"unknown_encoding_gives_text", "=?UTF-8?X?abc?=", -1, u"abc"},
    {"incomplete_word_is_text", "a =? b", -1, u"a =? b"},
    {"lone_marker", "=?", -1, u"=?"},
    {"blank_before_incomplete_word_stays", "=?UTF-8?B?5pel?= =?x", -1, u"日 =?x"},
    {"text_around_word", "Re: =?UTF-8?B?5pel?= end", -1, u"Re: 日 end"},
    {"iso2022jp_word", "=?ISO-2022-JP?B?GyRCOzNFRBsoQg==?=", -1, u"山田"},
    {"shift_jis_trail_byte_5f_is_no_blank", "=?Shift_JIS?Q?=81_?=", -1, u"＼"},
    {"shift_jis_trail_byte_beside_blanks", "=?Shift_JIS?Q?=81_x_y?=", -1, u"＼x y"},
    {"raw_jis_detected", "\x1b$B;3ED\x1b(B", -1, u"山田"},
    {"raw_utf8_with_code_page", "\xe6\x97\xa5", 65001, u"日"},
    {"code_page_ffff_same_as_minus_one", "\x1b$B;3ED\x1b(B", 0xFFFF, u"山田"},
};

void PrintTo(const THeaderCase& c, std::ostream* os)
{
    *os << c.name;
}

class DecodeHeader : public ::testing::TestWithParam<THeaderCase>
{
};

// A single blank between two complete words is dropped, while two blanks or a tab stay. A literal
// underscore in Q text becomes a blank only when it is a character of its own: after =81 in
// Shift_JIS the byte 5F is the trail byte of ＼, so =81_x_y gives ＼x y. A word of unknown charset
// is kept as written, yet it still counts as a word when the blanks beside it are dropped.
TEST_P(DecodeHeader, DecodesWordsAndText)
{
    EXPECT_EQ(TCharNkfConv::DecodeHeader(GetParam().text, GetParam().codePage), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Mail, DecodeHeader, ::testing::ValuesIn(kHeaderCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(EncodedWord, ExtractFindsTheCompleteWordAtTheStart)
{
    const struct
    {
        const char* name;
        std::string text;
        std::string expected;
    } cases[] = {
        {"complete", "=?a?b?c?=rest", "=?a?b?c?="},
        {"empty_parts",
         "=?"
         "?B?"
         "?=x",
         "=?"
         "?B?"
         "?="},
        {"no_equals_after_third_mark", "=?a?b?c?x?=", ""},
        {"too_few_marks", "=?a?b?c", ""},
        {"nothing_after_third_mark", "=?a?b?c?", ""},
        {"blanks_inside", "=?a b?c d?e f?=", "=?a b?c d?e f?="},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(TCharNkfConv::ExtractEncodedWord(c.text), c.expected);
    }
}

TEST(EncodedWord, ParseUpperCasesCharsetAndEncoding)
{
    // Charset and encoding are upper-cased so that they can be compared without regard to case.
    // The encoded text must keep its case, because Base64 tells upper and lower case apart.
    const TCharNkfConv::TEncodedWord word = TCharNkfConv::ParseEncodedWord("=?utf-8?q?a_b?=");
    EXPECT_EQ(word.Charset, "UTF-8");
    EXPECT_EQ(word.Encoding, "Q");
    EXPECT_EQ(word.EncodedText, "a_b");
    EXPECT_EQ(word.Word, "=?utf-8?q?a_b?=");
}

TEST(EncodedWord, LongRunsOfMarkersStayLinear)
{
    // many "=?" that never complete a word must not make the decoder quadratic
    std::string text;
    // This makes 600000 characters. Except near the end, an =? finds three more question marks
    // behind it, but an a follows the third where the equals sign should be. The text is ASCII and
    // comes back unchanged, so both sizes agree.
    for (int i = 0; i < 200000; ++i)
        text += "=?a";
    EXPECT_EQ(TCharNkfConv::DecodeHeader(text, -1).size(), text.size());
}

// Here the text is UTF-16 before its words are decoded. A 日 inside a would-be word does not fit
// into one byte, so the word counts as incomplete and all of it stays text.
TEST(EncodedWord, DecodedInTextThatIsUtf16Already)
{
    const struct
    {
        const char* name;
        std::u16string text;
        std::u16string expected;
    } cases[] = {
        {"word_between_text", u"山 =?UTF-8?B?5pel?= 本", u"山 日 本"},
        {"one_blank_between_words_dropped", u"=?UTF-8?B?5pel?= =?UTF-8?Q?a_b?=", u"日a b"},
        {"character_beyond_a_byte_ends_the_word", u"=?UTF-8?Q?a日?=", u"=?UTF-8?Q?a日?="},
        {"incomplete_word_is_text", u"a =?b", u"a =?b"},
        {"no_word", u"plain", u"plain"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(TCharNkfConv::DecodeEncodedWords(c.text), c.expected);
    }
    // The raw bytes are converted by the given code page but the word is left encoded, so
    // DecodeEncodedWords can still find it afterwards.
    EXPECT_EQ(TCharNkfConv::ToUnicodeKeepingEncodedWords("=?UTF-8?B?5pel?= \xe6\x97\xa5", 65001),
              u"=?UTF-8?B?5pel?= 日");
}

TEST(CodePageDetection, UndecidedValidUtf8IsUtf8)
{
    // 0xFFFF is the answer for undetermined. Plain ASCII gets it although it is valid UTF-8 too,
    // and the text ending in the byte E9 gets it because E9 opens a three-byte UTF-8 sequence that
    // is never completed.
    const struct
    {
        const char* name;
        std::string bytes;
        TCodePageNumber expected;
    } cases[] = {
        {"latin_text_in_utf8", "Caf\xc3\xa9 cr\xc3\xa8me", 65001},
        {"plain_ascii_stays_undetermined", "plain", 0xFFFF},
        {"invalid_utf8_stays_undetermined", "caf\xe9", 0xFFFF},
        {"shift_jis_is_shift_jis", "\x93\xfa\x96\x7b\x8c\xea", 932},
        {"jis_is_jis", "\x1b$B;3ED\x1b(B", 50220},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(TCharNkfConv::CheckCharset(c.bytes), c.expected);
    }
    // With no code page given the bytes still come out as UTF-8, in line with the 65001 found for
    // such text above.
    EXPECT_EQ(TCharNkfConv::ToUnicode("Caf\xc3\xa9"), u"Café");
}

TEST(QuotedPrintableLines, JoiningLineFeedIsPartOfTheSoftBreak)
{
    // The lines are joined with a line feed before decoding, so the soft break is the equals sign
    // plus that line feed, and both vanish. Without the equals sign the line feed stays.
    EXPECT_EQ(TCharNkfConv::DecodeQuotedPrintableLines({"a=", "b"}), "ab");
    EXPECT_EQ(TCharNkfConv::DecodeQuotedPrintableLines({"a", "b"}), "a\nb");
    EXPECT_EQ(TCharNkfConv::DecodeQuotedPrintableLines({}), "");
}

TEST(NkfSwitch, WithoutTheLibraryStaysOff)
{
    // The empty loader acts as a missing library. Switching on must then return false and leave
    // the switch off, headers still decode without nkf, and switching off succeeds all the same.
    TCharNkfConv::SetNkfLoader({});
    EXPECT_FALSE(TCharNkfConv::SetUseNkf(true));
    EXPECT_FALSE(TCharNkfConv::IsUseNkf());
    EXPECT_EQ(TCharNkfConv::DecodeHeader("=?UTF-8?B?5pel?=", 932), u"日");
    EXPECT_TRUE(TCharNkfConv::SetUseNkf(false));
}

TEST(NkfSwitch, LoadsOnceAndSwitchesOff)
{
    MailTest::TFakeNkfSwitch nkf;
    EXPECT_TRUE(TCharNkfConv::SetUseNkf(true));
    EXPECT_TRUE(TCharNkfConv::SetUseNkf(true));
    // The second call finds the library loaded already and must not load it again.
    EXPECT_EQ(nkf.log.loads, 1);
    EXPECT_TRUE(TCharNkfConv::IsUseNkf());
    EXPECT_TRUE(TCharNkfConv::SetUseNkf(false));
    EXPECT_FALSE(TCharNkfConv::IsUseNkf());
    // The text comes back without the mark that the fake puts around its conversions, which shows
    // that the library was not asked.
    EXPECT_EQ(TCharNkfConv::ToUnicode("abc", 932), u"abc");
}

TEST(NkfSwitch, HeaderOfSupportedCodePageGoesThroughTheLibrary)
{
    MailTest::TFakeNkfSwitch nkf;
    ASSERT_TRUE(TCharNkfConv::SetUseNkf(true));
    // An empty header is answered at once, so the log stays empty. Any text in code page 932 is
    // handed over whole, and a non-empty answer is taken as it stands.
    EXPECT_EQ(TCharNkfConv::DecodeHeader("", 932), u"");
    EXPECT_TRUE(nkf.log.decodeMime.empty());
    EXPECT_EQ(TCharNkfConv::DecodeHeader("=?UTF-8?B?5pel?=", 932), u"<nkf header>");

    // an empty answer sends the header the library's way round
    nkf.log.mimeResult.clear();
    nkf.log.toUnicode.clear();
    EXPECT_EQ(TCharNkfConv::DecodeHeader("=?UTF-8?B?5pel?=", 932), u"<nkf:日>");
}

TEST(NkfSwitch, UndeterminedHeaderConvertsSingleWordsThroughTheLibrary)
{
    MailTest::TFakeNkfSwitch nkf;
    ASSERT_TRUE(TCharNkfConv::SetUseNkf(true));
    // With -1 the header is taken apart first instead of being handed over whole: x passes as
    // text, the bytes of the UTF-8 word go to the library, and the word of unknown charset stays
    // as written.
    EXPECT_EQ(TCharNkfConv::DecodeHeader("x =?UTF-8?B?5pel?= =?x-no-such?B?YQ==?=", -1),
              u"x <nkf:日>=?x-no-such?B?YQ==?=");
    EXPECT_TRUE(nkf.log.decodeMime.empty());
    // a code page the library does not handle takes the system's conversion
    EXPECT_EQ(TCharNkfConv::ToUnicode("caf\xe9", 28591), u"café");
}
} // namespace
