#pragma once

#include <filesystem>
#include <string>
#include <string_view>

// The file operations behind the file helpers, the temporary files and the recycle bin. Each gives 0 or
// the errno value of what failed, and none leaves a half-made copy behind.
namespace TFileOperations {
// A rename that never replaces: EEXIST when the target exists.
int RenameNoReplace(const std::filesystem::path& from, const std::filesystem::path& to);
// A file, link or folder with all it holds, across file systems too; never replaces.
int MoveNoReplace(const std::filesystem::path& from, const std::filesystem::path& to);
// A file, link or folder tree. With replace an existing file is replaced and an existing folder merged;
// without it an existing target gives EEXIST.
int CopyEntry(const std::filesystem::path& from, const std::filesystem::path& to, bool replace);
// Deletes a file, link or folder with all it holds; 0 when there was nothing.
int RemoveTree(const std::filesystem::path& path);
// Writes all the bytes to the descriptor.
int WriteAll(int fd, std::string_view bytes);
// Appends all that is left to read from the descriptor.
int ReadAll(int fd, std::string& bytes);
// The mode open() gives a new file: 0666 less the process's umask.
unsigned NewFileMode();
// Whether something, a dangling link included, has this name.
bool Exists(const std::filesystem::path& path);
} // namespace TFileOperations
