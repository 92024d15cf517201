/*
 * Checks helpers that take a TDateTime apart, join the date of one value with the time of another,
 * pick the latest or earliest of a list, and tell whether two times lie within a limit of each
 * other. Expected values come from EncodeDateTime, with 1899-12-30, day 0, as the date where just
 * a time or a duration is meant.
 */
#include "common/Tdateutility.h"

#include "base/Exception.h"

#include <gtest/gtest.h>

namespace {
TEST(DateUtility, DecodesEveryPart)
{
    const TDateTime value = EncodeDateTime(2013, 1, 7, 13, 45, 10, 250);
    const TDateUtility::TDateData data = TDateUtility::Decode(value);
    EXPECT_EQ(data, (TDateUtility::TDateData{2013, 1, 7, 13, 45, 10, 250}));
    EXPECT_TRUE(TDateUtility::Equal(data, TDateUtility::TDateData::Create(value)));
    // One millisecond more turns 250 into 251, the smallest difference that Equal has to notice.
    EXPECT_FALSE(TDateUtility::Equal(data, TDateUtility::Decode(value + 1.0 / kMSecsPerDay)));
    EXPECT_EQ(TDateUtility::GetYear(value), 2013);
    EXPECT_EQ(TDateUtility::GetMonth(value), 1);
    EXPECT_EQ(TDateUtility::GetDay(value), 7);
    EXPECT_EQ(TDateUtility::GetHour(value), 13);
    EXPECT_EQ(TDateUtility::GetMin(value), 45);
    EXPECT_EQ(TDateUtility::GetSec(value), 10);
    EXPECT_EQ(TDateUtility::GetMsec(value), 250);
}

TEST(DateUtility, DateOfOneAndTimeOfTheOther)
{
    const TDateTime date = EncodeDateTime(2013, 1, 7, 23, 59, 59, 999);
    const TDateTime time = EncodeDateTime(1899, 12, 30, 13, 45, 10, 250);
    EXPECT_DOUBLE_EQ(TDateUtility::GetFromDateAndTime(date, time), EncodeDateTime(2013, 1, 7, 13, 45, 10, 250));
    // a time picker's value carries a date of its own, which does not count
    EXPECT_DOUBLE_EQ(TDateUtility::GetFromDateAndTime(EncodeDateTime(2013, 1, 7), EncodeDateTime(2020, 5, 5, 8)),
                     EncodeDateTime(2013, 1, 7, 8));
}

TEST(DateUtility, MaxAndMinKeepTheFirstOfEqualValues)
{
    const TDateTime a = EncodeDateTime(2013, 1, 7);
    const TDateTime b = EncodeDateTime(2013, 1, 8);
    EXPECT_EQ(TDateUtility::Max({a}), a);
    EXPECT_EQ(TDateUtility::Max({a, b, a}), b);
    EXPECT_EQ(TDateUtility::Min({b, a, b}), a);
    EXPECT_EQ(TDateUtility::Min({b}), b);
    // Both functions have the same signature, so one loop checks that an empty list raises the
    // same message from either.
    for (auto pick : {&TDateUtility::Max, &TDateUtility::Min}) {
        try {
            pick({});
            FAIL() << "no exception";
        } catch (const EArgumentException& e) {
            EXPECT_EQ(e.Message(), u"日付が指定されていません。");
        }
    }
}

TEST(DateUtility, NearTimeToTheMillisecond)
{
    const TDateTime start = EncodeDateTime(2013, 1, 7, 10, 0, 0);
    const TDateTime later = EncodeDateTime(2013, 1, 7, 10, 30, 0);
    const TDateTime halfHour = EncodeDateTime(1899, 12, 30, 0, 30, 0);
    const TDateTime almost = EncodeDateTime(1899, 12, 30, 0, 29, 59, 999);
    // The limit itself still counts as near: 30 minutes apart passes with a limit of 30 minutes
    // and fails with 29:59.999.
    EXPECT_TRUE(TDateUtility::NearTime(start, later, halfHour));
    EXPECT_TRUE(TDateUtility::NearTime(later, start, halfHour));
    EXPECT_FALSE(TDateUtility::NearTime(start, later, almost));
    EXPECT_TRUE(TDateUtility::NearTime(start, start, 0));
    // more than a day apart
    EXPECT_FALSE(TDateUtility::NearTime(start, start + 2, 1.5));
    // Whole days count in the distance: 1.5 days is just within 1.5, while 2 days fail although
    // the time of day is equal.
    EXPECT_TRUE(TDateUtility::NearTime(start, start + 1.5, 1.5));
}
} // namespace
