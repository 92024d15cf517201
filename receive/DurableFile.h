#pragma once

#include <filesystem>
#include <string_view>

// Writes the bytes as a new file at the path: staged beside it, flushed to the disk with its folder and
// only then given its name, never replacing a file. False, with nothing written, when the name is
// taken; other failures raise the file errors and leave no stray file.
bool WriteNewFileDurably(const std::filesystem::path& path, std::string_view bytes);
