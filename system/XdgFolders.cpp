/*
 * Finds the user's folders from the environment first and from the account or a default below the
 * home folder otherwise. ConfigHome and DataHome fall back on Home, and UserDir reads the list of
 * folders that lies in ConfigHome. An empty path means "not found" throughout, and each caller
 * tests for it before it appends a name.
 */
#include "system/XdgFolders.h"

#include <cstdlib>
#include <fstream>
#include <pwd.h>
#include <string>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {
fs::path AbsoluteFromEnvironment(const char* name)
{
    const char* value = std::getenv(name);
    if (value == nullptr || value[0] != '/')
        return {};
    return value;
}

// The value of a line NAME="value" with the shell's backslash escapes; "$HOME" at its start stands for
// the home folder. False for a value that is neither absolute nor under $HOME.
bool ReadUserDirValue(const std::string& quoted, const fs::path& home, fs::path& result)
{
    if (quoted.size() < 2 || quoted.front() != '"')
        return false;
    std::string value;
    for (std::size_t i = 1; i < quoted.size() && quoted[i] != '"'; ++i) {
        // The byte after a backslash is taken as it is, so an escaped quote does not end the
        // value.
        if (quoted[i] == '\\' && i + 1 < quoted.size())
            ++i;
        value += quoted[i];
    }
    if (value == "$HOME" || value.rfind("$HOME/", 0) == 0) {
        // "$HOME/" is 6 characters: "$HOME/Docs" gives home / "Docs". The slash must go too,
        // because an absolute right side would replace home.
        result = value.size() > 6 ? home / value.substr(6) : home;
        return true;
    }
    if (value.empty() || value[0] != '/')
        return false;
    result = value;
    return true;
}
} // namespace

namespace TXdgFolders {
fs::path Home()
{
    if (const char* home = std::getenv("HOME"); home != nullptr && home[0] == '/')
        return home;
    // sysconf gives -1 when there is no fixed limit; the buffer then gets 16384 bytes.
    long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(size > 0 ? static_cast<std::size_t>(size) : 16384);
    passwd entry{};
    passwd* found = nullptr;
    if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) != 0 || found == nullptr
        || found->pw_dir == nullptr || found->pw_dir[0] != '/')
        return {};
    // pw_dir points into buffer, so the path has to be built before the buffer goes.
    return found->pw_dir;
}

fs::path ConfigHome()
{
    fs::path folder = AbsoluteFromEnvironment("XDG_CONFIG_HOME");
    if (!folder.empty())
        return folder;
    const fs::path home = Home();
    return home.empty() ? fs::path() : home / ".config";
}

fs::path DataHome()
{
    fs::path folder = AbsoluteFromEnvironment("XDG_DATA_HOME");
    if (!folder.empty())
        return folder;
    const fs::path home = Home();
    return home.empty() ? fs::path() : home / ".local" / "share";
}

fs::path UserDir(std::string_view name)
{
    const fs::path home = Home();
    if (home.empty())
        return {};
    const fs::path config = ConfigHome();
    std::ifstream file(config / "user-dirs.dirs");
    const std::string key = "XDG_" + std::string(name) + "_DIR=";
    fs::path result = home;
    std::string line;
    while (std::getline(file, line)) {
        const std::size_t start = line.find_first_not_of(" \t");
        if (start == std::string::npos || line.compare(start, key.size(), key) != 0)
            continue;
        fs::path value;
        if (ReadUserDirValue(line.substr(start + key.size()), home, value))
            result = value;
    }
    return result;
}
} // namespace TXdgFolders
