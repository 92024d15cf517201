#pragma once

#include <filesystem>

// The desktop's trash after the freedesktop.org Trash rules: a file goes into the home trash
// ($XDG_DATA_HOME/Trash, default ~/.local/share/Trash) when it lies on the same file system, else into
// $topdir/.Trash/<uid> or $topdir/.Trash-<uid> at the top of its own; its origin and time are written in
// info/<name>.trashinfo. Nothing in the trash is ever replaced.
namespace TTrashBin {
// 0 or the errno value of what failed; a failed move leaves the file where it was and no info file.
int MoveToTrash(const std::filesystem::path& path);
// The home trash folder; empty when there is no home folder.
std::filesystem::path HomeTrash();
} // namespace TTrashBin
