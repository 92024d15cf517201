#pragma once

#include "common/Tbigfilereader.h"

#include <filesystem>
#include <string>
#include <vector>

namespace TFileUtility {
// Appends the lines of the file: LF ends a line, CR is dropped wherever it stands, and what follows the
// last LF is the last line, also when it is empty. Raises EFOpenError when the file cannot be opened.
void ReadLines(const std::filesystem::path& fileName, std::vector<std::string>& lines, int kilobytes);
} // namespace TFileUtility
