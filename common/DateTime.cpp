/*
 * Converts between day-count date-times, calendar fields, Unix seconds and text. Two steps carry
 * most of it: Compose joins a day number and the milliseconds of that day into one value, and
 * Split takes a value apart again. Calendar arithmetic counts days from 1970-01-01, so kEpochDays
 * shifts between that count and the date-time's own. Local times go through the C library's zone
 * functions, and both formatting and parsing work on TDateTimeParts.
 */
#include "common/DateTime.h"

#include "common/AsciiCase.h"
#include "base/Exception.h"

#include <cmath>
#include <ctime>

namespace {
// days of 0001-01-01 and 9999-12-31 23:59:59.999 as date-times
constexpr TDateTime kMinDateTime = -693593.0;
// The fraction is 86399999.136 ms, which Split rounds down to 23:59:59.999; a fraction nearer to 1
// would round up into the year 10000.
constexpr TDateTime kMaxDateTime = 2958465.99999999;

// Days since 1970-01-01 in the Gregorian calendar. The year is taken to start in March, so the
// leap day comes last and month lengths follow one formula; January and February count to the year
// before. An era is 400 years or 146097 days. For 1970-01-01: year 1969, era 4, year of era 369,
// day of year 306, day of era 135080, and 4 * 146097 + 135080 - 719468 = 0.
std::int64_t DaysFromCivil(std::int64_t year, int month, int day)
{
    year -= month <= 2 ? 1 : 0;
    const std::int64_t era = (year >= 0 ? year : year - 399) / 400;
    const std::int64_t yearOfEra = year - era * 400;
    const std::int64_t dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const std::int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return era * 146097 + dayOfEra - 719468;
}

// The inverse of DaysFromCivil, with the same March-based year. mp counts months from March: 0 to
// 9 are March to December, 10 and 11 are January and February, which belong to the next calendar
// year.
void CivilFromDays(std::int64_t days, int& year, int& month, int& day)
{
    days += 719468;
    const std::int64_t era = (days >= 0 ? days : days - 146096) / 146097;
    const std::int64_t dayOfEra = days - era * 146097;
    const std::int64_t yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const std::int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const std::int64_t mp = (5 * dayOfYear + 2) / 153;
    day = static_cast<int>(dayOfYear - (153 * mp + 2) / 5 + 1);
    month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    year = static_cast<int>(yearOfEra + era * 400 + (month <= 2 ? 1 : 0));
}

// 1899-12-30 counted from 1970-01-01
const std::int64_t kEpochDays = DaysFromCivil(1899, 12, 30);

// For a negative day the time is subtracted, since the fraction counts forward from midnight there
// too: day -1 with 21600000 ms gives -1.25.
TDateTime Compose(std::int64_t day, std::int64_t msOfDay)
{
    const TDateTime time = static_cast<TDateTime>(msOfDay) / kMSecsPerDay;
    const auto date = static_cast<TDateTime>(day);
    return day >= 0 ? date + time : date - time;
}

// The whole day and the milliseconds since its midnight, rounded to the millisecond.
void Split(TDateTime value, std::int64_t& day, std::int64_t& msOfDay)
{
    // The range tests below are false for NaN, and it has no integer value to round to, so it
    // becomes day 0.
    if (std::isnan(value))
        value = 0;
    if (value < kMinDateTime)
        value = kMinDateTime;
    if (value > kMaxDateTime)
        value = kMaxDateTime;
    // Rounding the whole value, not just its fraction, lets a time just short of midnight carry
    // into the day. Division truncates toward zero, which suits the negative side: -1.25 is
    // -108000000 ms, giving day -1 and 21600000 ms.
    const std::int64_t ms = std::llround(value * kMSecsPerDay);
    day = ms / kMSecsPerDay;
    msOfDay = (ms < 0 ? -ms : ms) % kMSecsPerDay;
}

// Rounds toward negative infinity, where "/" rounds toward zero: -1 by 86400 gives -1, not 0.
std::int64_t FloorDiv(std::int64_t a, std::int64_t b)
{
    const std::int64_t q = a / b;
    return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

TDateTime FromTm(const std::tm& tm, int millisecond)
{
    const std::int64_t day = DaysFromCivil(tm.tm_year + 1900LL, tm.tm_mon + 1, tm.tm_mday) - kEpochDays;
    // The C library may report a leap second as 60, which no date-time can hold; it is shown as
    // 59.
    const int second = tm.tm_sec > 59 ? 59 : tm.tm_sec;
    return Compose(day, ((tm.tm_hour * 60LL + tm.tm_min) * 60 + second) * 1000 + millisecond);
}

TDateTime LocalFromUnix(std::int64_t seconds, int millisecond)
{
    const auto t = static_cast<std::time_t>(seconds);
    std::tm tm{};
    // A time whose year does not fit in tm is shown as UTC, without the milliseconds.
    if (localtime_r(&t, &tm) == nullptr)
        return UnixToDateTime(seconds);
    return FromTm(tm, millisecond);
}

// Indexed by DayOfWeek, so Sunday must come first.
const char16_t* const kShortDayNames[] = {u"日", u"月", u"火", u"水", u"木", u"金", u"土"};

// width is a minimum filled with zeros; longer numbers are not cut.
void AppendNumber(std::u16string& out, std::int64_t value, int width)
{
    std::string digits = std::to_string(value);
    for (int i = static_cast<int>(digits.size()); i < width; ++i)
        out += u'0';
    for (char c : digits)
        out += static_cast<char16_t>(c);
}

bool IsBlank(char16_t c)
{
    return c <= u' ' || c == u'\u3000';
}

// Reads 1 to maxDigits ASCII digits at pos.
bool ReadNumber(std::u16string_view text, std::size_t& pos, int minDigits, int maxDigits, int& value)
{
    int count = 0;
    value = 0;
    while (pos < text.size() && count < maxDigits && text[pos] >= u'0' && text[pos] <= u'9') {
        value = value * 10 + (text[pos] - u'0');
        ++pos;
        ++count;
    }
    // Digits beyond maxDigits stay unread, so the caller's next test has to refuse them. pos has
    // moved past the digits read even when the result is false.
    return count >= minDigits;
}

bool Skip(std::u16string_view text, std::size_t& pos, char16_t c)
{
    if (pos < text.size() && text[pos] == c) {
        ++pos;
        return true;
    }
    return false;
}
} // namespace

int DaysInMonth(int year, int month)
{
    static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month < 1 || month > 12)
        return 0;
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return month == 2 && leap ? 29 : kDays[month - 1];
}

bool IsValidDate(int year, int month, int day)
{
    return year >= 1 && year <= 9999 && month >= 1 && month <= 12 && day >= 1 && day <= DaysInMonth(year, month);
}

bool IsValidTime(int hour, int minute, int second, int millisecond)
{
    return hour >= 0 && hour < 24 && minute >= 0 && minute < 60 && second >= 0 && second < 60 && millisecond >= 0
        && millisecond < 1000;
}

// On false, result is left as it was.
bool TryEncodeDateTime(const TDateTimeParts& parts, TDateTime& result)
{
    if (!IsValidDate(parts.Year, parts.Month, parts.Day)
        || !IsValidTime(parts.Hour, parts.Minute, parts.Second, parts.Millisecond))
        return false;
    const std::int64_t day = DaysFromCivil(parts.Year, parts.Month, parts.Day) - kEpochDays;
    const std::int64_t ms = ((parts.Hour * 60LL + parts.Minute) * 60 + parts.Second) * 1000 + parts.Millisecond;
    result = Compose(day, ms);
    return true;
}

TDateTime EncodeDateTime(int year, int month, int day, int hour, int minute, int second, int millisecond)
{
    TDateTime result = 0;
    if (!TryEncodeDateTime({year, month, day, hour, minute, second, millisecond}, result))
        throw EConvertError(u"無効な引数で日付をエンコードしようとしています");
    return result;
}

TDateTimeParts DecodeDateTime(TDateTime value)
{
    std::int64_t day = 0;
    std::int64_t ms = 0;
    Split(value, day, ms);
    TDateTimeParts parts;
    CivilFromDays(day + kEpochDays, parts.Year, parts.Month, parts.Day);
    parts.Hour = static_cast<int>(ms / 3600000);
    parts.Minute = static_cast<int>(ms / 60000 % 60);
    parts.Second = static_cast<int>(ms / 1000 % 60);
    parts.Millisecond = static_cast<int>(ms % 1000);
    return parts;
}

// day % 7 lies between -6 and 6; adding 13 makes it positive and puts day 0 on 6. Day 1 gives 14 %
// 7 = 0, a Sunday, and day -1 gives 12 % 7 = 5, a Friday.
int DayOfWeek(TDateTime value)
{
    std::int64_t day = 0;
    std::int64_t ms = 0;
    Split(value, day, ms);
    // 1899-12-30 was a Saturday
    return static_cast<int>(((day % 7) + 13) % 7);
}

TDateTime UnixToDateTime(std::int64_t seconds)
{
    // Flooring keeps the seconds of the day from going negative before 1970: -1 gives day -1 and
    // second 86399, which is 1969-12-31 23:59:59.
    const std::int64_t days = FloorDiv(seconds, kSecsPerDay);
    return Compose(days + static_cast<std::int64_t>(kUnixDateDelta), (seconds - days * kSecsPerDay) * 1000);
}

std::int64_t DateTimeToUnix(TDateTime value)
{
    std::int64_t day = 0;
    std::int64_t ms = 0;
    Split(value, day, ms);
    return (day - static_cast<std::int64_t>(kUnixDateDelta)) * kSecsPerDay + ms / 1000;
}

TDateTime UnixToLocalDateTime(std::int64_t seconds)
{
    return LocalFromUnix(seconds, 0);
}

std::int64_t LocalDateTimeToUnix(TDateTime value)
{
    const TDateTimeParts parts = DecodeDateTime(value);
    std::tm tm{};
    tm.tm_year = parts.Year - 1900;
    tm.tm_mon = parts.Month - 1;
    tm.tm_mday = parts.Day;
    tm.tm_hour = parts.Hour;
    tm.tm_min = parts.Minute;
    tm.tm_sec = parts.Second;
    // A negative value makes mktime find out itself whether daylight saving time holds at that
    // local time.
    tm.tm_isdst = -1;
    return static_cast<std::int64_t>(std::mktime(&tm));
}

TDateTime Now()
{
    std::timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    return LocalFromUnix(now.tv_sec, static_cast<int>(now.tv_nsec / 1000000));
}

std::u16string FormatDateTime(std::u16string_view format, TDateTime value)
{
    const TDateTimeParts p = DecodeDateTime(value);
    std::u16string out;
    char16_t lastToken = 0;
    std::size_t i = 0;
    while (i < format.size()) {
        const char16_t c = format[i];
        if (c == u'\'' || c == u'"') {
            const std::size_t end = format.find(c, i + 1);
            // A quote that is not closed takes the rest of the format.
            const std::size_t stop = end == std::u16string_view::npos ? format.size() : end;
            out.append(format.substr(i + 1, stop - i - 1));
            i = stop == format.size() ? stop : stop + 1;
            continue;
        }
        char16_t token = TAsciiCase::Upper(c);
        std::size_t count = 1;
        while (i + count < format.size() && TAsciiCase::Upper(format[i + count]) == token)
            ++count;
        if (token >= u'A' && token <= u'Z') {
            // Separators do not change lastToken, so in "yyyy/mm/dd hh:mm" the first mm follows D
            // or Y and is the month, the second follows H and becomes the minute. The minute is
            // then remembered as N, so another mm after it is a month again.
            if (token == u'M' && lastToken == u'H' && count <= 2)
                token = u'N';
            lastToken = token;
        }
        switch (token) {
        case u'Y':
            if (count <= 2)
                AppendNumber(out, p.Year % 100, 2);
            else
                AppendNumber(out, p.Year, 4);
            break;
        case u'M':
            if (count <= 2)
                AppendNumber(out, p.Month, static_cast<int>(count));
            else {
                AppendNumber(out, p.Month, 1);
                out += u'月';
            }
            break;
        case u'D':
            if (count <= 2)
                AppendNumber(out, p.Day, static_cast<int>(count));
            else {
                out += kShortDayNames[DayOfWeek(value)];
                if (count >= 4)
                    out += u"曜日";
            }
            break;
        case u'H':
            AppendNumber(out, p.Hour, count >= 2 ? 2 : 1);
            break;
        case u'N':
            AppendNumber(out, p.Minute, count >= 2 ? 2 : 1);
            break;
        case u'S':
            AppendNumber(out, p.Second, count >= 2 ? 2 : 1);
            break;
        case u'Z':
            AppendNumber(out, p.Millisecond, count >= 3 ? 3 : 1);
            break;
        default:
            // Copied from the format itself, since token holds the upper-case form.
            out.append(format.substr(i, count));
            break;
        }
        i += count;
    }
    return out;
}

bool TryStrToDateTime(std::u16string_view text, TDateTime& result)
{
    while (!text.empty() && IsBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back()))
        text.remove_suffix(1);
    TDateTimeParts parts;
    std::size_t pos = 0;
    if (!ReadNumber(text, pos, 4, 4, parts.Year) || pos >= text.size())
        return false;
    // The same separator must stand after the month: 2024/3-5 is refused.
    const char16_t separator = text[pos];
    if (separator != u'/' && separator != u'-')
        return false;
    ++pos;
    if (!ReadNumber(text, pos, 1, 2, parts.Month) || !Skip(text, pos, separator)
        || !ReadNumber(text, pos, 1, 2, parts.Day))
        return false;
    // Trailing blanks are already gone, so whatever follows the date has to be a time.
    if (pos < text.size()) {
        if (text[pos] != u' ' && text[pos] != u'\t' && text[pos] != u'\u3000')
            return false;
        while (pos < text.size() && IsBlank(text[pos]))
            ++pos;
        if (!ReadNumber(text, pos, 1, 2, parts.Hour) || !Skip(text, pos, u':')
            || !ReadNumber(text, pos, 1, 2, parts.Minute))
            return false;
        if (Skip(text, pos, u':') && !ReadNumber(text, pos, 1, 2, parts.Second))
            return false;
        // Refuses leftovers, such as the third digit of the minutes in "2024/3/5 9:075".
        if (pos != text.size())
            return false;
    }
    return TryEncodeDateTime(parts, result);
}
