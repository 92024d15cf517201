/*
 * Checks the conversions between UTF-8 and UTF-16, the lossless form used for file names, the
 * validity test and the text an exception carries. Two treatments of broken input stand side by
 * side: Utf8ToUtf16 and Utf16ToUtf8 put U+FFFD in its place and lose it, while BytesToUtf16 keeps
 * each bad byte as a lone surrogate that Utf16ToBytes turns back. Most tests run over tables whose
 * case name is traced on failure.
 */
#include "base/Exception.h"
#include "base/Utf.h"

#include <gtest/gtest.h>

namespace {
// Both texts are the same characters, so a case is checked in both directions.
struct TUtfCase
{
    const char* name;
    std::string utf8;
    std::u16string utf16;
};

// The length_edges case holds the first and last characters around each change of length: U+007F
// is one byte, U+0080 and U+07FF two, U+0800 and U+FFFF three. U+D7FF and U+E000 are the
// neighbours of the surrogate range. The astral case needs four bytes and a surrogate pair.
const TUtfCase kRoundTrips[] = {
    {"ascii", "abc", u"abc"},
    {"kanji", "\xE8\xA1\xA8", u"表"},
    {"circled_one", "\xE2\x91\xA0", u"①"},
    {"astral", "\xF0\xA0\xAE\x9F", u"\U00020B9F"},
    {"two_bytes", "caf\xC3\xA9", u"caf\u00E9"},
    {"length_edges", "\x7F\xC2\x80\xDF\xBF\xE0\xA0\x80\xED\x9F\xBF\xEE\x80\x80\xEF\xBF\xBF",
     u"\u007F\u0080\u07FF\u0800\uD7FF\uE000\uFFFF"},
};
} // namespace

TEST(Utf, RoundTripsValidText)
{
    for (const auto& c : kRoundTrips) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Utf8ToUtf16(c.utf8), c.utf16);
        EXPECT_EQ(Utf16ToUtf8(c.utf16), c.utf8);
    }
}

TEST(Utf, BrokenInputBecomesReplacementCharacters)
{
    // A broken sequence gives one replacement however many bytes it has: two here, and three for
    // the encoded surrogate below.
    EXPECT_EQ(Utf8ToUtf16("a\xE3\x81"), u"a\uFFFD");
    EXPECT_EQ(Utf8ToUtf16("\xC0\xAF"), u"\uFFFD"); // overlong
    EXPECT_EQ(Utf8ToUtf16("\xED\xA0\x80"), u"\uFFFD"); // encoded surrogate
    // The literal is split because b is a hex digit and would otherwise be read as part of the
    // escape.
    EXPECT_EQ(Utf8ToUtf16("\xFF"
                          "b"),
              u"\uFFFDb");
    EXPECT_EQ(Utf16ToUtf8(std::u16string(1, char16_t(0xD800))), "\xEF\xBF\xBD");
    std::string appended = "ab";
    // The unit 0xDC00 has no high surrogate before it and 0xD800 ends the text, so each becomes
    // "?", while the true pair between them becomes four bytes.
    AppendUtf8(appended, std::u16string(u"\u00E9") + char16_t(0xDC00) + u"\U00020B9F" + char16_t(0xD800), "?");
    EXPECT_EQ(appended, "ab\xC3\xA9?\xF0\xA0\xAE\x9F?");
    // a replacement longer than any character's bytes, for every unit
    std::string replaced;
    // Three units give 18 bytes here, twice the 9 that three bytes per unit would allow, so room
    // reckoned that way is too small.
    AppendUtf8(replaced, std::u16string(3, char16_t(0xDC00)), "<lone>");
    EXPECT_EQ(replaced, "<lone><lone><lone>");
}

TEST(Utf, AppendsShortAndLongTextsWithAndWithoutRoom)
{
    std::u16string text;
    std::string utf8;
    for (int i = 0; i < 100; ++i) {
        // Each pass adds five units that take 1, 2, 3 and 4 bytes, ten in all, so the text grows
        // to 500 units. The "x" in front shows that what is already there stays.
        text += u"a\u00E9\u8868\U00020B9F";
        utf8 += "a\xC3\xA9\xE8\xA1\xA8\xF0\xA0\xAE\x9F";
        for (const bool room : {false, true}) {
            SCOPED_TRACE(testing::Message() << i << (room ? " room" : " no room"));
            std::string out = "x";
            if (room)
                out.reserve(1 + text.size() * 3);
            AppendUtf8(out, text, "?");
            ASSERT_EQ(out, "x" + utf8);
        }
    }
}

// ASCII goes eight units at a time: a character of more bytes at every place around those eights
TEST(Utf, AsciiRunsAroundOtherCharactersAtEveryPlace)
{
    // Twenty letters are two blocks of eight and four more, so the other characters fall at each
    // place within a block and right at its edges.
    const std::string ascii = "0123456789abcdefghij";
    for (std::size_t before = 0; before <= ascii.size(); ++before) {
        for (const std::size_t after : {0, 1, 7, 8, 9}) {
            SCOPED_TRACE(testing::Message() << before << " before, " << after << " after");
            const std::string head = ascii.substr(0, before);
            const std::string tail = ascii.substr(0, after);
            const std::u16string text
                = std::u16string(head.begin(), head.end()) + u"\u00E9\u8868" + std::u16string(tail.begin(), tail.end());
            EXPECT_EQ(Utf16ToUtf8(text), head + "\xC3\xA9\xE8\xA1\xA8" + tail);
            EXPECT_EQ(Utf16ToUtf8(std::u16string(head.begin(), head.end())), head);
        }
    }
    // the top units of a block: U+007F is ASCII, U+0080 and U+FF41 are not
    EXPECT_EQ(Utf16ToUtf8(u"abcdefg\u007F"), "abcdefg\x7F");
    EXPECT_EQ(Utf16ToUtf8(u"abcdefg\u0080"), "abcdefg\xC2\x80");
    EXPECT_EQ(Utf16ToUtf8(u"abcdefg\uFF41"), "abcdefg\xEF\xBD\x81");
    // The low byte of U+0141 is 0x41, the letter "A", so a check that looks at low bytes alone
    // would take it for ASCII.
    EXPECT_EQ(Utf16ToUtf8(u"abcdefg\u0141"), "abcdefg\xC5\x81");
}

TEST(Utf, BytesKeepEveryByteOfAFileName)
{
    struct TCase
    {
        const char* name;
        std::string bytes;
        std::u16string text;
    };
    // A byte that is not part of valid UTF-8 becomes 0xDC00 plus its value, so 0x8E is U+DC8E. The
    // encoded surrogate ED B3 BF must be kept as three such units: decoded to U+DCFF it would be
    // written back as the single byte FF.
    const TCase cases[] = {
        {"utf8", "\xE5\x8F\x97\xE6\xB3\xA8.eml", u"受注.eml"},
        {"shift_jis", "\x8E\xF3\x92\x8D.eml", u"\xDC8E\xDCF3\xDC92\xDC8D.eml"},
        {"latin1", "caf\xE9.eml", u"caf\xDCE9.eml"},
        {"invalid_byte", "a\xFF.eml", u"a\xDCFF.eml"},
        {"replacement_character_itself", "a\xEF\xBF\xBD.eml", u"a\uFFFD.eml"},
        {"cut_sequence", "a\xE3\x81", u"a\xDCE3\xDC81"},
        {"overlong", "\xC0\xAF", u"\xDCC0\xDCAF"},
        {"encoded_surrogate", "\xED\xB3\xBF", u"\xDCED\xDCB3\xDCBF"},
        {"astral", "\xF0\xA0\xAE\x9F", u"\U00020B9F"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(BytesToUtf16(c.bytes), c.text);
        EXPECT_EQ(Utf16ToBytes(c.text), c.bytes);
    }
    // a lone surrogate that stands for no byte cannot be a file name's
    EXPECT_EQ(Utf16ToBytes(std::u16string(1, char16_t(0xD800))), "\xEF\xBF\xBD");
    // 0xDC41 would stand for byte 0x41, but that is ASCII and is never kept this way; only 0xDC80
    // to 0xDCFF stand for bytes.
    EXPECT_EQ(Utf16ToBytes(std::u16string(1, char16_t(0xDC41))), "\xEF\xBF\xBD");
}

TEST(Utf, TellsValidUtf8ByRfc3629)
{
    // The limits are U+10FFFF, F4 8F BF BF, and the value after it, F4 90 80 80. The overlong
    // cases both spell "/", which has to be the single byte 2F.
    const struct
    {
        const char* name;
        std::string_view bytes;
        bool valid;
    } cases[] = {
        {"empty", "", true},
        {"ascii", "[EML]\r\n", true},
        {"japanese", "\xE6\xB3\xA8\xE6\x96\x87", true},
        {"astral", "\xF0\xA0\xAE\x9F", true},
        {"largest", "\xF4\x8F\xBF\xBF", true},
        {"cut_at_the_end", "a\xE3\x81", false},
        {"lone_continuation", "\x80", false},
        {"overlong_two", "\xC0\xAF", false},
        {"overlong_three", "\xE0\x80\xAF", false},
        {"surrogate", "\xED\xA0\x80", false},
        {"above_the_last", "\xF4\x90\x80\x80", false},
        {"five_byte_lead", "\xF8\x88\x80\x80\x80", false},
        {"shift_jis", "\x83\x41\x87\x40", false},
        {"valid_then_broken", "\xE3\x81\x82\xFF", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(IsValidUtf8(c.bytes), c.valid);
    }
}

TEST(Exception, KeepsMessageAndHelpContext)
{
    const EArgumentException e(u"ファイルのオープンに失敗しました。", 42);
    EXPECT_EQ(e.Message(), u"ファイルのオープンに失敗しました。");
    EXPECT_EQ(e.HelpContext(), 42);
    // what() gives the same message as narrow text, for callers that know only the standard
    // exception.
    EXPECT_STREQ(e.what(), "ファイルのオープンに失敗しました。");
}
