#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// A date-time counts days since 1899-12-30 00:00; the fraction is the time of day. Before that day the
// whole part is negative and the fraction still counts forward from midnight (-1.25 is 1899-12-29 06:00).
using TDateTime = double;

constexpr std::int64_t kMSecsPerDay = 86400000;
constexpr std::int64_t kSecsPerDay = 86400;
// 1970-01-01 as a date-time
constexpr TDateTime kUnixDateDelta = 25569.0;

struct TDateTimeParts
{
    int Year = 1899;
    int Month = 12;
    int Day = 30;
    int Hour = 0;
    int Minute = 0;
    int Second = 0;
    int Millisecond = 0;
};

bool IsValidDate(int year, int month, int day);
bool IsValidTime(int hour, int minute, int second, int millisecond);
int DaysInMonth(int year, int month);

// False for a date outside 0001-01-01 to 9999-12-31 or a time outside 00:00:00.000 to 23:59:59.999.
bool TryEncodeDateTime(const TDateTimeParts& parts, TDateTime& result);
// Raises EConvertError for values that make no date or time.
TDateTime EncodeDateTime(int year, int month, int day, int hour = 0, int minute = 0, int second = 0,
                         int millisecond = 0);
// Rounded to the millisecond.
TDateTimeParts DecodeDateTime(TDateTime value);
// 0 Sunday to 6 Saturday.
int DayOfWeek(TDateTime value);

// Unix time read without any zone: the wall clock of UTC.
TDateTime UnixToDateTime(std::int64_t seconds);
// Whole seconds, rounded down; the milliseconds are dropped.
std::int64_t DateTimeToUnix(TDateTime value);
// Through the process's time zone (TZ).
TDateTime UnixToLocalDateTime(std::int64_t seconds);
std::int64_t LocalDateTimeToUnix(TDateTime value);
// The local time now, to the millisecond.
TDateTime Now();

// The date-time formatting of the run-time library, with the separators and names of a Japanese system:
// y/yy (two digits), yyy/yyyy (four), m/mm (month, or minute right after an h), mmm/mmmm ("1月"), d/dd,
// ddd ("月"), dddd ("月曜日"), h/hh (0 to 23), n/nn, s/ss, z/zzz; "/" and ":" are the separators, text
// in single or double quotes is copied as it stands, letters of no specifier are copied, case is free.
std::u16string FormatDateTime(std::u16string_view format, TDateTime value);

// The text-to-date conversion that reads order and fallback dates: yyyy/m/d or yyyy-m-d, optionally
// followed by blanks and h:nn or h:nn:ss; blanks around the text are ignored. The year has four
// digits, the other fields one or two. Local time as written.
bool TryStrToDateTime(std::u16string_view text, TDateTime& result);
