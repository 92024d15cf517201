#include "system/FileSystem.h"

#include "system/FileDescriptor.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace TFileSystem {
bool Exists(const std::filesystem::path& path)
{
    struct stat st
    {
    };
    return ::lstat(path.c_str(), &st) == 0;
}

int RenameNoReplace(const std::filesystem::path& from, const std::filesystem::path& to)
{
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0)
        return 0;
    if (errno != EINVAL && errno != ENOSYS)
        return errno;
    // a file system without the flag: a hard link cannot replace, a folder is checked first
    if (::link(from.c_str(), to.c_str()) == 0)
        return ::unlink(from.c_str()) == 0 ? 0 : errno;
    if (errno == EEXIST || Exists(to))
        return EEXIST;
    return ::rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
}

namespace {
// someone else's link in a shared folder could point a write at any file of ours
bool IsTrustedLink(const std::filesystem::path& link, const struct stat& info)
{
    if (info.st_uid == ::geteuid() || info.st_uid == 0)
        return true;
    struct stat folder
    {
    };
    const std::filesystem::path parent = link.has_parent_path() ? link.parent_path() : ".";
    return ::stat(parent.c_str(), &folder) != 0 || (folder.st_mode & S_ISVTX) == 0 || (folder.st_mode & S_IWOTH) == 0;
}
} // namespace

std::filesystem::path FollowLinks(std::filesystem::path path, int& error)
{
    error = 0;
    for (int hops = 0; hops < 40; ++hops) {
        std::error_code ec;
        struct stat info
        {
        };
        if (::lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode))
            break;
        if (!IsTrustedLink(path, info)) {
            error = EACCES;
            break;
        }
        const std::filesystem::path target = std::filesystem::read_symlink(path, ec);
        if (ec)
            break;
        path = target.is_absolute() ? target : path.parent_path() / target;
    }
    return path;
}

int SyncFolder(const std::filesystem::path& folder)
{
    const TFileDescriptor fd
        = TFileDescriptor::Open(folder.empty() ? std::filesystem::path(".") : folder, O_RDONLY | O_DIRECTORY);
    // a folder that may be written but not read cannot be opened to flush: nothing to do about it
    if (!fd.IsOpen())
        return errno == EACCES ? 0 : errno;
    if (::fsync(fd.Get()) != 0 && errno != EINVAL)
        return errno;
    return 0;
}
} // namespace TFileSystem
