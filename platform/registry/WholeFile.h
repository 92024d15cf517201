#pragma once

#include <filesystem>
#include <optional>
#include <string>

// Small files of the registry store and of the desktop, read and written whole. Failures raise
// ERegistryException.
namespace TWholeFile {
// Nothing when the file does not exist.
std::optional<std::string> Read(const std::filesystem::path& file);
// Creates the folders above the file; writes through a temporary file and a rename, so that a
// failure leaves the old file as it was. An existing file keeps its mode; a new one can be read by
// everyone.
void Write(const std::filesystem::path& file, const std::string& bytes);
// false when there was no file.
bool Remove(const std::filesystem::path& file);
} // namespace TWholeFile
