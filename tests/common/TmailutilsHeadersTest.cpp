/*
 * Checks how mail dates are read and written, how addresses are found, and how headers and body
 * lines are encoded. Dates are local time values, so those tests hold a TTestZone while they
 * convert; without it the results would depend on the machine. The reading functions differ in how
 * they fail: one returns false, others raise EConvertError with different messages. The round
 * trips at the end of the date and header parts check that writing loses nothing the target form
 * can hold.
 */
#include "common/TmailutilsHeaders.h"

#include "common/Base64.h"
#include "base/Exception.h"
#include "common/Rfc2822Date.h"
#include "common/TutilityConversion.h"
#include "common/Tmailutility.h"
#include "base/Utf.h"
#include "support/TestZone.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {
// One spelling of a date and the local time it must give. The name becomes part of the test name,
// so it has to be unique and made of letters, digits and underscores.
struct TDateCase
{
    const char* name;
    const char16_t* text;
    int y, m, d, h, n, s; // local time in Asia/Tokyo
};

// Dates as real mails carry them; every one reads as Japan time.
const TDateCase kMailDates[] = {
    {"with_weekday", u"Mon, 7 Jan 2013 10:00:00 +0900", 2013, 1, 7, 10, 0, 0},
    {"without_weekday", u"7 Jan 2013 10:00:00 +0900", 2013, 1, 7, 10, 0, 0},
    {"two_digit_day", u"Mon, 07 Jan 2013 10:00:00 +0900", 2013, 1, 7, 10, 0, 0},
    {"utc_numeric", u"Mon, 07 Jan 2013 01:00:00 +0000", 2013, 1, 7, 10, 0, 0},
    {"utc_named", u"Mon, 7 Jan 2013 01:00:00 GMT", 2013, 1, 7, 10, 0, 0},
    {"minus_five_moves_14_hours", u"Sun, 6 Jan 2013 20:00:00 -0500", 2013, 1, 7, 10, 0, 0},
    {"named_us_zone", u"Sun, 6 Jan 2013 20:00:00 EST", 2013, 1, 7, 10, 0, 0},
    {"zone_minutes_count", u"Mon, 7 Jan 2013 06:30:00 +0530", 2013, 1, 7, 10, 0, 0},
    {"jst_named", u"Mon, 7 Jan 2013 10:00:00 JST", 2013, 1, 7, 10, 0, 0},
    {"comment_after_zone", u"Mon, 7 Jan 2013 10:00:00 +0900 (JST)", 2013, 1, 7, 10, 0, 0},
    {"minus_in_comment", u"Mon, 7 Jan 2013 10:00:00 +0900 (UTC-5)", 2013, 1, 7, 10, 0, 0},
    {"nested_comments", u"Mon (Monday), 7 (day) Jan 2013 10:00:00 +0900 (JST (Japan\\) time))", 2013, 1, 7, 10, 0, 0},
    {"folded", u"Mon,\r\n 7 Jan 2013\r\n\t10:00:00 +0900", 2013, 1, 7, 10, 0, 0},
    {"lower_case", u"mon, 7 jan 2013 10:00:00 +0900", 2013, 1, 7, 10, 0, 0},
    {"full_month_name", u"Monday, 7 January 2013 10:00:00 +0900", 2013, 1, 7, 10, 0, 0},
    {"month_first", u"Jan 7 2013 10:00:00 +0900", 2013, 1, 7, 10, 0, 0},
    {"asctime", u"Mon Jan  7 10:00:00 2013", 2013, 1, 7, 10, 0, 0},
    {"date_command", u"Mon Jan 7 01:00:00 UTC 2013", 2013, 1, 7, 10, 0, 0},
    {"rfc850", u"Monday, 07-Jan-13 01:00:00 GMT", 2013, 1, 7, 10, 0, 0},
    {"two_digit_year", u"Mon, 7 Jan 13 10:00:00 +0900", 2013, 1, 7, 10, 0, 0},
    {"two_digit_year_last_century", u"Thu, 7 Jan 99 10:00:00 +0900", 1999, 1, 7, 10, 0, 0},
    {"three_digit_year", u"Mon, 7 Jan 113 10:00:00 +0900", 2013, 1, 7, 10, 0, 0},
    {"no_seconds", u"Mon, 7 Jan 2013 10:00 +0900", 2013, 1, 7, 10, 0, 0},
    {"fraction_of_seconds", u"Mon, 7 Jan 2013 10:00:00.250 +0900", 2013, 1, 7, 10, 0, 0},
    {"zone_without_blank", u"Mon, 7 Jan 2013 01:00:00+0000", 2013, 1, 7, 10, 0, 0},
    {"zone_with_colon", u"Mon, 7 Jan 2013 01:00:00 GMT+00:00", 2013, 1, 7, 10, 0, 0},
    {"unknown_zone_as_written", u"Mon, 7 Jan 2013 10:00:00 XYZ", 2013, 1, 7, 10, 0, 0},
    {"no_zone_as_written", u"Mon, 7 Jan 2013 10:00:00", 2013, 1, 7, 10, 0, 0},
    {"minus_zero", u"Mon, 7 Jan 2013 01:00:00 -0000", 2013, 1, 7, 10, 0, 0},
    {"military_letter_is_utc", u"Mon, 7 Jan 2013 01:00:00 A", 2013, 1, 7, 10, 0, 0},
    {"across_the_year", u"Mon, 31 Dec 2012 23:30:00 -0100", 2013, 1, 1, 9, 30, 0},
    {"leap_second", u"Sat, 31 Dec 2016 23:59:60 +0000", 2017, 1, 1, 8, 59, 59},
    {"date_only", u"Mon, 7 Jan 2013", 2013, 1, 7, 0, 0, 0},
    {"extra_words_after_zone", u"Mon, 7 Jan 2013 10:00:00 +0900 JST trailing", 2013, 1, 7, 10, 0, 0},
    // the reader does not take these; the reading by words does
    {"numeric_month", u"7 1 2013 01:00:00 +0000", 2013, 1, 7, 10, 0, 0},
    {"numeric_month_no_zone", u"7 1 2013 10:00:00", 2013, 1, 7, 10, 0, 0},
    {"numeric_month_two_digit_year", u"Mon, 7 1 13 20:00:00 -0500", 2013, 1, 8, 10, 0, 0},
    {"numeric_month_bad_zone", u"7 1 2013 10:00:00 +9999", 2013, 1, 7, 10, 0, 0},
    {"numeric_month_date_only", u"7 1 2013", 2013, 1, 7, 0, 0, 0},
};

// GoogleTest finds this by the type of its argument, so it must stay in the namespace of
// TDateCase. A failure then shows the name of the case instead of its raw bytes.
void PrintTo(const TDateCase& c, std::ostream* os)
{
    *os << c.name;
}

class MailDate : public ::testing::TestWithParam<TDateCase>
{
protected:
    // Built with the fixture, so the zone is in force before the test body converts anything.
    TTestZone m_zone{"Asia/Tokyo"};
};

TEST_P(MailDate, ReadsAsJapanTime)
{
    const TDateCase& c = GetParam();
    // The zone is applied first and the result moved to Japan: 20:00 at -0500 is 01:00 UTC on the
    // next day, which is 10:00 there. Years 13 and 113 both mean 2013 while 99 means 1999. Second
    // 60 is held at 59, and a zone that is unknown or out of range leaves the time as written.
    EXPECT_DOUBLE_EQ(TMailUtility::ConvertDateTime(c.text), EncodeDateTime(c.y, c.m, c.d, c.h, c.n, c.s));
}

INSTANTIATE_TEST_SUITE_P(Common, MailDate, ::testing::ValuesIn(kMailDates),
                         [](const auto& info) { return std::string(info.param.name); });

// Returns the text of the conversion error. The marker at the end makes an unexpected success show
// up as a readable mismatch; an exception of another type is not caught and fails the test.
std::u16string MessageOf(const std::u16string& text)
{
    try {
        TMailUtils::ConvertDateTime_RFC2822(text);
    } catch (const EConvertError& e) {
        return e.Message();
    }
    return u"(no exception)";
}

TEST(MailDateErrors, NamesTheCodeAndTheText)
{
    // The message quotes the input unchanged, even when it is empty or only blanks. Day 32 and
    // hour 25 are refused and do not roll over into the next month or day.
    EXPECT_EQ(MessageOf(u""), u"E0313:\"\" は日付または時刻ではありません");
    EXPECT_EQ(MessageOf(u"not a date"), u"E0313:\"not a date\" は日付または時刻ではありません");
    EXPECT_EQ(MessageOf(u"Mon, 32 Jan 2013 10:00:00 +0900"),
              u"E0313:\"Mon, 32 Jan 2013 10:00:00 +0900\" は日付または時刻ではありません");
    EXPECT_EQ(MessageOf(u"Mon, 7 Jan 2013 25:00:00 +0900"),
              u"E0313:\"Mon, 7 Jan 2013 25:00:00 +0900\" は日付または時刻ではありません");
    EXPECT_EQ(MessageOf(u"   "), u"E0313:\"   \" は日付または時刻ではありません");
}

TEST(MailDateReader, TellsWhatItCannotRead)
{
    TDateTime value = 0;
    // This reader wants a month name and a year, and answers false instead of raising. The form
    // with the year first is refused here although ConvertDateTime takes it, as the next test
    // shows.
    for (const char16_t* text : {u"", u"2013/01/07 10:00:00", u"Jan", u"7 Jan", u"Mon, 7 Jan 10:00:00 +0900",
                                 u"7 Jan 2013 10:0x:00", u"7 Foo 2013"}) {
        SCOPED_TRACE(Utf16ToUtf8(text));
        EXPECT_FALSE(TryRfc2822ToLocalDateTime(text, value));
    }
}

TEST(MailDateGeneralReader, TakesMailDatesAndTheFixedForms)
{
    TTestZone zone("Asia/Tokyo");
    // Empty text gives 0 here, while ConvertDateTime_RFC2822 raises for it. For text it cannot
    // read this function raises too, but with a message that has no code.
    EXPECT_EQ(TMailUtils::ConvertDateTime(u""), 0.0);
    EXPECT_DOUBLE_EQ(TMailUtils::ConvertDateTime(u"Mon, 7 Jan 2013 01:00:00 +0000"), EncodeDateTime(2013, 1, 7, 10));
    EXPECT_DOUBLE_EQ(TMailUtils::ConvertDateTime(u"2013/01/07 10:00:00"), EncodeDateTime(2013, 1, 7, 10));
    EXPECT_DOUBLE_EQ(TMailUtils::ConvertDateTime(u"2013-1-7"), EncodeDateTime(2013, 1, 7));
    try {
        TMailUtils::ConvertDateTime(u"abc");
        FAIL() << "no exception";
    } catch (const EConvertError& e) {
        EXPECT_EQ(e.Message(), u"abcは日付または時刻ではありません。");
    }
}

TEST(MailDateWriter, WritesJapanTime)
{
    TTestZone zone("Asia/Tokyo");
    EXPECT_EQ(TMailUtility::DateToStr(EncodeDateTime(2013, 1, 7, 9, 5, 3)), u"Mon, 7 Jan 2013 09:05:03 +0900 (JST)");
    // Value 0 is midnight of 30 December 1899, the start of the day count, and is written like any
    // other date.
    EXPECT_EQ(TMailUtility::DateToStr(0), u"Sat, 30 Dec 1899 00:00:00 +0900 (JST)");
    // Milliseconds are cut and not rounded; rounding up would carry this time into the next year.
    EXPECT_EQ(TMailUtility::DateToStr(EncodeDateTime(2013, 12, 31, 23, 59, 59, 999)),
              u"Tue, 31 Dec 2013 23:59:59 +0900 (JST)");
}

TEST(MailDateWriter, LocalTimeOfAnotherZoneIsWrittenAsJapanTime)
{
    TTestZone zone("America/New_York");
    // 09:05:03 EST is 14:05:03 UTC is 23:05:03 in Japan
    EXPECT_EQ(TMailUtility::DateToStr(EncodeDateTime(2013, 1, 7, 9, 5, 3)), u"Mon, 7 Jan 2013 23:05:03 +0900 (JST)");
}

TEST(MailDateWriter, WhatIsWrittenReadsBackUnchangedInEveryZone)
{
    // The July value falls into daylight saving time in New York and Berlin, so its offset differs
    // from the January one. The others cover the zero date and a leap day.
    const TDateTime values[] = {0, EncodeDateTime(2013, 1, 7, 9, 5, 3), EncodeDateTime(2013, 7, 1, 23, 30),
                                EncodeDateTime(2000, 2, 29, 0, 0, 1)};
    for (const char* zoneName : {"Asia/Tokyo", "America/New_York", "Europe/Berlin", "UTC"}) {
        // Lives for one pass of the loop, so each zone ends before the next one is set.
        TTestZone zone(zoneName);
        for (TDateTime value : values) {
            const std::u16string text = TMailUtility::DateToStr(value);
            SCOPED_TRACE(std::string(zoneName) + " " + Utf16ToUtf8(text));
            // The text always carries +0900, so reading has to bring it back to the zone in force.
            // The seconds survive; the values have no milliseconds, which the text could not hold.
            EXPECT_DOUBLE_EQ(TMailUtility::ConvertDateTime(text), value);
        }
    }
}

TEST(MailAddress, FindsTheFirstAddress)
{
    struct TCase
    {
        const char16_t* text;
        const char16_t* address;
        const char16_t* name;
    };
    // The name is what stands before the address, without quotes and outer blanks, or else the
    // comment after it. It may reach over a line break, as in the case with two lines, where only
    // the first address counts. An empty part before the @ or a dot right after it makes no
    // address, and then the name is empty too.
    const TCase cases[] = {
        {u"Taro Yamada <taro@example.jp>", u"taro@example.jp", u"Taro Yamada"},
        {u"\"Yamada, Taro\" <taro@example.jp>", u"taro@example.jp", u"Yamada, Taro"},
        {u"taro@example.jp (Taro Yamada)", u"taro@example.jp", u"Taro Yamada"},
        {u"taro@example.jp", u"taro@example.jp", u""},
        {u"<taro@example.jp>", u"taro@example.jp", u""},
        {u"山田 太郎 <taro.y+shop@mail.example.co.jp>", u"taro.y+shop@mail.example.co.jp", u"山田 太郎"},
        {u"no address\r\nsecond line a_b@c-d.example, e@f.example", u"a_b@c-d.example", u"no address\r\nsecond line"},
        {u"@example.jp x@.jp", u"", u""},
        {u"", u"", u""},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(Utf16ToUtf8(c.text));
        EXPECT_EQ(TMailUtils::GetMailAddress(c.text), c.address);
        EXPECT_EQ(TMailUtils::GetMailName(c.text), c.name);
    }
}

TEST(MailAddress, CollectsEveryDistinctAddress)
{
    std::vector<std::u16string> list{u"known@example.jp"};
    TMailUtils::GetMailAddressAll(u"a@example.jp, B <b@example.jp>, A@EXAMPLE.JP,\r\n KNOWN@example.jp, a@example.jp",
                                  list);
    EXPECT_EQ(list, (std::vector<std::u16string>{u"known@example.jp", u"a@example.jp", u"b@example.jp"}));
}

TEST(MailAddress, TellsAPlainAddress)
{
    // The whole text has to be an address here, where GetMailAddress searches for one inside it. A
    // domain without a dot passes; a blank, a second @, an empty side or a letter outside ASCII
    // does not.
    for (const char16_t* text : {u"taro@example.jp", u"t.a_r+o@mail-1.example.jp", u"!#$%&*+-/=?^_{|}~.@x"})
        EXPECT_TRUE(TMailUtils::IsMailAddress(text)) << Utf16ToUtf8(text);
    for (const char16_t* text : {u"", u"  ", u"taro yamada@example.jp", u"taro@exa mple.jp", u"taro@example@jp",
                                 u"@example.jp", u"taro@", u"太郎@example.jp", u"taro@例.jp", u"taro", u" @ "})
        EXPECT_FALSE(TMailUtils::IsMailAddress(text)) << Utf16ToUtf8(text);
}

TEST(MailAddress, MessageIdCarriesTimeSequenceAndEncodedUser)
{
    const TDateTime when = EncodeDateTime(2013, 1, 7, 9, 5, 3, 42);
    // The parts are the time down to the millisecond, 09:05:03 and 042, then the sequence number,
    // then "taro" in Base64, then the domain.
    EXPECT_EQ(TMailUtils::GenerateMessageId(u"taro@example.jp", 1, when),
              u"<20130107090503042.0001.dGFybw==@example.jp>");
    // The number is written in hex with at least four digits: 1 gives 0001, while 0x12345 keeps
    // all five. A name around the address is dropped first.
    EXPECT_EQ(TMailUtils::GenerateMessageId(u"Taro <taro@example.jp>", 0x12345, when),
              u"<20130107090503042.12345.dGFybw==@example.jp>");
}
TEST(MailHeader, PlainWordsStayAndOthersBecomeEncodedWords)
{
    EXPECT_EQ(TMailUtils::B64HeaderEncode(u"", 50220), u"");
    // Looks like the pieces of an encoded word but has no blank and only ASCII, so it stays. "a b"
    // below is encoded just for its blank.
    EXPECT_EQ(TMailUtils::B64HeaderEncode(u"Order_1-2=?", 50220), u"Order_1-2=?");
    EXPECT_EQ(TMailUtils::B64HeaderEncode(u"受注", 50220), u"=?ISO-2022-JP?B?GyRCPHVDbRsoQg==?=");
    EXPECT_EQ(TMailUtils::B64HeaderEncode(u"a b", 65001), u"=?UTF-8?B?YSBi?=");
    EXPECT_EQ(TMailUtils::B64HeaderEncode(u"受注", 65001), u"=?UTF-8?B?5Y+X5rOo?=");
}

TEST(MailHeader, LongTextIsFoldedIntoWordsThatLoseNothing)
{
    // Long enough to need several lines. 𠮷 takes two UTF-16 units, so a cut between words must not
    // fall inside it.
    std::u16string text;
    for (int i = 0; i < 6; ++i)
        text += u"ご注文ありがとうございます。𠮷野家のお届け先";
    const std::u16string encoded = TMailUtils::B64HeaderEncode(text, 50220);
    std::u16string decoded;
    std::size_t lines = 0;
    for (std::size_t start = 0; start < encoded.size();) {
        // The last line has no line end; find then gives npos, and the minimum turns it into the
        // end of the text.
        const std::size_t end = std::min(encoded.find(u"\r\n", start), encoded.size());
        std::u16string_view line = std::u16string_view(encoded).substr(start, end - start);
        // Lines after the first begin with a blank, which marks them as a continuation of the same
        // header.
        const std::u16string_view prefix = lines == 0 ? u"=?ISO-2022-JP?B?" : u" =?ISO-2022-JP?B?";
        // Has to stop the test on a mismatch, because the lengths computed below assume this
        // prefix and the "?=" at the end.
        ASSERT_EQ(line.substr(0, prefix.size()), prefix) << lines;
        ASSERT_EQ(line.substr(line.size() - 2), u"?=");
        const std::u16string_view base64 = line.substr(prefix.size(), line.size() - prefix.size() - 2);
        EXPECT_LE(base64.size(), 76u);
        // Each word is decoded by itself, so no character and no shift state of ISO-2022-JP may
        // run over from one word to the next.
        decoded += TUtility::ToUnicode(TBase64::Decode(base64), 50220);
        ++lines;
        // Steps over the line end. After the last line this lies beyond the text and ends the
        // loop.
        start = end + 2;
    }
    EXPECT_GT(lines, 2u);
    // Compared with the text after a trip through code page 50220, not with the text itself, since
    // that code page cannot hold 𠮷. Only losses caused by the folding would show.
    EXPECT_EQ(decoded, TUtility::ToUnicode(TUtility::UnicodeToAnsi(text, 50220), 50220));
}

TEST(MailBody, LinesGetTheJisInputFix)
{
    // Wave dash, minus and cent sign are exchanged for the wide forms U+FF5E, U+FF0D and U+FFE0,
    // one for one. Lines keep their order and number, and plain ASCII is not touched.
    EXPECT_EQ(TMailUtils::ToBodyStringArray({u"\u301C\u2212\u00A2", u"abc"}),
              (std::vector<std::u16string>{u"\uFF5E\uFF0D\uFFE0", u"abc"}));
}
} // namespace
