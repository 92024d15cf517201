#pragma once

#include <filesystem>

// Names in the file system. Errors are errno values: 0 for success.
namespace TFileSystem {
// Whether something, a dangling link included, has this name.
bool Exists(const std::filesystem::path& path);
// A rename that never replaces: EEXIST when the target exists.
int RenameNoReplace(const std::filesystem::path& from, const std::filesystem::path& to);
// The path with the symbolic links at its end followed, also to a name that does not exist (yet); at most
// 40 links, as the kernel allows. In a folder that everyone may write to and that keeps its files to their
// owners (sticky, like /tmp), a link is followed only when it is the user's own or root's: error is then
// EACCES and the path the link that was refused, as the kernel refuses to open through such links.
std::filesystem::path FollowLinks(std::filesystem::path path, int& error);
// Flushes a folder's entries to disk (fsync), so that a file renamed into it stays after a crash; a file
// system that cannot flush folders counts as success.
int SyncFolder(const std::filesystem::path& folder);
} // namespace TFileSystem
