#pragma once

#include "common/DateTime.h"

#include <string>
#include <string_view>

// The mail dates as the rest of the system reads and writes them.
namespace TMailUtility {
// The "DATE:" header of a mail as local time; raises EConvertError when it is no date.
TDateTime ConvertDateTime(std::u16string_view text);
// The date text of a "DATE:" header made up for a mail.
std::u16string DateToStr(TDateTime dateTime);
} // namespace TMailUtility
