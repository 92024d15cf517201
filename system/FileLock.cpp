#include "system/FileLock.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
bool SameFile(const struct stat& a, const struct stat& b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// A file that may not be written can still be locked for reading; some file systems lock only what is
// open for writing.
TFileDescriptor OpenForLock(const std::filesystem::path& path, bool create)
{
    const int flags = O_NOFOLLOW | (create ? O_CREAT : 0);
    TFileDescriptor fd = TFileDescriptor::Open(path, O_RDWR | flags, 0600);
    if (!fd.IsOpen() && errno == EACCES)
        fd = TFileDescriptor::Open(path, O_RDONLY | flags, 0600);
    return fd;
}
} // namespace

std::unique_ptr<TFileLock> TFileLock::TryLock(const std::filesystem::path& path, bool create)
{
    // a lock file removed by its holder between our open and our lock is made anew
    for (int attempt = 0; attempt < 100; ++attempt) {
        TFileDescriptor fd = OpenForLock(path, create);
        if (!fd.IsOpen())
            return nullptr;
        if (::flock(fd.Get(), LOCK_EX | LOCK_NB) != 0) {
            const int error = errno;
            fd.Close();
            errno = error;
            return nullptr;
        }
        struct stat locked
        {
        };
        struct stat named
        {
        };
        if (::fstat(fd.Get(), &locked) != 0)
            return nullptr;
        if (::lstat(path.c_str(), &named) == 0 && SameFile(locked, named))
            return std::make_unique<TFileLock>(std::move(fd), path);
        if (!create) {
            errno = ENOENT;
            return nullptr;
        }
    }
    errno = EWOULDBLOCK;
    return nullptr;
}

TFileLock::TFileLock(TFileDescriptor fd, std::filesystem::path path)
    : m_fd(std::move(fd))
    , m_path(std::move(path))
{
}

TFileLock::~TFileLock()
{
    if (m_removeWhenReleased)
        Remove();
}

void TFileLock::Remove() noexcept
{
    ::unlink(m_path.c_str());
}
