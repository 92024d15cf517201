#include "common/TutilitySystemError.h"

#include "common/TutilityText.h"
#include "common/Utf.h"

#include <cerrno>
#include <cstring>

namespace TUtility {
std::u16string GetErrorMessage(std::uint32_t errorId)
{
    if (errorId == 0)
        return {};
    char buffer[512];
    // the GNU strerror_r, which may hand back a text of its own instead of filling the buffer
    const char* text = strerror_r(static_cast<int>(errorId), buffer, sizeof buffer);
    return Trim(Utf8ToUtf16(text == nullptr ? "" : text));
}

std::u16string GetLastErrorMessage()
{
    return GetErrorMessage(static_cast<std::uint32_t>(errno));
}
} // namespace TUtility
