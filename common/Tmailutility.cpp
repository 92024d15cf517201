/*
 * Passes mail dates on to the TMailUtils functions, which do the reading and writing.
 */
#include "common/Tmailutility.h"

#include "common/TmailutilsHeaders.h"

namespace TMailUtility {
TDateTime ConvertDateTime(std::u16string_view text)
{
    return TMailUtils::ConvertDateTime_RFC2822(text);
}

std::u16string DateToStr(TDateTime dateTime)
{
    return TMailUtils::DateToStrRFC2822(dateTime);
}
} // namespace TMailUtility
