#pragma once

#include "common/Tbigfilereader.h"

#include <filesystem>
#include <string>
#include <vector>

namespace TFileUtility {
// Appends the lines of the file: LF ends a line, CR is dropped wherever it stands, and what follows the
// last LF is the last line, also when it is empty. Raises EFOpenError when the file cannot be opened.
void ReadLines(const std::filesystem::path& fileName, std::vector<std::string>& lines, int kilobytes);
// The whole file as bytes; file errors raise.
std::string LoadFromFile(std::u16string_view fileName);
// Sends the file to the desktop's trash; false when that failed.
bool RemoveFile(std::u16string_view fileName);
// Environment variables expanded; the empty text when the expansion fails.
std::u16string ExpandEnv(std::u16string_view path);
} // namespace TFileUtility
