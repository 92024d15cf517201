#pragma once

#include <filesystem>

// The running program's own file, from /proc/self/exe.
namespace TProgramFile {
// empty when it cannot be told
std::filesystem::path Path();
// the folder of Path(); empty when it cannot be told
std::filesystem::path Folder();
} // namespace TProgramFile
