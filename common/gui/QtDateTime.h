#pragma once

#include "common/DateTime.h"

#include <QDate>
#include <QTime>

// Date-times between the core and the date and time pickers.
QDate ToQDate(TDateTime value);
QTime ToQTime(TDateTime value);
// the date alone, at midnight
TDateTime FromQDate(QDate date);
// the time alone, on day 0
TDateTime FromQTime(QTime time);
