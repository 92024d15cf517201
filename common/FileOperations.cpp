#include "common/FileOperations.h"

#include "common/Exception.h"
#include "common/StagedFile.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {
int ErrorOf(const std::error_code& ec)
{
    return ec ? (ec.value() != 0 ? ec.value() : EIO) : 0;
}

int CopyFile(const fs::path& from, const fs::path& to, bool replace)
{
    try {
        TStagedFile staged(to, false);
        staged.CopyFrom(from);
        struct stat st
        {
        };
        if (::stat(from.c_str(), &st) == 0)
            staged.SetMode(st.st_mode);
        staged.Commit(replace);
        return 0;
    } catch (const Exception&) {
        return EIO;
    }
}

// A folder tree copied under a hidden name in the target's folder first, then renamed into place.
int CopyNewTree(const fs::path& from, const fs::path& to)
{
    std::string pattern = (to.parent_path() / ("." + to.filename().string() + ".XXXXXX")).string();
    if (::mkdtemp(pattern.data()) == nullptr)
        return errno;
    const fs::path staged = pattern;
    std::error_code ec;
    fs::copy(from, staged, fs::copy_options::recursive | fs::copy_options::copy_symlinks, ec);
    if (!ec)
        fs::permissions(staged, fs::status(from, ec).permissions(), ec);
    int error = ErrorOf(ec);
    if (error == 0)
        error = TFileOperations::RenameNoReplace(staged, to);
    if (error != 0)
        TFileOperations::RemoveTree(staged);
    return error;
}
} // namespace

namespace TFileOperations {
bool Exists(const fs::path& path)
{
    struct stat st
    {
    };
    return ::lstat(path.c_str(), &st) == 0;
}

int RenameNoReplace(const fs::path& from, const fs::path& to)
{
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0)
        return 0;
    if (errno != EINVAL && errno != ENOSYS)
        return errno;
    // a file system without the flag: a hard link cannot replace, a folder is checked first
    if (::link(from.c_str(), to.c_str()) == 0)
        return ::unlink(from.c_str()) == 0 ? 0 : errno;
    if (errno == EEXIST)
        return EEXIST;
    if (Exists(to))
        return EEXIST;
    return ::rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
}

int MoveNoReplace(const fs::path& from, const fs::path& to)
{
    const int error = RenameNoReplace(from, to);
    if (error != EXDEV)
        return error;
    if (Exists(to))
        return EEXIST;
    const int copied = CopyEntry(from, to, false);
    if (copied != 0)
        return copied;
    return RemoveTree(from);
}

int CopyEntry(const fs::path& from, const fs::path& to, bool replace)
{
    std::error_code ec;
    const fs::file_status status = fs::symlink_status(from, ec);
    if (ec)
        return ErrorOf(ec);
    const bool targetExists = Exists(to);
    if (targetExists && !replace)
        return EEXIST;
    if (fs::is_symlink(status)) {
        if (targetExists && RemoveTree(to) != 0)
            return EEXIST;
        fs::copy_symlink(from, to, ec);
        return ErrorOf(ec);
    }
    if (!fs::is_directory(status))
        return CopyFile(from, to, replace);
    if (!targetExists)
        return CopyNewTree(from, to);
    if (!fs::is_directory(fs::symlink_status(to, ec)))
        return ENOTDIR;
    for (fs::directory_iterator it(from, ec); !ec && it != fs::directory_iterator(); it.increment(ec)) {
        const int error = CopyEntry(it->path(), to / it->path().filename(), true);
        if (error != 0)
            return error;
    }
    return ErrorOf(ec);
}

int WriteAll(int fd, std::string_view bytes)
{
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return n < 0 ? errno : EIO;
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return 0;
}

int ReadAll(int fd, std::string& bytes)
{
    char buffer[64 * 1024];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return errno;
        if (n == 0)
            return 0;
        bytes.append(buffer, static_cast<std::size_t>(n));
    }
}

unsigned NewFileMode()
{
    // read from the process status, since umask() would change the mask for every thread for a moment
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.starts_with("Umask:"))
            return 0666 & ~static_cast<unsigned>(std::strtoul(line.c_str() + 6, nullptr, 8));
    return 0644;
}

int RemoveTree(const fs::path& path)
{
    std::error_code ec;
    fs::remove_all(path, ec);
    return ErrorOf(ec);
}
} // namespace TFileOperations
