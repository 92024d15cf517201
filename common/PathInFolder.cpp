/*
 * Joins paths to a folder or makes them absolute by their text, without resolving links or asking
 * whether the file exists.
 */
#include "common/PathInFolder.h"

#include "common/TfileutilsShell.h"

#include <system_error>

std::u16string PathInFolder(const std::filesystem::path& folder, const std::u16string& path)
{
    if (folder.empty() || path.empty())
        return path;
    const std::filesystem::path given = TFileUtils::ToPath(path);
    if (given.is_absolute())
        return path;
    return TFileUtils::FromPath(folder / given);
}

std::filesystem::path FolderOfFile(const std::filesystem::path& file)
{
    // absolute comes first, because a bare "a.txt" has an empty parent path.
    return std::filesystem::absolute(file).parent_path();
}

std::u16string AbsolutePath(const std::u16string& path)
{
    if (path.empty())
        return path;
    std::error_code error;
    const std::filesystem::path absolute = std::filesystem::absolute(TFileUtils::ToPath(path), error);
    if (error)
        return path;
    std::filesystem::path steps;
    for (const std::filesystem::path& step : absolute) {
        // A trailing slash shows up as an empty last step, so "/a/./b/" becomes "/a/b".
        if (step != "." && !step.empty())
            steps /= step;
    }
    return TFileUtils::FromPath(steps);
}
