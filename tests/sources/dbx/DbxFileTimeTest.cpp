/*
 * Checks the conversion of a 64-bit file time to local date text, in zones set for the duration of
 * a test. The conversion has two steps, first to local time and then to calendar fields, and a
 * failure in either gives its own text instead of an exception.
 */
#include "sources/dbx/DbxFileTime.h"

#include "support/TestZone.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

using TOeDbx::FileTimeToText;

namespace {

// 100-nanosecond steps from 1601-01-01 to 2000-01-01, both UTC
constexpr std::uint64_t kYear2000 = 125911584000000000;
constexpr std::uint64_t kTicksPerSecond = 10000000;

struct TTimeCase
{
    const char* name;
    const char* zone;
    std::uint64_t fileTime;
    const char* expected;
};

// In the padded case 31 + 4 days after 1 January give 5 February, and the 9999999 extra ticks,
// just short of a second, are dropped. Time 0 works in UTC, but New York lies behind it and would
// fall before 1601. The largest value without the top bit passes the first step; Tokyo's nine
// hours then push it over that bit, so the second step fails.
const TTimeCase kTimes[] = {
    {"japan", "Asia/Tokyo", kYear2000, "2000/01/01 09:00:00"},
    {"utc", "UTC", kYear2000, "2000/01/01 00:00:00"},
    {"fields_padded", "UTC", kYear2000 + (((31 + 4) * 24 + 4) * 3600 + 5 * 60 + 6) * kTicksPerSecond + 9999999,
     "2000/02/05 04:05:06"},
    {"first_day", "UTC", 0, "1601/01/01 00:00:00"},
    {"before_the_calendar", "America/New_York", 0, "Error converting to system time !"},
    {"top_bit_set", "UTC", 0x8000000000000000, "Error converting to local time !"},
    {"largest", "UTC", 0xFFFFFFFFFFFFFFFF, "Error converting to local time !"},
    {"last_of_the_calendar", "Asia/Tokyo", 0x7FFFFFFFFFFFFFFF, "Error converting to system time !"},
};

class DbxFileTime : public ::testing::TestWithParam<TTimeCase>
{
};

TEST_P(DbxFileTime, IsTheLocalTimeOrAFailureText)
{
    // Must live until the conversion is done, because the result depends on the zone in force.
    const TTestZone zone(GetParam().zone);
    EXPECT_EQ(FileTimeToText(GetParam().fileTime), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Sources, DbxFileTime, ::testing::ValuesIn(kTimes),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
