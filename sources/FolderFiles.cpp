#include "sources/FolderFiles.h"

#include "common/TfileutilsShell.h"
#include "mail/MailText.h"

#include <algorithm>
#include <filesystem>
#include <system_error>
#include <utility>

namespace fs = std::filesystem;

namespace {
using TNames = std::vector<std::pair<std::u16string, std::u16string>>; // (upper-cased, as it is)

void AddName(TNames& names, std::u16string name)
{
    std::u16string upper = TMailText::AnsiUpperCase(name);
    names.emplace_back(std::move(upper), std::move(name));
}

void List(const std::u16string& folder, bool recursive, const std::function<bool(std::u16string_view)>& filter,
          std::vector<std::u16string>& paths)
{
    TNames files;
    TNames folders;
    std::error_code error;
    fs::directory_iterator it(TFileUtils::ToPath(folder), error);
    for (; !error && it != fs::directory_iterator(); it.increment(error)) {
        std::u16string name = TFileUtils::FromPath(it->path().filename());
        std::error_code statusError;
        if (recursive && it->is_directory(statusError) && !it->is_symlink(statusError)) {
            AddName(folders, std::move(name));
            continue;
        }
        // only plain files, links to them included: a folder, a pipe or a device is no mail
        if ((!filter || filter(name)) && it->is_regular_file(statusError))
            AddName(files, std::move(name));
    }
    // by the upper-cased UTF-16 units, then by the exact name, so that names that differ only in case
    // still come in a fixed order
    std::sort(files.begin(), files.end());
    std::sort(folders.begin(), folders.end());
    for (const auto& file : files)
        paths.push_back(folder + file.second);
    for (const auto& sub : folders)
        List(folder + sub.second + u'/', recursive, filter, paths);
}
} // namespace

std::vector<std::u16string> ListFolderFiles(const std::u16string& folder, bool recursive,
                                            const std::function<bool(std::u16string_view name)>& filter)
{
    std::vector<std::u16string> paths;
    // an empty path would otherwise name the current folder
    if (folder.empty())
        return paths;
    List(folder.back() == u'/' ? folder : folder + u'/', recursive, filter, paths);
    return paths;
}
