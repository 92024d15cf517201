/*
 * Writes a date as text of fixed form, largest unit first.
 */
#include "orderdb/StoredText.h"

namespace StoredText {

std::u16string FormatDate(TDateTime value)
{
    // nn is the minutes, as mm is the month.
    return FormatDateTime(u"yyyy-mm-dd hh:nn:ss", value);
}

} // namespace StoredText
