#pragma once

#include "base/Exception.h"

#include <cstdint>
#include <string>

// Result codes of the automation layer, with the numbers COM gives them.
inline constexpr std::int32_t kDispEUnknownName = static_cast<std::int32_t>(0x80020006);
inline constexpr std::int32_t kDispEException = static_cast<std::int32_t>(0x80020009);
inline constexpr std::int32_t kDispEBadParamCount = static_cast<std::int32_t>(0x8002000E);
inline constexpr std::int32_t kCoENotInitialized = static_cast<std::int32_t>(0x800401F0);
inline constexpr std::int32_t kMkEUnavailable = static_cast<std::int32_t>(0x800401E3);
inline constexpr std::int32_t kCoEClassString = static_cast<std::int32_t>(0x800401F3);

// A failed call into the automation layer itself: an object that is not there, a name an object does
// not know, a thread that did not initialise automation.
class EOleSysError : public Exception
{
public:
    EOleSysError(std::u16string message, std::int32_t errorCode);

    std::int32_t ErrorCode() const noexcept { return m_errorCode; }

private:
    std::int32_t m_errorCode;
};
