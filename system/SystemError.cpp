#include "system/SystemError.h"

#include "base/Utf.h"
#include "system/FileNameText.h"

#include <cstring>

std::u16string SystemErrorText(int error)
{
    if (error == 0)
        return {};
    char buffer[512];
    // the GNU strerror_r, which may hand back a text of its own instead of filling the buffer
    const char* text = strerror_r(error, buffer, sizeof buffer);
    std::u16string result = Utf8ToUtf16(text == nullptr ? "" : text);
    while (!result.empty() && result.back() <= u' ')
        result.pop_back();
    return result;
}

std::u16string PathText(const std::filesystem::path& path)
{
    return FileNameForDisplay(path.native());
}

ESystemError::ESystemError(std::u16string_view message, int error)
    : EInOutError(std::u16string(message) + SystemErrorText(error))
    , m_error(error)
{
}
