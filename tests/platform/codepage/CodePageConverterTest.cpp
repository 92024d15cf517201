/*
 * Runs TCodePageConverter between code page bytes and UTF-16 in both directions, first against
 * tables of known pairs, then with damaged bytes, characters the target lacks, large input,
 * parallel threads and random data. The fixture skips its tests when iconv has no CP932. The last
 * two tests take their expected values from a second route: the system's iconv, character by
 * character, and the UTF-16 conversion for text that goes straight from UTF-8 to CP932. Tables are
 * walked under SCOPED_TRACE, so a failure names its row.
 */
#include "platform/codepage/CodePageConverter.h"

#include "platform/codepage/Iso2022JpCodec.h"

#include <gtest/gtest.h>
#include <iconv.h>

#include <bit>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace {
// A row must hold in both directions, so its bytes have to be exactly the form the encoder writes.
// Input that is merely tolerated when decoding belongs in the replacement table further down.
struct TRoundTripCase
{
    const char* name;
    TCodePageNumber codePage;
    // UTF-16 and UTF-32 rows pass an explicit length, because a plain literal would end at its
    // first zero byte.
    std::string bytes;
    std::u16string text;
};

// The trail byte of 表 in CP932 is 0x5C, the ASCII backslash, so a converter that looked at single
// bytes would split it. Half-width ｱ is the single byte B1 in CP932 but needs the prefix 8E in
// EUC. Code page 0 is expected to behave as 932. Literals are broken after a hex escape where the
// next character is a hex digit: "\xBF" "A" written as one would read as \xBFA.
const TRoundTripCase kRoundTrips[] = {
    {"shift_jis", 932, "\x95\x5C\x83\x5C\x81\x60\x87\x40\xB1", u"表ソ～①ｱ"},
    {"shift_jis_ibm_extension", 932, "\xFA\x40\xFB\xFC", u"ⅰ髙"},
    {"ansi_is_shift_jis", 0, "\x95\x5C", u"表"},
    {"euc_jp", 20932, "\xC9\xBD\xA5\xBD\xA1\xC1\xAD\xA1\x8E\xB1", u"表ソ～①ｱ"},
    {"euc_jp_web_number", 51932, "\xC9\xBD\xA5\xBD", u"表ソ"},
    {"utf8", 65001, "\xE8\xA1\xA8\xF0\xA0\xAE\x9F", u"表\U00020B9F"},
    {"utf8_mark_is_data", 65001,
     "\xEF\xBB\xBF"
     "A",
     u"\uFEFFA"},
    {"utf7", 65000, "A+MEIwRA-", u"Aあい"},
    {"utf16le", 1200, std::string("\x42\x30\x41\x00", 4), u"あA"},
    {"utf16be", 1201, std::string("\x30\x42\x00\x41", 4), u"あA"},
    {"utf32le", 12000, std::string("\x9F\x0B\x02\x00", 4), u"\U00020B9F"},
    {"utf32be", 12001, std::string("\x00\x00\x30\x42", 4), u"あ"},
    {"ascii", 20127, "Az~", u"Az~"},
    {"ibm437", 437, "\x82\xE1", u"éß"},
    {"latin1", 28591, "\xE9\xFF", u"éÿ"},
    {"latin9", 28605, "\xA4", u"€"},
    {"windows1252", 1252, "\x80\x93", u"€“"},
    {"windows1251", 1251, "\xC0", u"А"},
    {"koi8r", 20866, "\xE1", u"А"},
    {"euc_kr", 51949, "\xB0\xA1", u"가"},
    {"gb2312", 936, "\xD6\xD0", u"中"},
    {"big5", 950, "\xA4\xA4", u"中"},
    {"iso2022jp", 50220, "\x1B$B-!\x1B(B", u"①"},
};

class TCodePageConverterTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Skipping in SetUp keeps the test body from running at all, so the tests below need no
        // check of their own.
        if (!TCodePageConverter::IsKnownCodePage(932)) {
            GTEST_SKIP() << "the iconv library lacks CP932";
        }
    }
};
} // namespace

TEST_F(TCodePageConverterTest, DecodesAndEncodesEachCodePage)
{
    for (const auto& c : kRoundTrips) {
        SCOPED_TRACE(c.name);
        // An ASSERT leaves the whole test, not just this row, so the rows after an unknown code
        // page are not tried.
        ASSERT_TRUE(TCodePageConverter::IsKnownCodePage(c.codePage));
        EXPECT_EQ(TCodePageConverter::AnsiToUTF16(c.bytes, c.codePage), c.text);
        EXPECT_EQ(TCodePageConverter::UTF16ToAnsi(c.text, c.codePage), c.bytes);
    }
}

// An unknown number gives an empty result both ways, which looks the same as converting empty
// input. Only IsKnownCodePage tells the two apart.
TEST_F(TCodePageConverterTest, UnknownCodePageGivesEmptyResults)
{
    for (const TCodePageNumber codePage : {1, 42, 12345, 0xFFFF}) {
        SCOPED_TRACE(codePage);
        EXPECT_FALSE(TCodePageConverter::IsKnownCodePage(codePage));
        EXPECT_EQ(TCodePageConverter::AnsiToUTF16("abc", codePage), u"");
        EXPECT_EQ(TCodePageConverter::UTF16ToAnsi(u"abc", codePage), "");
    }
}

// Decoding goes on right after the rejected byte, so a good byte behind a bad lead is kept: 82 20
// gives U+FFFD and a blank, and the undefined pair 85 40 gives U+FFFD and '@'.
TEST_F(TCodePageConverterTest, RejectedBytesBecomeReplacementAndTheRestSurvives)
{
    // In the byte-oriented code pages each rejected byte gives its own mark: E8 A1 before an 'A'
    // becomes two. UTF-32 counts by unit, so four bad bytes or a cut tail give one. UTF-16 differs
    // twice: an odd last byte vanishes without a mark, and a lone surrogate passes through
    // unchanged.
    const struct
    {
        const char* name;
        TCodePageNumber codePage;
        std::string bytes;
        std::u16string text;
    } cases[] = {
        {"sjis_bad_trail", 932,
         "\x82\x20"
         "ab",
         u"\uFFFD ab"},
        {"sjis_undefined_pair", 932, "\x85\x40\x95\x5C", u"\uFFFD@表"},
        {"sjis_single_bytes_windows_leaves_unused", 932,
         "\x80\xA0\xFD"
         "x",
         u"\uFFFD\uFFFD\uFFFDx"},
        {"sjis_lead_at_end", 932, "a\x95", u"a\uFFFD"},
        {"utf8_truncated_middle", 65001,
         "\xE8\xA1"
         "A\xE8\xA1\xA8",
         u"\uFFFD\uFFFDA表"},
        {"utf8_truncated_end", 65001, "A\xE8\xA1", u"A\uFFFD\uFFFD"},
        {"utf8_stray_trail", 65001,
         "\x80\xBF"
         "z",
         u"\uFFFD\uFFFDz"},
        {"euc_bad_trail", 20932,
         "\xC9"
         "A\xC9\xBD",
         u"\uFFFDA表"},
        {"ascii_high_byte", 20127,
         "a\xE9"
         "b",
         u"a\uFFFDb"},
        {"utf32_bad_unit", 12000, std::string("\x00\x00\x11\x00\x41\x00\x00\x00", 8), u"\uFFFDA"},
        {"utf32_odd_tail", 12000, std::string("\x41\x00\x00\x00\x42", 5), u"A\uFFFD"},
        {"utf16_odd_byte_dropped", 1200, std::string("\x41\x00\x42", 3), u"A"},
        {"utf16_lone_surrogate_kept", 1200, std::string("\x00\xD8\x41\x00", 4),
         u"\xD800"
         u"A"},
        {"utf7_optional_direct_kept", 65000, "a~b", u"a~b"},
        {"utf7_high_byte", 65000,
         "a\xE9"
         "b",
         u"a\uFFFDb"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(TCodePageConverter::AnsiToUTF16(c.bytes, c.codePage), c.text);
    }
}

// One mark stands for one character, not for one UTF-16 unit: U+20B9F is the pair D842 DF9F and
// still gives a single '?'. A surrogate without its partner counts as a character of its own.
TEST_F(TCodePageConverterTest, CharactersACodePageCannotHoldBecomeQuestionMarks)
{
    const struct
    {
        const char* name;
        TCodePageNumber codePage;
        std::u16string text;
        // The mark is written in the target's own encoding, so in UTF-32 it takes four bytes, 3F
        // 00 00 00.
        std::string bytes;
    } cases[] = {
        {"hangul_in_sjis", 932, u"a가b", "a?b"},
        {"astral_in_sjis_one_mark", 932,
         u"\U00020B9F"
         u"表",
         "?\x95\x5C"},
        {"lone_high_surrogate", 932,
         u"a\xD800"
         u"b",
         "a?b"},
        {"lone_low_surrogate_at_end", 65001, u"a\xDC00", "a?"},
        {"kanji_in_latin1", 28591, u"é表", "\xE9?"},
        {"utf32_lone_surrogate", 12000, u"\xD800", std::string("?\0\0\0", 4)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(TCodePageConverter::UTF16ToAnsi(c.text, c.codePage), c.bytes);
    }
}

TEST_F(TCodePageConverterTest, LargeInputIsConvertedWhole)
{
    std::string bytes;
    std::u16string text;
    // Each round adds three bytes and two UTF-16 units. Three does not divide a power of two, so
    // if the input were cut into blocks of such a size, some cut would fall between 95 and 5C.
    for (int i = 0; i < 100000; ++i) {
        bytes += "\x95\x5C"
                 "a";
        text += u"表a";
    }
    EXPECT_EQ(TCodePageConverter::AnsiToUTF16(bytes, 932), text);
    EXPECT_EQ(TCodePageConverter::UTF16ToAnsi(text, 932), bytes);
    // UTF-8 output is longer than the first guess of the buffer
    EXPECT_EQ(TCodePageConverter::UTF16ToAnsi(text, 65001).size(), 400000u);
}

TEST_F(TCodePageConverterTest, ThreadsConvertAtTheSameTime)
{
    // Both code pages used below can hold each of these characters, so the round trip loses
    // nothing and a difference can only come from the threads disturbing each other.
    const std::u16string text = u"表ソ～①ｱ and more text";
    std::vector<std::thread> threads;
    // One slot for each thread, sized before the threads start, so they count without a lock and
    // the vector never moves under them.
    std::vector<int> failures(8);
    for (int t = 0; t < 8; ++t) {
        // The index is captured by value because the loop changes it while the threads run. The
        // rest is captured by reference and outlives them, as they are joined below.
        threads.emplace_back([&, t] {
            const TCodePageNumber codePage = t % 2 == 0 ? 932 : 20932;
            for (int i = 0; i < 500; ++i) {
                if (TCodePageConverter::AnsiToUTF16(TCodePageConverter::UTF16ToAnsi(text, codePage), codePage)
                    != text) {
                    ++failures[t];
                }
            }
        });
    }
    // The counts may be read only after the join, and destroying a thread that was not joined
    // would end the program.
    for (auto& thread : threads) {
        thread.join();
    }
    for (const int count : failures) {
        EXPECT_EQ(count, 0);
    }
}

TEST_F(TCodePageConverterTest, RandomBytesNeverBreakAnyCodePage)
{
    // The fixed seed gives the same bytes on each run of a build, so a failing round can be
    // repeated.
    std::mt19937 random(20240105);
    std::uniform_int_distribution<int> byte(0, 255);
    // escapes, shifts and line ends often enough to reach every state of the stateful code pages
    const std::string salt[] = {"\x1B$B", "\x1B(B", "\x1B(I", "\x1B$(D", "\x0E", "\x0F", "\r\n", "+", "-", "\x1B"};
    for (int round = 0; round < 200; ++round) {
        std::string bytes;
        for (int i = 0; i < 64; ++i) {
            // 40 of 256 values, about one draw in six, insert a whole salt string. The other draws
            // add one random byte, so a round has at least 64 bytes but no fixed length.
            bytes += byte(random) < 40 ? salt[byte(random) % std::size(salt)]
                                       : std::string(1, static_cast<char>(byte(random)));
        }
        for (const TCodePageNumber codePage :
             {932, 20932, 65001, 65000, 1200, 12000, 12001, 50220, 50225, 54936, 1252}) {
            const std::u16string text = TCodePageConverter::AnsiToUTF16(bytes, codePage);
            // Decoding may give at most one UTF-16 unit for each input byte, damaged or not.
            EXPECT_LE(text.size(), bytes.size());
            // The result is not compared, since damaged input need not survive a round trip. The
            // call only has to return.
            TCodePageConverter::UTF16ToAnsi(text, codePage);
        }
        // random text, lone surrogates included, into every code page that encodes by itself
        std::u16string text;
        // Two bytes make one unit, high byte first, and an odd last byte is left out. The casts to
        // unsigned char keep a byte of 0x80 or more from being sign-extended and filling the upper
        // bits.
        for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
            text += static_cast<char16_t>(static_cast<unsigned char>(bytes[i]) << 8
                                          | static_cast<unsigned char>(bytes[i + 1]));
        }
        for (const TCodePageNumber codePage : {932, 20932, 65000, 50220, 50221, 50222, 50225}) {
            // The text has at least 32 units, and characters that cannot be encoded still leave a
            // mark, so an empty result would mean lost output.
            EXPECT_FALSE(TCodePageConverter::UTF16ToAnsi(text, codePage).empty());
        }
        EXPECT_LE(TIso2022JpCodec::Decode(bytes).size(), bytes.size());
    }
}

namespace {
// What the system's converter makes of a UTF-16 text: its bytes, or "?" when it rejects the text.
class TSystemConverter
{
public:
    // iconv_open takes the target first and the source second. Naming the byte order means that no
    // mark is expected in front of the text, and it matches char16_t in memory only on a
    // little-endian machine, which the test below asserts.
    explicit TSystemConverter(const char* charset)
        : m_handle(iconv_open(charset, "UTF-16LE"))
    {
    }
    ~TSystemConverter()
    {
        // iconv_open reports failure as the handle value -1, not as null, and such a handle must
        // not be closed.
        if (m_handle != reinterpret_cast<iconv_t>(-1))
            iconv_close(m_handle);
    }
    // A copy would close the same handle a second time.
    TSystemConverter(const TSystemConverter&) = delete;
    TSystemConverter& operator=(const TSystemConverter&) = delete;

    // A rejection anywhere turns the whole result into a single "?". That equals the converter's
    // output only when the text is one character, so longer expected strings are put together from
    // single calls.
    std::string Encode(std::u16string_view text) const
    {
        // Four bytes for each unit leave room to spare: CP932 needs at most two and UTF-8 three
        // for a unit.
        std::string bytes(text.size() * 4 + 8, '\0');
        // iconv wants a pointer to non-const input although it does not write to it.
        char* in = reinterpret_cast<char*>(const_cast<char16_t*>(text.data()));
        std::size_t inLeft = text.size() * 2;
        char* out = bytes.data();
        std::size_t outLeft = bytes.size();
        // A call without buffers puts the handle back in its initial state, so a character
        // rejected earlier cannot affect this one.
        iconv(m_handle, nullptr, nullptr, nullptr, nullptr);
        if (iconv(m_handle, &in, &inLeft, &out, &outLeft) == static_cast<std::size_t>(-1))
            return "?";
        // outLeft holds the unused room, so what remains after the subtraction is the number of
        // bytes written.
        bytes.resize(bytes.size() - outLeft);
        return bytes;
    }

private:
    iconv_t m_handle;
};
} // namespace

// CP932 and UTF-8 are written without the system's converter; every character must come out as it writes it.
TEST_F(TCodePageConverterTest, EveryCharacterIsWrittenAsTheSystemWritesIt)
{
    static_assert(std::endian::native == std::endian::little);
    for (const auto& [codePage, charset] : {std::pair{932, "CP932"}, std::pair{65001, "UTF-8"}}) {
        SCOPED_TRACE(codePage);
        const TSystemConverter system(charset);
        std::u16string all;
        std::string expected;
        for (char32_t c = 0; c < 0x10000; ++c) {
            // Surrogates are no characters by themselves and are checked after the loop.
            if (c >= 0xD800 && c <= 0xDFFF)
                continue;
            const std::u16string one(1, static_cast<char16_t>(c));
            // Stops at the first difference. Going on could report up to 63488 characters, each
            // one a failure of its own.
            ASSERT_EQ(TCodePageConverter::UTF16ToAnsi(one, codePage), system.Encode(one))
                << std::hex << static_cast<unsigned>(c);
            all += one;
            expected += system.Encode(one);
        }
        // The same characters in one call, which would show a mistake that needs neighbours or a
        // long text to appear.
        EXPECT_EQ(TCodePageConverter::UTF16ToAnsi(all, codePage), expected);
        // surrogates: a pair is one character, a half alone none
        const std::u16string pair = u"\U00020B9F";
        EXPECT_EQ(TCodePageConverter::UTF16ToAnsi(pair, codePage), system.Encode(pair));
        // The low half followed by a high half is the wrong order for a pair, so the two give two
        // marks.
        EXPECT_EQ(TCodePageConverter::UTF16ToAnsi(u"a\xD800"
                                                  u"b\xDC00\xD800",
                                                  codePage),
                  "a?b??");
        std::string appended = "x";
        // The append form must keep what the string already holds.
        TCodePageConverter::AppendUTF16ToAnsi(appended, u"表", codePage);
        EXPECT_EQ(appended, "x" + system.Encode(u"表"));
    }
}

namespace {
// Starts with the character zero, so whoever takes this text has to go by its length and not by a
// terminator.
std::u16string AllAscii()
{
    std::u16string text;
    for (char16_t c = 0; c < 0x80; ++c)
        text += c;
    return text;
}
} // namespace

// UTF-8 goes to CP932 as its UTF-16 would, also for characters CP932 lacks; other code pages and text that is
// no UTF-8 are left to the UTF-16 way.
TEST_F(TCodePageConverterTest, Utf8GoesToShiftJisAsItsUtf16Would)
{
    // The last text has ASCII runs of 1 to 9 and of 16 characters between the others, to catch a
    // mistake in code that takes ASCII several bytes at a time.
    for (const std::u16string& text :
         {std::u16string(u"注文,\"A\"\r\n表ソ～①ｱ"), std::u16string(u"é€\uFFFD\u301C\u2016\u00A5\\~"),
          std::u16string(u"\U00020B9F髙ⅰ\U0001F600x"), std::u16string(), AllAscii(),
          std::u16string(u"1注12表123ソ1234～12345①123456ｱ1234567é12345678€123456789\u301C1234567890123456\u2016")}) {
        std::string utf8;
        // UTF-8 is built by hand here, so that the input does not depend on the converter under
        // test.
        for (std::size_t i = 0; i < text.size(); ++i) {
            char32_t c = text[i];
            // Joins a pair: D842 DF9F gives 0x10000 + (0x42 << 10) + 0x39F = 0x20B9F. The next
            // unit is read unchecked, so the texts above may hold only complete pairs.
            if (c >= 0xD800 && c <= 0xDBFF)
                c = 0x10000 + ((c - 0xD800) << 10) + (text[++i] - 0xDC00);
            if (c < 0x80) {
                utf8 += static_cast<char>(c);
            } else if (c < 0x800) {
                // Shifts bind tighter than the bitwise or: é, U+00E9, gives C0 | 3 = C3 and 80 |
                // 29 = A9.
                utf8 += {static_cast<char>(0xC0 | c >> 6), static_cast<char>(0x80 | (c & 0x3F))};
            } else if (c < 0x10000) {
                utf8 += {static_cast<char>(0xE0 | c >> 12), static_cast<char>(0x80 | (c >> 6 & 0x3F)),
                         static_cast<char>(0x80 | (c & 0x3F))};
            } else {
                utf8 += {static_cast<char>(0xF0 | c >> 18), static_cast<char>(0x80 | (c >> 12 & 0x3F)),
                         static_cast<char>(0x80 | (c >> 6 & 0x3F)), static_cast<char>(0x80 | (c & 0x3F))};
            }
        }
        std::string direct = "before";
        // Success means that the text was valid UTF-8, not that CP932 has each character. Those it
        // lacks have become '?' as on the UTF-16 way.
        ASSERT_TRUE(TCodePageConverter::AppendUTF8ToAnsi(direct, utf8, 932));
        EXPECT_EQ(direct, "before" + TCodePageConverter::UTF16ToAnsi(text, 932));
    }
    // In order: an overlong form, a sequence cut off at the end, an encoded surrogate, a value
    // above U+10FFFF and a trail byte without a lead.
    for (const std::string_view bad : {"\xC0\xAF", "a\xE3\x81", "\xED\xA0\x80", "\xF4\x90\x80\x80", "\x80"}) {
        std::string out = "kept";
        EXPECT_FALSE(TCodePageConverter::AppendUTF8ToAnsi(out, bad, 932));
        // On failure the output must be as it was, even if valid text such as the 'a' came before
        // the damage. The caller can then convert the same input through UTF-16 into the same
        // string.
        EXPECT_EQ(out, "kept");
    }
    std::string out;
    // Any target other than CP932 is refused here, even for plain ASCII, so a false result does
    // not prove that the input was bad.
    EXPECT_FALSE(TCodePageConverter::AppendUTF8ToAnsi(out, "a", 65001));
    EXPECT_FALSE(TCodePageConverter::AppendUTF8ToAnsi(out, "a", 20932));
}
