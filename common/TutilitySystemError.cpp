/*
 * Turns errno values into trimmed message text; the last-error form has to run before another call
 * changes errno.
 */
#include "common/TutilitySystemError.h"

#include "common/TutilityText.h"
#include "system/SystemError.h"

#include <cerrno>

namespace TUtility {
std::u16string GetErrorMessage(std::uint32_t errorId)
{
    return Trim(SystemErrorText(static_cast<int>(errorId)));
}

std::u16string GetLastErrorMessage()
{
    return GetErrorMessage(static_cast<std::uint32_t>(errno));
}
} // namespace TUtility
