/*
 * Checks which mail dates a load condition accepts and how the condition is kept in an ini
 * section. The kinds are today, recent, a period and four forms of a single date; each is tried
 * just inside and just outside its bounds. Today and recent depend on the current time, so the
 * fixture supplies a clock that stands still until a test moves it. The ini tests write a
 * condition and read it back, or read hand-written text with missing and wrong values, where the
 * same clock supplies the default dates. They compare whole conditions, so they rest on the
 * equality that has a test of its own.
 */
#include "app/Tloadmailcondition.h"

#include "base/Exception.h"
#include "common/Tmeminifile.h"
#include "support/FixedClock.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

TDateTime At(int year, int month, int day, int hour = 0, int minute = 0, int second = 0, int msec = 0)
{
    return EncodeDateTime(year, month, day, hour, minute, second, msec);
}

// Dates count in days, so a millisecond is 1/86,400,000. Adding or subtracting it gives the
// nearest date beyond a bound.
constexpr double kOneMSec = 1.0 / kMSecsPerDay;

class LoadMailCondition : public ::testing::Test
{
protected:
    // Works on its own copy and returns it. The clock is shared with the fixture, so a later
    // m_clock->Set also moves the time for conditions already made.
    TLoadMailCondition WithClock(TLoadMailCondition condition)
    {
        condition.SetClock(m_clock);
        return condition;
    }

    // 2024-01-10 15:30:00
    std::shared_ptr<TFixedClock> m_clock = std::make_shared<TFixedClock>(At(2024, 1, 10, 15, 30));
};

// One date to try; the name appears in the failure message through SCOPED_TRACE.
struct TBoundCase
{
    const char* Name;
    TDateTime Date;
    bool Expected;
};

void ExpectMatches(const TLoadMailCondition& condition, std::initializer_list<TBoundCase> cases)
{
    for (const TBoundCase& c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(condition.IsMatch(c.Date), c.Expected);
    }
}

// A condition made without arguments is the "today" kind. It has a lower bound only: a mail dated
// tomorrow, say from a sender whose clock is wrong, is still taken.
TEST_F(LoadMailCondition, TodayTakesFromMidnightOn)
{
    ExpectMatches(WithClock(TLoadMailCondition()),
                  {
                      {"last_msec_of_yesterday", At(2024, 1, 9, 23, 59, 59, 999), false},
                      {"midnight", At(2024, 1, 10), true},
                      {"tomorrow", At(2024, 1, 11, 8), true},
                  });
}

// Days are counted from midnight, hours and minutes from the current moment. At 15:30 on January
// 10, two days reach back to January 8 0:00 and not to 15:30 of that day, while three hours reach
// to 12:30 and ninety minutes to 14:00. The bound itself is included.
TEST_F(LoadMailCondition, RecentByUnit)
{
    ExpectMatches(WithClock(TLoadMailCondition::Recent(2, ldvDays)),
                  {
                      {"start_of_two_days_ago", At(2024, 1, 8), true},
                      {"before", At(2024, 1, 7, 23, 59, 59), false},
                  });
    ExpectMatches(WithClock(TLoadMailCondition::Recent(3, ldvHours)),
                  {
                      {"three_hours_ago", At(2024, 1, 10, 12, 30), true},
                      {"a_second_more", At(2024, 1, 10, 12, 29, 59), false},
                  });
    ExpectMatches(WithClock(TLoadMailCondition::Recent(90, ldvMinutes)),
                  {
                      {"ninety_minutes_ago", At(2024, 1, 10, 14), true},
                      {"earlier", At(2024, 1, 10, 13, 59), false},
                  });
}

// The bound is worked out at each IsMatch and not when the condition is made. At 15:30 it is
// 14:30, so the mail of 14:45 passes; at 16:00 it is 15:00 and the same mail no longer does.
TEST_F(LoadMailCondition, RecentBoundMovesWithTheClock)
{
    const TLoadMailCondition condition = WithClock(TLoadMailCondition::Recent(1, ldvHours));
    const TDateTime mail = At(2024, 1, 10, 14, 45);
    EXPECT_TRUE(condition.IsMatch(mail));
    m_clock->Set(At(2024, 1, 10, 16));
    EXPECT_FALSE(condition.IsMatch(mail));
}

// Recent takes any number as its unit; the error comes only when a date is tested. The exception
// is caught by hand because its message is checked too.
TEST_F(LoadMailCondition, RecentWithABadUnitRaises)
{
    const TLoadMailCondition condition = WithClock(TLoadMailCondition::Recent(1, 7));
    try {
        condition.IsMatch(At(2024, 1, 10));
        FAIL() << "no exception";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), u"条件が「最近」のときの引数が無効です");
    }
}

// The ends are given in reverse and come back in order. Each is a moment and not a whole day: with
// January 31 0:00 as the end, a mail one millisecond later is already outside, so a caller who
// wants the full last day has to pass its last moment.
TEST_F(LoadMailCondition, PeriodIsOrderedAndIncludesBothEnds)
{
    const TLoadMailCondition condition = TLoadMailCondition::Period(At(2024, 1, 31), At(2024, 1, 1));
    EXPECT_EQ(condition.GetLoadDateFrom(), At(2024, 1, 1));
    EXPECT_EQ(condition.GetLoadDateTo(), At(2024, 1, 31));
    ExpectMatches(condition,
                  {
                      {"from", At(2024, 1, 1), true},
                      {"to", At(2024, 1, 31), true},
                      {"after_to", At(2024, 1, 31) + kOneMSec, false},
                      {"before_from", At(2023, 12, 31, 23, 59, 59, 999), false},
                  });
}

// The date carries a time, 15:00, to show which kinds use it. The day kind ignores it and takes
// all of December 11; the other three compare with the exact moment.
TEST_F(LoadMailCondition, SingleDateKinds)
{
    const TDateTime from = At(2013, 12, 11, 15);
    ExpectMatches(TLoadMailCondition::SingleDate(from, ldtDay),
                  {
                      {"start_of_day", At(2013, 12, 11), true},
                      {"end_of_day", At(2013, 12, 11, 23, 59, 59, 999), true},
                      {"next_day", At(2013, 12, 12), false},
                  });
    ExpectMatches(TLoadMailCondition::SingleDate(from, ldtAfter),
                  {
                      {"same", from, true},
                      {"before", from - kOneMSec, false},
                  });
    ExpectMatches(TLoadMailCondition::SingleDate(from, ldtBefore),
                  {
                      {"same", from, true},
                      {"after", from + kOneMSec, false},
                      {"long_ago", At(1990, 1, 1), true},
                  });
    // Unlike ldtAfter this excludes the date itself: a mail of exactly that moment does not match,
    // one a millisecond later does.
    ExpectMatches(TLoadMailCondition::SingleDate(from, ldtContinue),
                  {
                      {"same", from, false},
                      {"a_msec_later", from + kOneMSec, true},
                  });
    // Zero is a valid date here and is not taken as "no date": it is excluded like any other
    // start, and everything later matches.
    ExpectMatches(TLoadMailCondition::SingleDate(0, ldtContinue),
                  {
                      {"zero", 0, false},
                      {"any_later", At(1900, 1, 1), true},
                  });
    // Today and period have no single date, so they are refused just like the unknown numbers 7
    // and -1, and already when the condition is made.
    for (const int kind : {ldtToday, ldtPeriod, 7, -1})
        EXPECT_THROW(TLoadMailCondition::SingleDate(from, kind), EArgumentException) << kind;
}

// Dates are equal when they agree to the millisecond, which absorbs rounding in the fractions of a
// day: a quarter of a millisecond makes no difference, a whole one does. The clock does not count,
// as b has one and a has none. The check switch, the filter rules and the unit do count.
TEST_F(LoadMailCondition, EqualityToTheMillisecondWithoutTheClock)
{
    const TDateTime from = At(2024, 1, 10, 9);
    TLoadMailCondition a = TLoadMailCondition::SingleDate(from, ldtAfter);
    TLoadMailCondition b = TLoadMailCondition::SingleDate(from + kOneMSec / 4, ldtAfter);
    b.SetClock(m_clock);
    EXPECT_EQ(a, b);
    EXPECT_NE(a, TLoadMailCondition::SingleDate(from + kOneMSec, ldtAfter));
    b.SetIsCheckDate(true);
    EXPECT_NE(a, b);
    EXPECT_NE(TLoadMailCondition(), TLoadMailCondition({TFilterRuleItem(2, u"", u"x", 0, false, false, false)}));
    EXPECT_NE(TLoadMailCondition::Recent(1, ldvDays), TLoadMailCondition::Recent(1, ldvHours));
}

TEST_F(LoadMailCondition, IniRoundTripOfEachKind)
{
    std::vector<TFilterRuleItem> rules{TFilterRuleItem(2, u"", u"注文", 0, false, true, false)};
    // One condition or more of each kind, one of them with a filter rule. The times are whole
    // seconds, since the ini text shown in IniTextOfTheDates goes no further than seconds.
    const TLoadMailCondition conditions[] = {
        TLoadMailCondition(),
        TLoadMailCondition::Recent(12, ldvHours),
        TLoadMailCondition::Period(At(2024, 1, 1), At(2024, 1, 31, 23, 59, 59)),
        TLoadMailCondition::SingleDate(At(2024, 1, 5, 9, 7, 30), ldtDay),
        TLoadMailCondition::SingleDate(At(2024, 1, 5), ldtAfter),
        TLoadMailCondition::SingleDate(At(2024, 1, 5, 0, 0, 1), ldtBefore, rules),
        TLoadMailCondition::SingleDate(At(2024, 1, 5, 23, 59, 59), ldtContinue),
    };
    for (const TLoadMailCondition& written : conditions) {
        SCOPED_TRACE(written.GetLoadDateType());
        // The switch is stored apart from the kind and has to survive with every one of them, on
        // or off.
        for (const bool check : {false, true}) {
            TLoadMailCondition condition = written;
            condition.SetIsCheckDate(check);
            // No file exists at this path, so the ini starts empty and what is read back can only
            // come from SaveToIni.
            TMemIniFile ini("/nonexistent/project.TovrenR");
            condition.SaveToIni(ini, u"LoadCondition");
            EXPECT_EQ(TLoadMailCondition::LoadFromIni(ini, u"LoadCondition", m_clock), condition);
        }
    }
}

TEST_F(LoadMailCondition, IniTextOfTheDates)
{
    TMemIniFile ini("/nonexistent/project.TovrenR");
    TLoadMailCondition condition = TLoadMailCondition::Period(At(2013, 12, 11), At(2013, 12, 12, 9, 5, 3));
    condition.SetIsCheckDate(true);
    condition.SaveToIni(ini, u"LoadCondition");
    // The key FLoadDateTo, with its F, is also the one LoadFromIni reads. Changing it on either
    // side would lose the end date of projects already saved.
    EXPECT_EQ(ini.ReadSection(u"LoadCondition"),
              (std::vector<std::u16string>{u"IsCheckDate", u"LoadDateType", u"LoadDateValue", u"LoadDateValueType",
                                           u"LoadDateFrom", u"FLoadDateTo", u"FILTER_RULE_COUNT"}));
    EXPECT_EQ(ini.ReadString(u"LoadCondition", u"IsCheckDate", u""), u"1");
    // A period has no unit, which is written as -1.
    EXPECT_EQ(ini.ReadString(u"LoadCondition", u"LoadDateValueType", u""), u"-1");
    // A date at midnight is written without a time. Otherwise the hour has no leading zero, while
    // minutes and seconds have two digits.
    EXPECT_EQ(ini.ReadString(u"LoadCondition", u"LoadDateFrom", u""), u"2013/12/11");
    EXPECT_EQ(ini.ReadString(u"LoadCondition", u"FLoadDateTo", u""), u"2013/12/12 9:05:03");
}

// No missing or wrong value raises here; each falls back on its own. An unknown kind gives the
// plain "today" condition and its date is dropped. A missing or unreadable date becomes today at
// midnight, January 10 0:00, although the clock says 15:30. A recent condition defaults to one
// day, but a unit that is a number is kept even when it is 5, so a bad one is noticed in IsMatch
// and not on loading.
TEST_F(LoadMailCondition, IniReadsDefaultsForMissingAndBadValues)
{
    struct TCase
    {
        const char* Name;
        std::u16string Text;
        TLoadMailCondition Expected;
    };
    const TDateTime today = At(2024, 1, 10);
    const TCase cases[] = {
        {"empty_section", u"", TLoadMailCondition()},
        {"unknown_kind", u"LoadDateType=9\nLoadDateFrom=2020/1/1\n", TLoadMailCondition()},
        {"recent_defaults", u"LoadDateType=1\n", TLoadMailCondition::Recent(1, ldvDays)},
        {"recent_value_type_as_read", u"LoadDateType=1\nLoadDateValueType=5\nLoadDateValue=3\n",
         TLoadMailCondition::Recent(3, 5)},
        {"period_defaults_to_today", u"LoadDateType=2\nLoadDateFrom=2020/1/1\nFLoadDateTo=not a date\n",
         TLoadMailCondition::Period(At(2020, 1, 1), today)},
        {"day_default", u"LoadDateType=3\nLoadDateFrom=\n", TLoadMailCondition::SingleDate(today, ldtDay)},
        {"continue_reads_time", u"LoadDateType=6\nLoadDateFrom=2024-01-05 09:07:30\n",
         TLoadMailCondition::SingleDate(At(2024, 1, 5, 9, 7, 30), ldtContinue)},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TMemIniFile ini("/nonexistent/project.TovrenR");
        ini.SetText(u"[LoadCondition]\n" + c.Text);
        EXPECT_EQ(TLoadMailCondition::LoadFromIni(ini, u"LoadCondition", m_clock), c.Expected);
    }
}

// Text that is not a number leaves the switch off.
TEST_F(LoadMailCondition, IniCheckSwitch)
{
    TMemIniFile ini("/nonexistent/project.TovrenR");
    ini.SetText(u"[LoadCondition]\nIsCheckDate=1\n");
    EXPECT_TRUE(TLoadMailCondition::LoadFromIni(ini, u"LoadCondition", m_clock).GetIsCheckDate());
    ini.SetText(u"[LoadCondition]\nIsCheckDate=abc\n");
    EXPECT_FALSE(TLoadMailCondition::LoadFromIni(ini, u"LoadCondition", m_clock).GetIsCheckDate());
}

// A copy that had lost the clock and used the real time would refuse the mail of January 10 as
// older than today, so the first IsMatch is the one that shows the clock was kept.
TEST_F(LoadMailCondition, CopiesKeepRulesAndClock)
{
    const std::vector<TFilterRuleItem> rules{TFilterRuleItem(0, u"", u"shop", 0, false, false, false)};
    const TLoadMailCondition original = WithClock(TLoadMailCondition(rules));
    const TLoadMailCondition copy = original;
    EXPECT_EQ(copy.GetFilterRules(), rules);
    EXPECT_TRUE(copy.IsMatch(At(2024, 1, 10, 0, 0, 1)));
    EXPECT_FALSE(copy.IsMatch(At(2024, 1, 9, 23))) << "the copy asks the same clock";
    EXPECT_EQ(IntToLoadDateValueType(2), ldvMinutes);
    // 3 is the first number past the known units and gives ldvNone without raising.
    EXPECT_EQ(IntToLoadDateValueType(3), ldvNone);
}

} // namespace
