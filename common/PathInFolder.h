#pragma once

#include <filesystem>
#include <string>

// A path of a project as the user gave it, read against the project file's folder: a relative path is
// taken inside the folder; an empty or absolute path, and any path when there is no folder (a project
// without a file), stays as it is.
std::u16string PathInFolder(const std::filesystem::path& folder, const std::u16string& path);

// The folder that a project file's relative paths are read against: the file's own folder, absolute.
std::filesystem::path FolderOfFile(const std::filesystem::path& file);

// The path made absolute against the working folder, its "." steps dropped ("..", which a link may stand
// before, stays); an empty path, and one the working folder cannot be had for, stays as it is.
std::u16string AbsolutePath(const std::u16string& path);
