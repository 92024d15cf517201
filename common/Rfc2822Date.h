#pragma once

#include "common/DateTime.h"

#include <string_view>

// A tolerant reader of the date of a mail header (RFC 2822 and the older RFC 822 / 850 / asctime forms):
// an optional weekday, day and month name in either order, a year of two to four digits, an optional
// time and zone. Comments, folding and blanks are passed over. A numeric or named zone moves the time to
// the local time of the process; a date without a zone, or with one that is not known, is local time as
// written. False when the text holds no such date.
bool TryRfc2822ToLocalDateTime(std::u16string_view text, TDateTime& result);

// The year of a mail date as RFC 2822 reads it: 00 to 49 are 2000 to 2049, 50 to 99 and three-digit
// years count from 1900.
int ExpandMailYear(int year, int digits);
