#pragma once

#include "base/Exception.h"

#include <filesystem>
#include <string>

// The system's text for an errno value ("No space left on device"); empty for 0.
std::u16string SystemErrorText(int error);

// A path as messages show it (FileNameForDisplay).
std::u16string PathText(const std::filesystem::path& path);

// A call of the operating system that failed. The message says what failed and ends with the system's
// text; Error() is the errno value, for callers that word the message themselves.
class ESystemError : public EInOutError
{
public:
    // message: what failed, ending in "。"; the system's text is appended
    ESystemError(std::u16string_view message, int error);

    int Error() const noexcept { return m_error; }
    std::u16string Reason() const { return SystemErrorText(m_error); }

private:
    int m_error;
};
