/*
 * Pins down how TUtility detects, decodes and encodes text, and how it handles byte-order marks,
 * raw bytes and streams. Most tests walk a table of byte strings written as escapes next to the
 * UTF-16 text expected for them. Tests on the StringUtilityTest fixture are skipped when the
 * converter lacks a code page they rely on; the plain ones run regardless. The mapping-fix tests
 * cover characters for which code pages use different Unicode values, and the decoding and
 * encoding tables show the same fixes at work. The last two tests use the single-line ToUnicode as
 * the reference for ToUnicodeLines.
 */
#include "common/TutilityConversion.h"

#include "base/Exception.h"
#include "platform/codepage/CodePageConverter.h"
#include "platform/stream/MemoryStream.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {
using namespace std::string_literals;

class StringUtilityTest : public ::testing::Test
{
protected:
    // GTEST_SKIP leaves SetUp at once and keeps the test body from running, so a missing code page
    // shows up as a skip and not as a row of failures.
    void SetUp() override
    {
        for (const TCodePageNumber codePage : {932, 20932, 65001}) {
            if (!TCodePageConverter::IsKnownCodePage(codePage)) {
                GTEST_SKIP() << "the iconv library lacks code page " << codePage;
            }
        }
    }
};

// One row drives the whole chain: detection, decoding from a string and from a stream, and
// encoding back. Where detection gives cpUndetermined, encoded stays empty and is not looked at.
struct TDecodeCase
{
    const char* name;
    // Rows that contain a NUL need the s suffix on the literal; a plain literal would end at the
    // first NUL.
    std::string bytes;
    TCodePageNumber detected;
    std::u16string text;
    // what UnicodeToAnsi makes of the text in the detected code page
    std::string encoded;
};

// Where encoded differs from bytes, the round trip is not exact. Half-width ｱ comes back from
// ISO-2022-JP as full-width ア, a byte-order mark is lost, and U+301C is read as U+FF5E and so
// written as EF BD 9E. In the damaged rows a lead byte without its partner reads as U+FFFD and is
// written as "?". UTF-8 cut inside a character is not recognised at all, and its five bytes are
// widened one by one.
const TDecodeCase kDecodeCases[] = {
    {"iso2022jp_nec_and_katakana", "\x1B$B-!-j\x1B(B \x1B(I1\x1B(B", 50220, u"①㈱ ｱ",
     "\x1B$B-!-j\x1B(B \x1B$B%\"\x1B(B"},
    {"iso2022jp_kanji", "\x1B$BI=%=!A\x1B(B", 50220, u"表ソ～", "\x1B$BI=%=!A\x1B(B"},
    {"shift_jis", "\x95\x5C\x83\x5C\x81\x60", 932, u"表ソ～", "\x95\x5C\x83\x5C\x81\x60"},
    {"shift_jis_nec_and_katakana", "\x87\x40\x87\x8A\xB1", 932, u"①㈱ｱ", "\x87\x40\x87\x8A\xB1"},
    {"euc_jp", "\xC9\xBD\xA5\xBD\xA1\xC1", 20932, u"表ソ～", "\xC9\xBD\xA5\xBD\xA1\xC1"},
    {"utf8", "\xE8\xA1\xA8\xE3\x82\xBD\xEF\xBD\x9E", 65001, u"表ソ～", "\xE8\xA1\xA8\xE3\x82\xBD\xEF\xBD\x9E"},
    {"utf8_wave_dash_fixed_in", "\xE8\xA1\xA8\xE3\x80\x9C", 65001, u"表～", "\xE8\xA1\xA8\xEF\xBD\x9E"},
    {"utf8_mark_dropped", "\xEF\xBB\xBF\xE8\xA1\xA8", 65001, u"表", "\xE8\xA1\xA8"},
    {"utf16le_mark", "\xFF\xFE\x68\x88\x41\x00"s, 1200, u"表A", "\x68\x88\x41\x00"s},
    {"utf16be_mark", "\xFE\xFF\x88\x68\x00\x41"s, 1201, u"表A", "\x88\x68\x00\x41"s},
    {"utf16le_fixed_in", "\xFF\xFE\x1C\x30"s, 1200, u"～", "\x5E\xFF"},
    {"seven_bit_widened", "Order 123", cpUndetermined, u"Order 123", ""},
    // damaged input
    {"shift_jis_lead_at_end", "\x95\x5C\x95", 932, u"表\uFFFD", "\x95\x5C?"},
    {"iso2022jp_lead_at_end", "\x1B$BI=I", 50220, u"表\uFFFD", "\x1B$BI=\x1B(B?"},
    {"iso2022jp_eight_bit_garbage", "\x1B$B\xFF\x80", 50220, u"\uFFFD\uFFFD", "??"},
    {"odd_bytes_widened", "\x80\xFF", cpUndetermined, u"\u0080\u00FF", ""},
    {"utf8_cut_is_a_tie", "\xE8\xA1\xA8\xE8\xA1", cpUndetermined, u"\u00E8\u00A1\u00A8\u00E8\u00A1", ""},
};

// Deriving from the fixture as well as from the parameter interface applies the code page check to
// each row.
class StringUtilityDecode : public StringUtilityTest, public ::testing::WithParamInterface<TDecodeCase>
{
};
} // namespace

TEST_P(StringUtilityDecode, DetectsDecodesAndEncodes)
{
    const TDecodeCase& c = GetParam();
    // The limit of 102400 bytes exceeds every row, so detection sees the whole input.
    EXPECT_EQ(TUtility::CheckCharset(c.bytes, 102400), c.detected);
    EXPECT_EQ(TUtility::ToUnicode(c.bytes), c.text);
    TMemoryStream stream(c.bytes);
    EXPECT_EQ(TUtility::ToUnicode(stream), c.text);
    // Decoding from a stream consumes it to the end.
    EXPECT_EQ(stream.GetPosition(), static_cast<std::int64_t>(c.bytes.size()));
    // There is no code page to encode to when detection was undecided.
    if (c.detected != cpUndetermined) {
        EXPECT_EQ(TUtility::UnicodeToAnsi(c.text, c.detected), c.encoded);
    }
}

// The row name becomes part of the test name, so it must be unique and consist of letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Common, StringUtilityDecode, ::testing::ValuesIn(kDecodeCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(StringUtilityTest, ByteOrderMarksOnDecoding)
{
    // A mark is dropped only if it belongs to the code page asked for. Under 932 the bytes EF BB
    // BF are data and read as U+FFFD, ｻ, ｿ; under 1200 the big-endian mark FE FF reads as U+FFFE
    // and the following 00 41 as U+4100. An unknown code page yields empty text and no exception.
    // The "A" stands in a literal of its own because it is a hex digit and would otherwise extend
    // the escape before it.
    const struct
    {
        const char* name;
        std::string bytes;
        TCodePageNumber codePage;
        std::u16string text;
    } cases[] = {
        {"utf8_mark_dropped_for_65001",
         "\xEF\xBB\xBF"
         "A",
         65001, u"A"},
        {"utf8_mark_is_data_for_932",
         "\xEF\xBB\xBF"
         "A",
         932, u"\uFFFDｻｿA"},
        {"utf16le_mark_dropped", "\xFF\xFE\x41\x00"s, 1200, u"A"},
        {"utf16_mark_of_other_order_stays", "\xFE\xFF\x00\x41"s, 1200, u"\uFFFE\u4100"},
        {"utf16_odd_byte_dropped", "\x41\x00\x42"s, 1200, u"A"},
        {"utf16be_mark_dropped", "\xFE\xFF\x00\x41"s, 1201, u"A"},
        {"utf32le_mark_dropped", "\xFF\xFE\x00\x00\x41\x00\x00\x00"s, 12000, u"A"},
        {"utf32be_mark_dropped", "\x00\x00\xFE\xFF\x00\x00\x00\x41"s, 12001, u"A"},
        {"unknown_code_page", "abc", 12345, u""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(TUtility::ToUnicode(c.bytes, c.codePage), c.text);
    }
}

TEST_F(StringUtilityTest, UndeterminedWidensEveryByte)
{
    std::string bytes;
    std::u16string text;
    // Covers all 256 byte values, NUL included: byte 0xE8 becomes U+00E8, and UniToRaw turns it
    // back.
    for (int b = 0; b < 256; ++b) {
        bytes += static_cast<char>(b);
        text += static_cast<char16_t>(b);
    }
    EXPECT_EQ(TUtility::ToUnicode(bytes, cpUndetermined), text);
    EXPECT_EQ(TUtility::UniToRaw(text), bytes);
}

TEST_F(StringUtilityTest, WaveDashOfEachCodePage)
{
    // A1 C1 in EUC, 21 41 in JIS and U+301C in UTF-8 all arrive as U+FF5E, so later code meets a
    // single form of the character.
    EXPECT_EQ(TUtility::ToUnicode("\xA1\xC1", 20932), u"\uFF5E");
    EXPECT_EQ(TUtility::ToUnicode("\x1B$B!A\x1B(B", 50220), u"\uFF5E");
    EXPECT_EQ(TUtility::ToUnicode("\xE3\x80\x9C", 65001), u"\uFF5E");
    EXPECT_EQ(TUtility::UnicodeToAnsi(u"\uFF5E", 20932), "\xA1\xC1");
    EXPECT_EQ(TUtility::UnicodeToAnsi(u"\uFF5E", 932), "\x81\x60");
    // UTF-8 output keeps U+FF5E and does not return to the E3 80 9C that was read above.
    EXPECT_EQ(TUtility::UnicodeToAnsi(u"\uFF5E", 65001), "\xEF\xBD\x9E");
}

TEST_F(StringUtilityTest, EncodingTargets)
{
    const std::u16string text = u"表～−";
    // 51932 and 20932 must give the same bytes.
    EXPECT_EQ(TUtility::UnicodeToAnsi(text, 51932), TUtility::UnicodeToAnsi(text, 20932));
    EXPECT_EQ(TUtility::UnicodeToAnsi(u"表A", 1200), "\x68\x88\x41\x00"s);
    EXPECT_EQ(TUtility::UnicodeToAnsi(u"表A", 1201), "\x88\x68\x00\x41"s);
    // code page 0 is Shift_JIS without the fix: the en dash has no byte there
    EXPECT_EQ(TUtility::UnicodeToAnsi(u"表\u2013", 0), "\x95\x5C?");
    EXPECT_EQ(TUtility::UnicodeToAnsi(u"\u2212", 932), "\x81\x7C");
    // Unlike code page 0 above, 932 goes through the output fix, which turns the en dash into a
    // plain hyphen before encoding.
    EXPECT_EQ(TUtility::UnicodeToAnsi(u"\u2013", 932), "-");
    // U+20B9F is first replaced by U+53F1, which has the bytes 8E B6 in this code page.
    EXPECT_EQ(TUtility::UnicodeToAnsi(u"\U00020B9F", 932), "\x8E\xB6");
    // An unknown target gives an empty string and raises nothing.
    EXPECT_EQ(TUtility::UnicodeToAnsi(u"表", 12345), "");
    // U+20B9F less 0x10000 is 0x10B9F; its upper ten bits give D842 and its lower ten DF9F. Each
    // unit is then written low byte first here, and high byte first in the next check.
    EXPECT_EQ(TUtility::UnicodeToUTF16LE(u"\U00020B9F"), "\x42\xD8\x9F\xDF"s);
    EXPECT_EQ(TUtility::UnicodeToUTF16BE(u"\U00020B9F"), "\xD8\x42\xDF\x9F"s);
}

TEST(StringUtilityMappingFix, InputFixByCodePage)
{
    // The two strings correspond position by position: U+00A2 becomes U+FFE0, and so on to U+301C,
    // which becomes U+FF5E.
    const std::u16string from = u"\u00A2\u00A3\u00AC\u2014\u2016\u203E\u2212\u301C";
    const std::u16string fixed = u"\uFFE0\uFFE1\uFFE2\u2015\u2225\uFFE3\uFF0D\uFF5E";
    for (const TCodePageNumber codePage : {1200, 1201, 20932, 50220, 50221, 50222, 51932, 65001}) {
        SCOPED_TRACE(codePage);
        EXPECT_EQ(TUtility::MappingFixIn(from, codePage), fixed);
    }
    // For these code pages the text has to come back untouched; 932 is among them, although it
    // does have an output fix.
    for (const TCodePageNumber codePage : {932, 0, 1252, 65000, 12000}) {
        SCOPED_TRACE(codePage);
        EXPECT_EQ(TUtility::MappingFixIn(from, codePage), from);
    }
}

TEST(StringUtilityMappingFix, OutputFixByCodePage)
{
    // Reads position by position against the two results below. The last character, U+20B9F, takes
    // two units here and one in the results, so 19 units become 18.
    const std::u16string from = u"\u2011\u2012\u2013\u2014\u203E\u2212\uFE58\uFE63\u2225\uFF0D\uFF5E\uFFE0\uFFE1\uFFE2"
                                u"\u525D\u5861\u9830\U00020B9F";
    const std::u16string cp932 = u"---\u2015\uFFE3\uFF0D\uFF0D\uFF0D\u2225\uFF0D\uFF5E\uFFE0\uFFE1\uFFE2"
                                 u"\u5265\u586B\u982C\u53F1";
    // Differs from the 932 result where the JIS code pages use other Unicode values: minus U+2212,
    // parallel U+2016, wave dash U+301C, and the cent, pound and not signs U+00A2, U+00A3 and
    // U+00AC.
    const std::u16string jis = u"---\u2015\uFFE3\u2212\u2212\u2212\u2016\u2212\u301C\u00A2\u00A3\u00AC"
                               u"\u5265\u586B\u982C\u53F1";
    EXPECT_EQ(TUtility::MappingFixOut(from, 932), cp932);
    for (const TCodePageNumber codePage : {20932, 50220, 50221, 50222, 51932}) {
        SCOPED_TRACE(codePage);
        EXPECT_EQ(TUtility::MappingFixOut(from, codePage), jis);
    }
    for (const TCodePageNumber codePage : {65001, 0, 1200}) {
        SCOPED_TRACE(codePage);
        EXPECT_EQ(TUtility::MappingFixOut(from, codePage), from);
    }
}

TEST(StringUtilityMappingFix, LoneSurrogateDoesNotSurviveTheJisX0213Step)
{
    // Both halves of a surrogate pair are tried without their partner, and both vanish. The
    // literal is split before "b" because that is a hex digit and would be read into the escape.
    EXPECT_EQ(TUtility::MappingFixOut(u"a\xD800"
                                      u"b\xDC00",
                                      932),
              u"ab");
    // With no output fix for 65001 the lone surrogate passes through unchanged.
    EXPECT_EQ(TUtility::MappingFixOut(u"a\xD800", 65001), u"a\xD800");
}

TEST(StringUtilityDetection, WrappersAndTheirLimits)
{
    // Pure ASCII bytes holding a UTF-7 sequence: CheckCharset leaves them undetermined, while
    // CheckEncoding reports 65000.
    const std::string utf7 = "Hi +MEIwRA- there";
    EXPECT_EQ(TUtility::CheckCharset(utf7, 102400), cpUndetermined);
    EXPECT_EQ(TUtility::CheckEncoding(utf7, 102400), 65000);
    // The only telling bytes sit at offsets 30 and 31. A limit of 30 stops just before them, 32
    // just includes them.
    const std::string late = std::string(30, 'a') + "\x82\xA0";
    EXPECT_EQ(TUtility::CheckCharset(late, 30), cpUndetermined);
    EXPECT_EQ(TUtility::CheckCharset(late, 32), 932);
    // A negative limit does not mean "no limit"; nothing is detected.
    EXPECT_EQ(TUtility::CheckCharset(late, -5), cpUndetermined);
    EXPECT_EQ(TUtility::CheckEncoding(late, 10), cpUndetermined);

    TMemoryStream stream(late);
    EXPECT_EQ(TUtility::CheckCharset(stream, 30), cpUndetermined);
    // The stream is left where reading stopped: at the limit of 30 here, and at the end of the 32
    // bytes after the next check.
    EXPECT_EQ(stream.GetPosition(), 30);
    EXPECT_EQ(TUtility::CheckEncoding(stream, 102400), 932);
    EXPECT_EQ(stream.GetPosition(), 32);
    TMemoryStream utf7Stream(utf7);
    // The stream form does not report UTF-7, although the string form gives 65000 for the same
    // text.
    EXPECT_EQ(TUtility::CheckEncoding(utf7Stream, 102400), cpUndetermined);
}

TEST(StringUtilityDetection, EncodingToCodePage)
{
    // Indexes 5 and 6 share 65001, and values outside 0 to 9 give cpUndetermined.
    const std::pair<std::int32_t, TCodePageNumber> cases[] = {
        {0, 932},   {1, 20932}, {2, 50220},           {3, 1200},
        {4, 1201},  {5, 65001}, {6, 65001},           {7, 12000},
        {8, 12001}, {9, 65000}, {-1, cpUndetermined}, {42, cpUndetermined},
    };
    for (const auto& [index, codePage] : cases) {
        SCOPED_TRACE(index);
        EXPECT_EQ(TUtility::EncodingToCodePage(index), codePage);
    }
}

TEST(StringUtilityBom, MarksOfBothForms)
{
    const struct
    {
        std::string bytes;
        bool utf8;
        bool utf16le;
        bool utf16be;
        // 0 stands for no mark found. FF FE 00 00 counts as 1200 although UTF-32LE begins with the
        // same four bytes.
        TCodePageNumber fileBom;
    } cases[] = {
        {"\xEF\xBB", false, false, false, 0},
        {"\xEF\xBB\xBF", true, false, false, 65001},
        {"\xEF\xBB\xBF"
         "abc",
         true, false, false, 65001},
        {"\xFF\xFE\x00\x00"s, false, true, false, 1200},
        {"\xFE\xFF", false, false, true, 1201},
        {"\xFF", false, false, false, 0},
        {"", false, false, false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.bytes));
        // The limit of 100 is longer than every row, so the array form sees the same bytes as the
        // string form.
        const std::vector<std::uint8_t> bytes = TUtility::RawByteStringToBytes(c.bytes, 100);
        EXPECT_EQ(TUtility::HasUtf8Bom(c.bytes), c.utf8);
        EXPECT_EQ(TUtility::HasUtf8Bom(bytes), c.utf8);
        EXPECT_EQ(TUtility::HasUtf16LEBom(c.bytes), c.utf16le);
        EXPECT_EQ(TUtility::HasUtf16LEBom(bytes), c.utf16le);
        EXPECT_EQ(TUtility::HasUtf16BEBom(c.bytes), c.utf16be);
        EXPECT_EQ(TUtility::HasUtf16BEBom(bytes), c.utf16be);
        EXPECT_EQ(TUtility::CheckFileBom(c.bytes), c.fileBom);
    }
    EXPECT_EQ(TUtility::GetPreamble(65001), "\xEF\xBB\xBF");
    // Unlike decoding, asking for the mark of an unknown code page raises.
    EXPECT_THROW(TUtility::GetPreamble(12345), EEncodingError);
}

TEST(StringUtilityBytes, ArraysAndStreams)
{
    // Only the low byte of each unit survives: U+3042 becomes 42, the letter B.
    EXPECT_EQ(TUtility::UniToRaw(u"A\u3042"), "\x41\x42");
    EXPECT_EQ(TUtility::RawByteStringToBytes("abc", 2), (std::vector<std::uint8_t>{'a', 'b'}));
    // A count beyond the end is cut to the length of the string, and the negative count below
    // gives an empty array.
    EXPECT_EQ(TUtility::RawByteStringToBytes("abc", 9), (std::vector<std::uint8_t>{'a', 'b', 'c'}));
    EXPECT_TRUE(TUtility::RawByteStringToBytes("abc", -1).empty());
    EXPECT_EQ(TUtility::BytesToRawByteString({0x00, 0xFF, 0x41}), "\x00\xFF\x41"s);

    TMemoryStream stream("\x82\xA0xyz");
    // Starting at the end, and at offset 3 further down, shows that both functions return the
    // whole content whatever the position was.
    stream.SetPosition(stream.GetSize());
    EXPECT_EQ(TUtility::StreamToRawByteString(stream), "\x82\xA0xyz");
    EXPECT_EQ(stream.GetPosition(), 5);
    stream.SetPosition(3);
    EXPECT_EQ(TUtility::ReadByteFromStream(stream), "\x82\xA0xyz");
    EXPECT_EQ(stream.GetPosition(), 5);
}

namespace {
// Delivers fewer bytes than its size promises.
class TShortStream : public TMemoryStream
{
public:
    using TMemoryStream::TMemoryStream;
    // Claims two bytes more than the stream can deliver.
    std::int64_t GetSize() override { return TMemoryStream::GetSize() + 2; }
};
} // namespace

TEST(StringUtilityBytes, ShortStreamLeavesZerosAndRaisesNothing)
{
    TShortStream stream("abc");
    // The result is sized by the claimed 3 + 2 bytes, and the two that never arrive stay zero.
    EXPECT_EQ(TUtility::ReadByteFromStream(stream), "abc\0\0"s);
}

TEST_F(StringUtilityTest, ConvertToFullWidth)
{
    // A half-width letter and its sound mark join into one character, ｶﾞ to ガ. ｱ has no voiced
    // form, so the marks after it are kept as ゛.
    const struct
    {
        const char* name;
        std::u16string text;
        std::u16string fullWidth;
    } cases[] = {
        {"ascii", u"Ab 1/\\~\"", u"Ａｂ　１／＼～＂"},
        {"katakana", u"ｱｲｳｰ｡｢｣", u"アイウー。「」"},
        {"sound_marks_joined", u"ｶﾞｷﾞﾊﾟｳﾞﾎﾟﾝ", u"ガギパヴポン"},
        {"sound_mark_alone", u"ｱﾞﾞ", u"ア゛゛"},
        {"symbols", u"¥¢£¬", u"￥￠￡￢"},
        {"wide_and_controls_kept", u"表ア\t\r\n", u"表ア\t\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(TUtility::Convert(c.text, LCMAP_FULLWIDTH), c.fullWidth);
    }
    // Without the full-width flag the text is returned as it is.
    EXPECT_EQ(TUtility::Convert(u"ab ｱ", 0), u"ab ｱ");
}

TEST_F(StringUtilityTest, ToIEConvThroughTheConverter)
{
    // With equal source and target code pages the bytes come back unchanged.
    EXPECT_EQ(TUtility::ToIEConv("\xFF\x00"s, 932, 932), "\xFF\x00"s);
    EXPECT_EQ(TUtility::ToIEConv("\x95\x5C", 932, 65001), "\xE8\xA1\xA8");
    // The UTF-8 mark is dropped and does not reach the target.
    EXPECT_EQ(TUtility::ToIEConv("\xEF\xBB\xBF\xE8\xA1\xA8", 65001, 20932), "\xC9\xBD");
    EXPECT_EQ(TUtility::ToIEConv("\xC9\xBD", 20932, 50220), "\x1B$BI=\x1B(B");
    try {
        TUtility::ToIEConv("abc", 932, 12345);
        // ADD_FAILURE does not leave the function as FAIL would, so the second case below is still
        // checked.
        ADD_FAILURE() << "no exception";
    } catch (const Exception& error) {
        EXPECT_EQ(error.Message(), u"IEコンポーネントの初期化に失敗しました。(2)");
    }
    try {
        // Empty input is an error here and not an empty result.
        TUtility::ToIEConv("", 932, 65001);
        ADD_FAILURE() << "no exception";
    } catch (const Exception& error) {
        EXPECT_EQ(error.Message(), u"IEコンポーネントによる変換に失敗しました。");
    }
}

namespace {
// Lines that end inside a character, open a shift state, begin with a byte-order mark or hold line-feed-like
// bytes, and random bytes around them.
std::vector<std::vector<std::string>> DamagedLineSets()
{
    // Each piece is tried as a whole line and as a building block of the random lines. The "1"
    // after \x0E is a separate literal because it would otherwise count as a hex digit of the
    // escape.
    const std::vector<std::string> pieces = {"\x1B$BI=",
                                             "\x1B(I1",
                                             "\x0E"
                                             "1",
                                             "\x95",
                                             "\x8F\xA1",
                                             "\xE3\x81",
                                             "\xEF\xBB\xBF",
                                             "\xFF\xFE",
                                             "\x1B",
                                             "\x1B$",
                                             "\x00"s,
                                             "\x0D",
                                             "abc",
                                             "\x82\xA0",
                                             "\xA4\xA2"};
    // Starts with the edge cases: no lines, one empty line, two empty lines, and all the pieces as
    // successive lines.
    std::vector<std::vector<std::string>> sets = {{}, {""}, {"", ""}, pieces};
    // The fixed seed gives the same sets on every run, so a failure can be repeated.
    std::uint32_t seed = 22;
    // A linear congruential step that wraps modulo 2^32. The comma operator stores the new seed
    // first and then returns its bits 16 to 30, a number from 0 to 32767.
    const auto next = [&seed] { return seed = seed * 1103515245 + 12345, (seed >> 16) & 0x7FFF; };
    for (int n = 0; n < 300; ++n) {
        // Zero to five lines of zero to five parts each, where a part is one of the pieces or a
        // single random byte.
        std::vector<std::string> lines(next() % 6);
        for (std::string& line : lines) {
            for (std::uint32_t k = next() % 6; k > 0; --k)
                line += next() % 2 ? pieces[next() % pieces.size()] : std::string(1, static_cast<char>(next() % 256));
        }
        sets.push_back(std::move(lines));
    }
    return sets;
}
} // namespace

// A body converted whole must read exactly as its lines converted one by one, whatever the code page.
TEST_F(StringUtilityTest, LinesReadAsEachLineAlone)
{
    const auto sets = DamagedLineSets();
    // State must not leak across a line end: after "\x1B$BI=", which leaves the two-byte mode
    // open, a following "abc" still has to read as "abc".
    for (const TCodePageNumber codePage :
         {932, 20932, 51932, 50220, 50221, 50222, 65001, 1200, 1201, 12000, 65000, 28591, 1252, 50225, 54936, 437}) {
        SCOPED_TRACE(codePage);
        for (const auto& lines : sets) {
            std::vector<std::u16string> expected;
            for (const std::string& line : lines)
                expected.push_back(TUtility::ToUnicode(line, codePage));
            // Stops at the first difference, so the trace names the code page that failed.
            ASSERT_EQ(TUtility::ToUnicodeLines(lines, codePage), expected);
        }
    }
}

// The fix and the line ends are found many units at a time: the characters at either edge of the fixed
// range, at every place of a long line, read as in a line alone.
TEST_F(StringUtilityTest, LongLinesFixedAsEachLineAlone)
{
    // U+00A1 lies just below the fixed range and U+301D just above it; U+00A2 and U+301C are its
    // first and last characters. The others lie inside or well beyond it.
    const std::string edges[] = {"\xC2\xA1",     "\xC2\xA2",     "\xC2\xAC",     "\xE2\x88\x92",
                                 "\xE3\x80\x9C", "\xE3\x80\x9D", "\xE3\x81\x82", "\xEF\xBD\x9E"};
    for (const std::string& edge : edges) {
        // Shifts the character through offsets 0 to 19, so that it meets every position inside and
        // across a block of units.
        for (std::size_t before = 0; before < 20; ++before) {
            SCOPED_TRACE(testing::Message() << before << " " << edge);
            // Puts the character in the middle of a line, alone on a line, and doubled at the
            // start and single at the end of one.
            const std::vector<std::string> lines = {std::string(before, 'a') + edge + std::string(9, 'b'), edge,
                                                    edge + edge + std::string(before, 'c') + edge};
            std::vector<std::u16string> expected;
            for (const std::string& line : lines)
                expected.push_back(TUtility::ToUnicode(line, 65001));
            ASSERT_EQ(TUtility::ToUnicodeLines(lines, 65001), expected);
        }
    }
}
