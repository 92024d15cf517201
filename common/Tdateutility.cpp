/*
 * Splits date-times into calendar and clock parts, puts them together again and compares them. The
 * getters and TDateData::Create go through DecodeDateTime, each call decoding anew, while NearTime
 * compares durations as whole milliseconds.
 */
#include "common/Tdateutility.h"

#include "base/Exception.h"

#include <cmath>

namespace {
// better has to be a strict comparison, so that an equal later day does not displace the one
// already held.
template <typename TBetter> TDateTime Pick(const std::vector<TDateTime>& days, TBetter better)
{
    if (days.empty())
        throw EArgumentException(u"日付が指定されていません。");
    TDateTime result = days.front();
    for (TDateTime day : days)
        if (better(day, result))
            result = day;
    return result;
}

// A duration in milliseconds, read as the run-time library would from its "yyyymmddhhnnsszzz" form:
// whole days and the time of day rounded to the millisecond.
std::int64_t Milliseconds(TDateTime duration)
{
    return std::llround(duration * kMSecsPerDay);
}
} // namespace

namespace TDateUtility {
TDateData TDateData::Create(TDateTime dateTime)
{
    const TDateTimeParts p = DecodeDateTime(dateTime);
    // The values go in by position, so their order has to be that of the fields in TDateData.
    return {static_cast<std::uint16_t>(p.Year),       static_cast<std::uint16_t>(p.Month),
            static_cast<std::uint16_t>(p.Day),        static_cast<std::uint16_t>(p.Hour),
            static_cast<std::uint16_t>(p.Minute),     static_cast<std::uint16_t>(p.Second),
            static_cast<std::uint16_t>(p.Millisecond)};
}

TDateData Decode(TDateTime dateTime)
{
    return TDateData::Create(dateTime);
}

bool Equal(const TDateData& a, const TDateData& b)
{
    return a == b;
}

int GetYear(TDateTime dateTime)
{
    return DecodeDateTime(dateTime).Year;
}

int GetMonth(TDateTime dateTime)
{
    return DecodeDateTime(dateTime).Month;
}

int GetDay(TDateTime dateTime)
{
    return DecodeDateTime(dateTime).Day;
}

int GetHour(TDateTime dateTime)
{
    return DecodeDateTime(dateTime).Hour;
}

int GetMin(TDateTime dateTime)
{
    return DecodeDateTime(dateTime).Minute;
}

int GetSec(TDateTime dateTime)
{
    return DecodeDateTime(dateTime).Second;
}

int GetMsec(TDateTime dateTime)
{
    return DecodeDateTime(dateTime).Millisecond;
}

TDateTime GetFromDateAndTime(TDateTime date, TDateTime time)
{
    // The clock part of date and the calendar part of time are dropped: a date carrying 18:00 and
    // a time of 07:30 give 07:30 on that date.
    const TDateTimeParts d = DecodeDateTime(date);
    const TDateTimeParts t = DecodeDateTime(time);
    return EncodeDateTime(d.Year, d.Month, d.Day, t.Hour, t.Minute, t.Second, t.Millisecond);
}

TDateTime Max(const std::vector<TDateTime>& days)
{
    return Pick(days, [](TDateTime a, TDateTime b) { return a > b; });
}

TDateTime Min(const std::vector<TDateTime>& days)
{
    return Pick(days, [](TDateTime a, TDateTime b) { return a < b; });
}

bool NearTime(TDateTime dateTime1, TDateTime dateTime2, TDateTime time)
{
    // The smaller is taken from the larger, so the order of the arguments does not matter. Both
    // sides are then rounded: with a limit of 1000 ms, a gap of 1000.4 ms rounds to 1000 and is
    // near, one of 1000.6 ms rounds to 1001 and is not.
    const TDateTime difference = dateTime1 > dateTime2 ? dateTime1 - dateTime2 : dateTime2 - dateTime1;
    return Milliseconds(time) >= Milliseconds(difference);
}
} // namespace TDateUtility
