#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace TUtility {
// The arguments of a command line by the Windows rules (CommandLineToArgvW): the first argument, the
// program, ends at the next double quote when it begins with one, else at the first blank, and takes
// quotes and backslashes as they stand. In the others blanks and tabs separate outside quotes; 2n
// backslashes before a double quote give n and the quote opens or closes, 2n + 1 give n and a literal
// quote; other backslashes stay; a run of quotes counts in threes: every third gives a literal quote.
// An empty text gives no arguments.
std::vector<std::u16string> ParseCommandLine(std::u16string_view s);
// Whether a 32-bit process runs on a 64-bit Windows: never here.
bool IsWOW64();
} // namespace TUtility
