#pragma once

#include "platform/automation/Eolesyserror.h"

#include <string>

// A failure that an automation object reported for one of its properties or methods, with the name of
// the program that reported it.
class EOleException : public EOleSysError
{
public:
    EOleException(std::u16string message, std::u16string source, std::int32_t errorCode = kDispEException);

    const std::u16string& Source() const noexcept { return m_source; }

private:
    std::u16string m_source;
};
