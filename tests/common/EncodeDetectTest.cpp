/*
 * Checks how an encoding is guessed from raw bytes. A byte order mark or an ISO-2022-JP escape
 * decides at once; otherwise tests such as IsSJIS and IsUTF8 collect points, and a tie or a zero
 * score leaves the result undetermined. The first table covers the whole decision, and the tests
 * after it pin the points, the mark check and the reading from a stream. A set of ignored
 * encodings switches single candidates off.
 */
#include "common/EncodeDetect.h"

#include "base/Exception.h"
#include "platform/stream/MemoryStream.h"

#include <gtest/gtest.h>

#include <string>

namespace {
using namespace std::string_literals;

struct TDetectCase
{
    const char* name;
    std::string bytes;
    TIgnoreEncodes ignore;
    std::int32_t expected;
};

// The s suffix keeps zero bytes inside a literal; as a plain const char* the string would end at
// the first one. The bytes A4 A2 are also two valid half-width kana in Shift_JIS, but those score
// 0 against 2 for EUC-JP. For C3 A9, UTF-8 and EUC-JP both reach 2, so neither wins.
const TDetectCase kDetectCases[] = {
    {"empty", "", {}, edUndetermined},
    {"seven_bit_text", "Order No. 123-456 (ok)\r\n", {}, edUndetermined},
    {"utf32le_mark_before_utf16", "\xFF\xFE\x00\x00\x41\x00"s, {}, edUTF32LE},
    {"utf32be_mark", "\x00\x00\xFE\xFF\x00\x00\x00\x41"s, {}, edUTF32BE},
    {"utf16le_mark_alone", "\xFF\xFE", {}, edUTF16LE},
    {"utf16be_mark", "\xFE\xFF\x00\x41"s, {}, edUTF16BE},
    {"utf8_mark_before_sjis", "\xEF\xBB\xBF\x95\x5C", {}, edUTF8BOM},
    {"utf8_mark_scored_when_ignored", "\xEF\xBB\xBF", {ieBOM}, edUTF8},
    {"jis_escape_then_anything", "ab\x1B$B\x82\xA0\xFF", {}, edISO2022JP},
    {"jis_old_kanji_escape", "\x1B$@I=", {}, edISO2022JP},
    {"jis_x0212_escape", "\x1B$(D\"7", {}, edISO2022JP},
    {"jis_announcer_with_kanji", "\x1B&@\x1B$BI=", {}, edISO2022JP},
    {"jis_announcer_alone_is_no_escape", "\x1B&@", {}, edUndetermined},
    {"jis_katakana_escape", "\x1B(I1", {}, edISO2022JP},
    {"high_byte_before_escape_is_no_jis", "\x82\xA0\x1B$B", {}, edShiftJIS},
    {"escape_cut_by_end", "abc\x1B$", {}, edUndetermined},
    {"jis_ignored", "\x1B$BI=\x1B(B", {ieJIS}, edUndetermined},
    {"sjis_hiragana", "\x82\xA0", {}, edShiftJIS},
    {"euc_hiragana_beats_half_width_kana", "\xA4\xA2", {}, edEUCJP},
    {"utf8_beats_sjis", "\xE3\x81\x82", {}, edUTF8},
    {"utf8_and_euc_tie", "\xC3\xA9", {}, edUndetermined},
    {"sjis_ignored", "\x82\xA0", {ieSJIS}, edUndetermined},
    {"euc_ignored_leaves_zero_scores", "\xA4\xA2", {ieEUC}, edUndetermined},
    // UTF-8 fails at the last byte with 6 points, EUC-JP is valid with 6: no one wins
    {"failed_test_keeps_its_points", "\xE3\xA1\xA1\xE3\xA1\xA1\xA1", {}, edUndetermined},
    {"utf7_run", "Hi +MEIwRA- there", {}, edUTF7},
    {"utf7_run_open_at_end", "Hi +MEIwRA", {}, edUTF7},
    {"utf7_ignored", "Hi +MEIwRA- there", {ieUTF7}, edUndetermined},
    {"utf7_blank_inside_run", "Hi +MEI wRA-", {}, edUndetermined},
    {"utf7_forbidden_punctuation", "a!b +MEI-", {}, edUndetermined},
    {"sjis_text", "\x95\x5C\x83\x5C\x81\x60", {}, edShiftJIS},
    {"euc_text", "\xC9\xBD\xA5\xBD\xA1\xC1", {}, edEUCJP},
    {"utf8_text", "\xE8\xA1\xA8\xE3\x82\xBD\xEF\xBD\x9E", {}, edUTF8},
    {"invalid_everywhere", "\x80\xFF", {}, edUndetermined},
};

class EncodeDetect : public ::testing::TestWithParam<TDetectCase>
{
};

// Delivers fewer bytes than its size promises.
class TShortStream : public TMemoryStream
{
public:
    using TMemoryStream::TMemoryStream;
    // With the two bytes of the test below this promises 7, so a read of the whole size runs out
    // after 2.
    std::int64_t GetSize() override { return TMemoryStream::GetSize() + 5; }
};
} // namespace

TEST_P(EncodeDetect, GivesTheEncodingNumber)
{
    EXPECT_EQ(CheckEncoding(GetParam().bytes, GetParam().ignore), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Common, EncodeDetect, ::testing::ValuesIn(kDetectCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(EncodeDetectSet, StoresOneBitPerMemberInOrder)
{
    // Each member is 1 shifted by its position: ieEUC and ieUTF8 make 2 + 4, the other three 8 +
    // 16 + 32. Reordering the enum would change these numbers.
    EXPECT_EQ(TIgnoreEncodes({ieSJIS}).Bits(), 1);
    EXPECT_EQ(TIgnoreEncodes({ieEUC, ieUTF8}).Bits(), 6);
    EXPECT_EQ(TIgnoreEncodes({ieJIS, ieBOM, ieUTF7}).Bits(), 56);
    EXPECT_FALSE(TIgnoreEncodes().Contains(ieSJIS));
}

TEST(EncodeDetectScores, AddToTheCallersCounterAndKeepPointsOfAFailure)
{
    std::int32_t score = 10;
    // The pair 82 A0 earns 2 points and the half-width kana B1 none, so 10 becomes 12.
    EXPECT_TRUE(IsSJIS("\x82\xA0\xB1", score));
    EXPECT_EQ(score, 12);

    score = 0;
    // The stray 80 makes the text invalid, but the 3 points for the character before it stay.
    EXPECT_FALSE(IsUTF8("\xE3\x81\x82\x80", score));
    EXPECT_EQ(score, 3);

    score = 7;
    EXPECT_FALSE(IsEUC("\xA4\xA2", score, {ieEUC}));
    EXPECT_EQ(score, 7);
}

TEST(EncodeDetectScores, CharacterCutByTheEnd)
{
    // A lone lead byte at the very end is let through without points in all three encodings. With
    // a second byte present they differ: E3 81 fails in UTF-8 for its missing third byte, while 8F
    // A1 passes in EUC-JP.
    const struct
    {
        const char* name;
        // A call through a pointer cannot use default arguments, so the loop passes the empty set
        // itself.
        bool (*test)(std::string_view, std::int32_t&, TIgnoreEncodes);
        std::string bytes;
        bool valid;
        std::int32_t score;
    } cases[] = {
        {"sjis_lone_lead", IsSJIS, "a\x82", true, 0},
        {"euc_lone_lead", IsEUC, "a\xA4", true, 0},
        {"utf8_lone_lead", IsUTF8, "a\xE3", true, 0},
        {"utf8_three_bytes_cut_after_two", IsUTF8, "\xE3\x81", false, 0},
        {"utf8_four_bytes_cut_after_three", IsUTF8, "\xF0\xA0\xAE", false, 0},
        {"euc_x0212_cut_after_two", IsEUC, "\x8F\xA1", true, 0},
        {"euc_bad_trail", IsEUC, "\xA4\x41", false, 0},
        {"utf8_overlong_accepted", IsUTF8, "\xC0\x80", true, 2},
        {"sjis_bad_trail", IsSJIS, "\x82\x20", false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::int32_t score = 0;
        EXPECT_EQ(c.test(c.bytes, score, {}), c.valid);
        EXPECT_EQ(score, c.score);
    }
}

TEST(EncodeDetectScores, Utf7PointsForTheRunOnly)
{
    std::int32_t score = 0;
    // The run has four scoring characters worth 8 points together; the text outside it adds
    // nothing.
    EXPECT_TRUE(IsUTF7("ab +AGE- cd", score));
    EXPECT_EQ(score, 8); // the plus sign and three letters; the closing minus scores nothing
}

TEST(EncodeDetectBom, UnderTheRules)
{
    EXPECT_EQ(BOMCheck("\xFF\xFE\x00\x00"s), bt32LE);
    // Three bytes are too few for the UTF-32 mark FF FE 00 00, so the shorter FF FE is recognised.
    EXPECT_EQ(BOMCheck("\xFF\xFE\x00"s), bt16LE);
    EXPECT_EQ(BOMCheck("\xEF\xBB"), btNone);
    EXPECT_EQ(BOMCheck("\xEF\xBB\xBF"), btUTF8);
    EXPECT_EQ(BOMCheck("\xFE\xFF", {ieBOM}), btNone);
}

TEST(EncodeDetectStream, EmptyStreamIsUndeterminedAndUntouched)
{
    TMemoryStream stream;
    EXPECT_EQ(CheckEncoding(stream, 0, {}), edUndetermined);
    EXPECT_EQ(stream.GetPosition(), 0);
}

TEST(EncodeDetectStream, ReadsMaxBytesFromTheStartAndStaysAfterThem)
{
    // The only high bytes sit at offsets 20 and 21 of 100. A limit of 10 misses them, 22 just
    // includes both, and a zero, negative or too large limit reads the whole stream.
    const std::string bytes = std::string(20, 'a') + "\x82\xA0" + std::string(78, 'b');
    const struct
    {
        std::int32_t maxBytes;
        std::int32_t expected;
        std::int64_t position;
    } cases[] = {
        {10, edUndetermined, 10}, {0, edShiftJIS, 100}, {-1, edShiftJIS, 100},
        {1000, edShiftJIS, 100},  {22, edShiftJIS, 22},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.maxBytes);
        TMemoryStream stream(bytes);
        // Starting at 50 shows that reading goes back to 0: from here on there are only b's, which
        // would be undetermined.
        stream.SetPosition(50);
        EXPECT_EQ(CheckEncoding(stream, c.maxBytes, {}), c.expected);
        EXPECT_EQ(stream.GetPosition(), c.position);
    }
}

TEST(EncodeDetectStream, ShortStreamRaisesItsReadError)
{
    TShortStream stream("\x82\xA0");
    EXPECT_THROW(CheckEncoding(stream, 0, {}), EReadError);
}
