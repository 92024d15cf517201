#pragma once

#include "system/FileDescriptor.h"

#include <filesystem>
#include <memory>

// An exclusive lock (flock) on a file, held while the object lives. Other processes see it, and so does
// another lock on the same file in this one. The file locked is the one that has the name when the lock
// is taken: a file renamed or removed meanwhile is not mistaken for it.
class TFileLock
{
public:
    // Locks the file without waiting, creating it (mode 0600) when create is set; a link is not followed.
    // Null with errno set when it cannot: EWOULDBLOCK when someone else holds the lock.
    static std::unique_ptr<TFileLock> TryLock(const std::filesystem::path& path, bool create);
    // takes a descriptor of the file at path that is locked already
    TFileLock(TFileDescriptor fd, std::filesystem::path path);
    // Unlocks; the file stays unless RemoveWhenReleased.
    ~TFileLock();
    TFileLock(const TFileLock&) = delete;
    TFileLock& operator=(const TFileLock&) = delete;

    const std::filesystem::path& Path() const noexcept { return m_path; }
    int Get() const noexcept { return m_fd.Get(); }
    // Removes the file, still locked, so that whoever waits for it tries its name again.
    void Remove() noexcept;
    // for a lock file that stands for nothing but the lock: removed when the lock goes
    void RemoveWhenReleased() noexcept { m_removeWhenReleased = true; }

private:
    TFileDescriptor m_fd;
    std::filesystem::path m_path;
    bool m_removeWhenReleased = false;
};
