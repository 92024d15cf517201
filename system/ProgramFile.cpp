/*
 * Reads the kernel's link to the running program; when that fails, both the path and its folder
 * are empty.
 */
#include "system/ProgramFile.h"

#include <system_error>

std::filesystem::path TProgramFile::Path()
{
    std::error_code error;
    std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error || !program.is_absolute())
        return {};
    return program;
}

std::filesystem::path TProgramFile::Folder()
{
    return Path().parent_path();
}
