#include "platform/nkf/NkfSearch.h"

#include <system_error>

TNkfSearch TNkfSearch::Default()
{
    TNkfSearch search;
    if (std::filesystem::path folder = ProgramFolder(); !folder.empty())
        search.folders.push_back(std::move(folder));
    return search;
}

std::filesystem::path TNkfSearch::ProgramFolder()
{
    std::error_code error;
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error || !program.is_absolute())
        return {};
    return program.parent_path();
}
