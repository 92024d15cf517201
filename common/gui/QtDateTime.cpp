/*
 * Splits a TDateTime into Qt's date or time and builds one from either, with 0 standing for a Qt
 * value that is invalid or cannot be encoded.
 */
#include "common/gui/QtDateTime.h"

QDate ToQDate(TDateTime value)
{
    const TDateTimeParts parts = DecodeDateTime(value);
    return QDate(parts.Year, parts.Month, parts.Day);
}

QTime ToQTime(TDateTime value)
{
    const TDateTimeParts parts = DecodeDateTime(value);
    return QTime(parts.Hour, parts.Minute, parts.Second, parts.Millisecond);
}

TDateTime FromQDate(QDate date)
{
    TDateTime value = 0;
    return date.isValid() && TryEncodeDateTime({date.year(), date.month(), date.day()}, value) ? value : 0;
}

TDateTime FromQTime(QTime time)
{
    if (!time.isValid())
        return 0;
    // Casting before the division keeps the fraction of the day: noon gives 0.5.
    return static_cast<TDateTime>(time.msecsSinceStartOfDay()) / static_cast<TDateTime>(kMSecsPerDay);
}
