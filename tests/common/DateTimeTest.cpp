/*
 * Checks the conversions around TDateTime, a floating-point count of days since 1899-12-30 whose
 * fraction is the time of day. The first test pins EncodeDateTime to plain numbers, and later
 * tests use it to build their expected values, so a failure there explains failures further down.
 * Decoding, the weekday, Unix time, formatting and parsing follow. Tests of local time set their
 * own zone first, since the result would otherwise depend on the machine.
 */
#include "common/DateTime.h"

#include "base/Exception.h"
#include "base/Utf.h"
#include "support/TestZone.h"

#include <gtest/gtest.h>

#include <ctime>
#include <string>

namespace {
std::string U8(const std::u16string& s)
{
    return Utf16ToUtf8(s);
}

TEST(DateTime, EncodesDaysSince18991230)
{
    EXPECT_EQ(EncodeDateTime(1899, 12, 30), 0.0);
    EXPECT_EQ(EncodeDateTime(1900, 1, 1), 2.0);
    EXPECT_EQ(EncodeDateTime(1970, 1, 1), kUnixDateDelta);
    EXPECT_EQ(EncodeDateTime(2000, 3, 1), 36586.0);
    EXPECT_DOUBLE_EQ(EncodeDateTime(2013, 1, 7, 18), 41281.75);
    // before the epoch the fraction still counts forward from midnight
    EXPECT_DOUBLE_EQ(EncodeDateTime(1899, 12, 29, 6), -1.25);
}

TEST(DateTime, DecodeRoundsToTheMillisecondAndUndoesEncode)
{
    struct TCase
    {
        int y, m, d, h, n, s, ms;
    };
    // The rows cover years 1 and 9999, leap days and a negative value with a time. The last
    // millisecond of a day is included because the smallest error upwards would carry into the
    // next date.
    const TCase cases[] = {
        {2013, 1, 7, 9, 5, 3, 0},   {2013, 1, 7, 23, 59, 59, 999},  {2000, 2, 29, 12, 0, 0, 1},
        {1899, 12, 29, 6, 0, 0, 0}, {1, 1, 1, 0, 0, 0, 0},          {9999, 12, 31, 23, 59, 59, 999},
        {1970, 1, 1, 0, 0, 0, 0},   {2100, 2, 28, 13, 45, 10, 250},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.y) + "-" + std::to_string(c.m) + "-" + std::to_string(c.d));
        const TDateTimeParts p = DecodeDateTime(EncodeDateTime(c.y, c.m, c.d, c.h, c.n, c.s, c.ms));
        EXPECT_EQ(p.Year, c.y);
        EXPECT_EQ(p.Month, c.m);
        EXPECT_EQ(p.Day, c.d);
        EXPECT_EQ(p.Hour, c.h);
        EXPECT_EQ(p.Minute, c.n);
        EXPECT_EQ(p.Second, c.s);
        EXPECT_EQ(p.Millisecond, c.ms);
    }
    // a value a hair below the next second reads as that second, not as 59.999
    const TDateTimeParts p = DecodeDateTime(EncodeDateTime(2013, 1, 7, 9, 5, 3) - 1e-11);
    // 1e-11 of a day is about 0.86 microseconds, so rounding to the millisecond has to carry the
    // value up to 3 seconds and leave no milliseconds.
    EXPECT_EQ(p.Second, 3);
    EXPECT_EQ(p.Millisecond, 0);
}

TEST(DateTime, RejectsValuesThatMakeNoDate)
{
    TDateTime value = 0;
    // The leap rule in three years: 2013 has no 29 February, 2012 has one, and 1900 has none
    // because a century year must divide by 400.
    EXPECT_FALSE(TryEncodeDateTime({2013, 2, 29, 0, 0, 0, 0}, value));
    EXPECT_TRUE(TryEncodeDateTime({2012, 2, 29, 0, 0, 0, 0}, value));
    EXPECT_FALSE(TryEncodeDateTime({1900, 2, 29, 0, 0, 0, 0}, value));
    EXPECT_FALSE(TryEncodeDateTime({2013, 13, 1, 0, 0, 0, 0}, value));
    EXPECT_FALSE(TryEncodeDateTime({2013, 1, 1, 24, 0, 0, 0}, value));
    EXPECT_FALSE(TryEncodeDateTime({0, 1, 1, 0, 0, 0, 0}, value));
    EXPECT_THROW(EncodeDateTime(2013, 1, 32), EConvertError);
}

TEST(DateTime, DayOfWeekCountsFromSunday)
{
    EXPECT_EQ(DayOfWeek(0), 6); // 1899-12-30, a Saturday
    EXPECT_EQ(DayOfWeek(EncodeDateTime(2013, 1, 7, 23, 59)), 1);
    EXPECT_EQ(DayOfWeek(EncodeDateTime(2013, 1, 6)), 0);
    // The value here is -1.5. Cutting it towards zero gives day -1, a Friday; rounding down would
    // give day -2, a Thursday.
    EXPECT_EQ(DayOfWeek(EncodeDateTime(1899, 12, 29, 12)), 5);
}

TEST(DateTime, UnixTimeWithoutZone)
{
    EXPECT_EQ(UnixToDateTime(0), kUnixDateDelta);
    EXPECT_DOUBLE_EQ(UnixToDateTime(1357549503), EncodeDateTime(2013, 1, 7, 9, 5, 3));
    EXPECT_DOUBLE_EQ(UnixToDateTime(-1), EncodeDateTime(1969, 12, 31, 23, 59, 59));
    // Milliseconds are cut off, not rounded: .999 still gives the second 09:05:03.
    EXPECT_EQ(DateTimeToUnix(EncodeDateTime(2013, 1, 7, 9, 5, 3, 999)), 1357549503);
    EXPECT_EQ(DateTimeToUnix(EncodeDateTime(1969, 12, 31, 23, 59, 59)), -1);
    // Day 0 lies 25569 days before 1970, and 25569 * 86400 = 2209161600 seconds.
    EXPECT_EQ(DateTimeToUnix(0), -2209161600);
}

TEST(DateTime, LocalTimeFollowsTheProcessZone)
{
    {
        // Each zone object has its own block, so the first is gone before the second is made.
        // Tokyo is nine hours ahead, so 09:05:03 there is 1357549503 - 32400 = 1357517103.
        TTestZone zone("Asia/Tokyo");
        EXPECT_DOUBLE_EQ(UnixToLocalDateTime(0), EncodeDateTime(1970, 1, 1, 9));
        EXPECT_EQ(LocalDateTimeToUnix(EncodeDateTime(2013, 1, 7, 9, 5, 3)), 1357517103);
    }
    {
        TTestZone zone("America/New_York");
        // January is five hours behind UTC, July below just four, which puts noon at 16:00 UTC.
        // One fixed offset would fail one of the two checks.
        EXPECT_DOUBLE_EQ(UnixToLocalDateTime(0), EncodeDateTime(1969, 12, 31, 19));
        // summer time
        EXPECT_EQ(LocalDateTimeToUnix(EncodeDateTime(2013, 7, 1, 12)), 1372694400);
    }
}

TEST(DateTime, NowIsLocal)
{
    // With a zone this far from UTC, a Now() that gave UTC would come back 32400 seconds too
    // early. The two seconds of slack below allow for the clock moving on between the calls.
    TTestZone zone("Asia/Tokyo");
    const std::int64_t before = std::time(nullptr);
    const std::int64_t now = LocalDateTimeToUnix(Now());
    EXPECT_GE(now, before);
    EXPECT_LE(now, before + 2);
}

TEST(DateTime, FormatsWithTheSpecifiersOfTheRuntimeLibrary)
{
    const TDateTime value = EncodeDateTime(2013, 1, 7, 9, 5, 3, 42);
    struct TCase
    {
        const char16_t* format;
        const char16_t* expected;
    };
    // mm is the month unless it follows the hour, where it means minutes, as in the second row.
    // Single letters drop leading zeros, so 42 ms is 42 with z and 042 with zzz. Quoted text is
    // copied as it stands, even a quoted hh.
    const TCase cases[] = {
        {u"yyyy/mm/dd hh:nn:ss", u"2013/01/07 09:05:03"},
        {u"YYYY-MM-DD HH:MM:SS", u"2013-01-07 09:05:03"},
        {u"yyyymmddhhnnsszzz", u"20130107090503042"},
        {u"yyyymmddhhnnss", u"20130107090503"},
        {u"yyyy hh:nn:ss", u"2013 09:05:03"},
        {u"yy/m/d h:n:s.z", u"13/1/7 9:5:3.42"},
        {u"yyyy/mm/dd(ddd) hh:nn", u"2013/01/07(月) 09:05"},
        {u"dddd mmm", u"月曜日 1月"},
        {u"'%s', dd '%s' yyyy hh:nn:ss +0900", u"%s, 07 %s 2013 09:05:03 +0900"},
        {u"\"hh\" hh", u"hh 09"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(U8(c.format));
        EXPECT_EQ(FormatDateTime(c.format, value), c.expected);
    }
    EXPECT_EQ(FormatDateTime(u"yyyy/mm/dd hh:nn:ss", 0), u"1899/12/30 00:00:00");
}

struct TTextCase
{
    const char* name;
    const char16_t* text;
    bool ok;
    int y = 0, m = 0, d = 0, h = 0, n = 0, s = 0;
};

// Accepted texts have a four-digit year, the same separator twice and, if there is a time, at
// least hours and minutes. Blanks may surround the text, and U+3000 may stand between date and
// time.
const TTextCase kTextCases[] = {
    {"slash_full", u"2013/01/07 10:20:30", true, 2013, 1, 7, 10, 20, 30},
    {"slash_short_fields", u"2013/1/7 9:05", true, 2013, 1, 7, 9, 5, 0},
    {"dash_full", u"2013-01-07 10:20:30", true, 2013, 1, 7, 10, 20, 30},
    {"date_only", u"2013/1/7", true, 2013, 1, 7, 0, 0, 0},
    {"blanks_around", u"  2013/12/31 23:59:59 \t", true, 2013, 12, 31, 23, 59, 59},
    {"trailing_blank_after_date", u"2013/1/7 ", true, 2013, 1, 7, 0, 0, 0},
    {"ideographic_space", u"2013/01/07\u300010:00", true, 2013, 1, 7, 10, 0, 0},
    {"leap_day", u"2012/2/29 00:00:00", true, 2012, 2, 29, 0, 0, 0},
    {"mixed_separators", u"2013/01-07", false},
    {"no_leap_day", u"2013/2/29", false},
    {"hour_24", u"2013/1/7 24:00", false},
    {"minute_60", u"2013/1/7 10:60", false},
    {"two_digit_year", u"13/1/7", false},
    {"hour_only", u"2013/1/7 10", false},
    {"dangling_colon", u"2013/1/7 10:00:", false},
    {"trailing_text", u"2013/1/7 10:00:00 JST", false},
    {"japanese_words", u"2013年1月7日", false},
    {"empty", u"", false},
    {"not_a_date", u"abc", false},
};

// GoogleTest finds this by argument-dependent lookup and prints the case name in place of the raw
// bytes of the struct.
void PrintTo(const TTextCase& c, std::ostream* os)
{
    *os << c.name;
}

class StrToDateTime : public ::testing::TestWithParam<TTextCase>
{
};

TEST_P(StrToDateTime, ReadsTheFixedForms)
{
    const TTextCase& c = GetParam();
    TDateTime value = -1;
    ASSERT_EQ(TryStrToDateTime(c.text, value), c.ok);
    if (c.ok) {
        EXPECT_DOUBLE_EQ(value, EncodeDateTime(c.y, c.m, c.d, c.h, c.n, c.s));
    }
}

INSTANTIATE_TEST_SUITE_P(Common, StrToDateTime, ::testing::ValuesIn(kTextCases),
                         [](const auto& info) { return std::string(info.param.name); });
} // namespace
