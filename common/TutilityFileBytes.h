#pragma once

#include "platform/codepage/CodePageNumber.h"

#include <string>
#include <string_view>

// Whole files as bytes or text.
namespace TUtility {
// Raises EFOpenError or EReadError with the system's message.
std::string LoadFromFile(std::u16string_view fileName);
// The bytes decoded with the code page (ToUnicode).
std::u16string LoadFromFile(std::u16string_view fileName, TCodePageNumber codePage);
// The file created or replaced with exactly these bytes. The bytes are written beside the file first,
// so a failed save (EFOpenError, EWriteError) leaves the old file as it was and nothing else behind.
void SaveToFile(std::u16string_view fileName, std::string_view bytes);
// The text in the code page (UnicodeToAnsi), without a byte-order mark.
void SaveToFile(std::u16string_view fileName, std::u16string_view text, TCodePageNumber codePage);
} // namespace TUtility
