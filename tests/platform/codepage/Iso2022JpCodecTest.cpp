/*
 * Runs TIso2022JpCodec by itself, with tables of byte strings and loops over the whole two-byte
 * code range. Decode takes no code page, while Encode is told whether to write 50220, 50221 or
 * 50222, which differ in how half-width katakana go out. Decoding accepts more forms than encoding
 * writes, so only some rows are checked in both directions. For damaged input the tests ask for
 * stable output, not for the original bytes.
 */
#include "platform/codepage/Iso2022JpCodec.h"

#include "platform/codepage/CodePageConverter.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

namespace {
class TIso2022JpCodecTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!TCodePageConverter::IsKnownCodePage(932)) {
            GTEST_SKIP() << "the iconv library lacks CP932, from which the JIS tables are built";
        }
    }
};

struct TCodecCase
{
    const char* name;
    std::string bytes;
    std::u16string text;
};

// Text as Windows mailers write it: every case also comes out of the 50220 encoder byte for byte.
const TCodecCase kRoundTrips[] = {
    {"ascii_only", "Order 123", u"Order 123"},
    {"kanji_and_kana", "\x1B$BI=%=\x1B(B", u"表ソ"},
    {"wave_dash", "\x1B$B!A\x1B(B", u"～"},
    {"nec_row13", "\x1B$B-!-j-5-@\x1B(B", u"①㈱Ⅰ㍉"},
    {"nec_selected_ibm_rows", "\x1B$B|b|q\x1B(B", u"髙ⅰ"},
    {"mixed_lines", "a\x1B$B$\"\x1B(B\r\nb\x1B$B$$\x1B(B", u"aあ\r\nbい"},
};

// These forms are read but would be written differently, so there is no way back to check. Between
// the shift bytes 0E and 0F a code stands for the katakana 0x80 above it: 31 is B1, ｱ, and 5F is
// DF, ﾟ. A damaged pair gives one U+FFFD, while an escape that is not recognised stays in the text
// as it came.
const TCodecCase kDecodeOnly[] = {
    {"jis_roman_as_ascii", "\x1B(J\\~", u"\\~"},
    {"old_kanji_escape", "\x1B$@I=\x1B(B", u"表"},
    {"announcer_ignored", "\x1B&@\x1B$BI=\x1B(B", u"表"},
    {"katakana_escape", "\x1B(I1\x1E\x1B(B", u"ｱ\x1E"},
    {"shift_out_in",
     "a\x0E"
     "1_\x0F"
     "b",
     u"aｱﾟb"},
    {"eight_bit_katakana", "\xB1\xDF", u"ｱﾟ"},
    {"jis_x0212", "\x1B$(D\"7\x1B(B", u"～"},
    {"line_end_returns_to_ascii", "\x1B$BI=\nab", u"表\nab"},
    {"shift_ends_at_line_end",
     "\x0E"
     "1\n1",
     u"ｱ\n1"},
    {"blank_in_two_byte_mode", "\x1B$BI= I=\x1B(B", u"表 表"},
    {"ascii_controls_delete_and_eight_bit",
     "a\tb\x7F\x01\x1F~\x80"
     "c",
     u"a\tb\x7F\x01\x1F~\uFFFDc"},
    // damaged input
    {"lead_cut_by_end", "\x1B$BI=I", u"表\uFFFD"},
    {"lead_before_control",
     "\x1B$BI\x0D"
     "a",
     u"\uFFFD\ra"},
    {"pair_without_character", "\x1B$B)!\x1B(B", u"\uFFFD"},
    {"stray_escape_kept",
     "a\x1B"
     "b",
     u"a\x1B"
     "b"},
    {"unknown_escape_kept", "\x1B$A0!", u"\x1B$A0!"},
    {"escape_cut_by_end", "a\x1B$", u"a\x1B$"},
    {"other_eight_bit_bytes", "\x80\xE0\xFF", u"\uFFFD\uFFFD\uFFFD"},
    {"katakana_out_of_range", "\x1B(I`\x1B(B", u"\uFFFD"},
    {"empty", "", u""},
};

struct TEncodeCase
{
    const char* name;
    TCodePageNumber codePage;
    std::u16string text;
    std::string bytes;
};

// 50220 widens katakana and joins a voiced mark where a joined character exists: ｶﾞ becomes one
// code, but ｱﾞ stays two. 50221 switches with an escape and 50222 with shift bytes. Output ends in
// ASCII mode in each case, and a '?' is written in ASCII mode too, which forces a switch out of
// kanji and back. Escape and shift characters in the text itself become '?', as they would
// otherwise change the mode for the reader.
const TEncodeCase kEncodings[] = {
    {"half_width_to_full_width", 50220, u"ｱｲ", "\x1B$B%\"%$\x1B(B"},
    {"voiced_mark_joined", 50220, u"ｶﾞﾊﾟｳﾞｱﾞ", "\x1B$B%,%Q%t%\"!+\x1B(B"},
    {"katakana_escape", 50221, u"aｱｲb", "a\x1B(I12\x1B(Bb"},
    {"katakana_then_kanji", 50221, u"ｱ表", "\x1B(I1\x1B$BI=\x1B(B"},
    {"shift_out_in", 50222, u"aｱｲb",
     "a\x0E"
     "12\x0F"
     "b"},
    {"shift_after_kanji", 50222, u"表ｱ",
     "\x1B$BI=\x1B(B\x0E"
     "1\x0F"},
    {"shift_at_end_closed", 50222, u"ｱ",
     "\x0E"
     "1\x0F"},
    {"jis_standard_forms", 50220, u"\u301C\u2212\u00A2\u2016", "\x1B$B!A!]!q!B\x1B(B"},
    {"not_in_jis", 50220, u"a가\U00020B9F\xD800", "a???"},
    {"question_mark_leaves_kanji_mode", 50220, u"表가表", "\x1B$BI=\x1B(B?\x1B$BI=\x1B(B"},
    {"user_defined_area", 50220, u"\uE000", "?"},
    {"escape_in_the_text_switches_nothing", 50220, u"\x1B$B", "?$B"},
    {"shift_bytes_in_the_text_switch_nothing", 50222, u"\x0E\uFF71\x0F", "?\x0E\x31\x0F?"},
};
} // namespace

TEST_F(TIso2022JpCodecTest, DecodesAndEncodesWindowsText)
{
    for (const auto& c : kRoundTrips) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(TIso2022JpCodec::Decode(c.bytes), c.text);
        EXPECT_EQ(TIso2022JpCodec::Encode(c.text, 50220), c.bytes);
    }
}

TEST_F(TIso2022JpCodecTest, DecodesEscapesShiftsAndDamage)
{
    for (const auto& c : kDecodeOnly) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(TIso2022JpCodec::Decode(c.bytes), c.text);
    }
}

TEST_F(TIso2022JpCodecTest, EncodesAsEachCodePageDoes)
{
    for (const auto& c : kEncodings) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(TIso2022JpCodec::Encode(c.text, c.codePage), c.bytes);
    }
}

// found by the fuzzer: an unknown escape stays in the decoded text, and written out raw it became a switch
TEST_F(TIso2022JpCodecTest, UnknownEscapeEncodesToBytesThatReadTheSame)
{
    // Binary mode keeps control bytes and line ends as they are in the file.
    std::ifstream file(TOVREN_FIXTURES "/codepage/iso2022jp-unknown-escape.bin", std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(file)), {});
    // A file that could not be opened reads as no bytes, and the comparison below would then pass
    // without testing anything.
    ASSERT_FALSE(bytes.empty());
    for (const TCodePageNumber codePage : {50220, 50221, 50222}) {
        SCOPED_TRACE(codePage);
        const std::string encoded = TIso2022JpCodec::Encode(TIso2022JpCodec::Decode(bytes), codePage);
        // The first encoding may change the text, for instance an escape into '?', so it is not
        // compared with the file. Its output must then be stable: decoded and encoded again, it
        // gives the same bytes.
        EXPECT_EQ(TIso2022JpCodec::Encode(TIso2022JpCodec::Decode(encoded), codePage), encoded);
    }
}

TEST_F(TIso2022JpCodecTest, EveryTwoByteCodeDecodesWithoutLoss)
{
    // all 94 x 94 codes of both two-byte sets, then every byte value after a two-byte escape
    for (const std::string escape : {"\x1B$B", "\x1B$(D"}) {
        std::string bytes = escape;
        for (int first = 0x21; first <= 0x7E; ++first) {
            for (int second = 0x21; second <= 0x7E; ++second) {
                bytes += static_cast<char>(first);
                bytes += static_cast<char>(second);
            }
        }
        // Each pair gives exactly one UTF-16 unit, with U+FFFD for a code that has no character,
        // so the count shows that no pair was dropped or split.
        EXPECT_EQ(TIso2022JpCodec::Decode(bytes).size(), 94u * 94u);
        std::string all = escape;
        // Byte values in rising order also run through the controls, the shift bytes and the
        // escape itself while in two-byte mode. Only the presence of output is checked.
        for (int byte = 0; byte < 256; ++byte) {
            all += static_cast<char>(byte);
        }
        EXPECT_FALSE(TIso2022JpCodec::Decode(all).empty());
    }
}

TEST_F(TIso2022JpCodecTest, EveryDecodedJisCharacterEncodesBack)
{
    for (int first = 0x21; first <= 0x7E; ++first) {
        for (int second = 0x21; second <= 0x7E; ++second) {
            const std::string bytes = std::string("\x1B$B") + static_cast<char>(first) + static_cast<char>(second);
            const std::u16string text = TIso2022JpCodec::Decode(bytes);
            // Must hold before text[0] is read.
            ASSERT_EQ(text.size(), 1u);
            // Codes without a character have nothing to encode back.
            if (text[0] == 0xFFFD) {
                continue;
            }
            const std::string back = TIso2022JpCodec::Encode(text, 50220);
            SCOPED_TRACE(testing::Message() << std::hex << first << ' ' << second);
            // a character CP932 holds twice goes out under the code CP932 itself writes
            EXPECT_EQ(TIso2022JpCodec::Decode(back), text);
        }
    }
}
