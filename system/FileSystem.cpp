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

std::filesystem::path FollowLinks(std::filesystem::path path)
{
    for (int hops = 0; hops < 40; ++hops) {
        std::error_code ec;
        if (!std::filesystem::is_symlink(path, ec))
            break;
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
