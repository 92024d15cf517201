#pragma once

#include <filesystem>

// Icons of file types on the desktop are image files. An icon file that is an image stands for itself;
// for any other file (a program) the image of the same name beside it with ".png", ".svg", ".ico" or
// ".xpm" in place of its extension stands for its icons.
namespace TDesktopIcon {
// The image that holds the icons of the file; empty when there is none.
std::filesystem::path ImageFile(const std::filesystem::path& iconFile);
} // namespace TDesktopIcon
