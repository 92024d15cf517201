#pragma once

#include <filesystem>
#include <string>
#include <string_view>

// The file operations behind the file helpers, the temporary files and the recycle bin. Each gives 0 or
// the errno value of what failed, and none leaves a half-made copy behind.
namespace TFileOperations {
// A file, link or folder with all it holds, across file systems too; never replaces.
int MoveNoReplace(const std::filesystem::path& from, const std::filesystem::path& to);
// A file, link or folder tree. With replace an existing file is replaced and an existing folder merged;
// without it an existing target gives EEXIST.
int CopyEntry(const std::filesystem::path& from, const std::filesystem::path& to, bool replace);
// Deletes a file, link or folder with all it holds; 0 when there was nothing.
int RemoveTree(const std::filesystem::path& path);
} // namespace TFileOperations
