#pragma once

#include "common/DateTime.h"

#include <cstdint>
#include <vector>

// Date arithmetic on date-times.
namespace TDateUtility {
struct TDateData
{
    std::uint16_t Year = 0;
    std::uint16_t Month = 0;
    std::uint16_t Day = 0;
    std::uint16_t Hour = 0;
    std::uint16_t Min = 0;
    std::uint16_t Sec = 0;
    std::uint16_t Msec = 0;

    static TDateData Create(TDateTime dateTime);
    bool operator==(const TDateData&) const = default;
};

TDateData Decode(TDateTime dateTime);
bool Equal(const TDateData& a, const TDateData& b);
int GetYear(TDateTime dateTime);
int GetMonth(TDateTime dateTime);
int GetDay(TDateTime dateTime);
int GetHour(TDateTime dateTime);
int GetMin(TDateTime dateTime);
int GetSec(TDateTime dateTime);
int GetMsec(TDateTime dateTime);
// The year, month and day of date with the hour, minute, second and millisecond of time.
TDateTime GetFromDateAndTime(TDateTime date, TDateTime time);
// The latest or earliest; on equal values the first stays. Raises EArgumentException "日付が指定されていません。"
// for an empty list.
TDateTime Max(const std::vector<TDateTime>& days);
TDateTime Min(const std::vector<TDateTime>& days);
// Whether the two lie at most time apart, to the millisecond.
bool NearTime(TDateTime dateTime1, TDateTime dateTime2, TDateTime time);
} // namespace TDateUtility
