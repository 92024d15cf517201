#pragma once

#include <array>
#include <string>

// The values of the running program's version information by key.
namespace TAppInfo {
enum class TVerResourceKey
{
    vrComments,
    vrCompanyName,
    vrFileDescription,
    vrFileVersion,
    vrInternalName,
    vrLegalCopyright,
    vrLegalTrademarks,
    vrOriginalFilename,
    vrPrivateBuild,
    vrProductName,
    vrProductVersion,
    vrSpecialBuild
};

// the key of each value, in the order of TVerResourceKey
extern const std::array<const char16_t*, 12> KeyWordStr;

// The value; empty when the program carries none.
std::u16string GetVersionInfo(TVerResourceKey keyWord);
} // namespace TAppInfo
