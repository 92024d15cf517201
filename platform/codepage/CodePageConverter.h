#pragma once

#include "platform/codepage/CodePageNumber.h"

#include <string>
#include <string_view>

// The system's conversion between the bytes of a code page and UTF-16, without any mapping fix.
// A code page that it does not know gives an empty result; bytes or characters that cannot be
// converted come out as replacement characters (U+FFFD when decoding, "?" when encoding).
// Code page 0 is the ANSI code page. Every thread keeps converters of its own, so calls may run on
// any thread at once.
namespace TCodePageConverter {
std::u16string AnsiToUTF16(std::string_view bytes, TCodePageNumber codePage);
std::string UTF16ToAnsi(std::u16string_view text, TCodePageNumber codePage);
// The same, appended to out.
void AppendUTF16ToAnsi(std::string& out, std::u16string_view text, TCodePageNumber codePage);
// Valid UTF-8 appended as AppendUTF16ToAnsi appends its UTF-16, without the detour; false, with nothing
// appended, for a code page that has no such way (then AppendUTF16ToAnsi is the way) or text that is no UTF-8.
bool AppendUTF8ToAnsi(std::string& out, std::string_view text, TCodePageNumber codePage);
bool IsKnownCodePage(TCodePageNumber codePage);
} // namespace TCodePageConverter
