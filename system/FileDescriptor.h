#pragma once

#include <filesystem>

// The single owner of an open file descriptor: it is closed when the owner goes. Closing keeps errno,
// so a failure can be read after the owner has gone out of scope.
class TFileDescriptor
{
public:
    TFileDescriptor() noexcept = default;
    explicit TFileDescriptor(int fd) noexcept
        : m_fd(fd)
    {
    }
    ~TFileDescriptor();
    TFileDescriptor(TFileDescriptor&& other) noexcept
        : m_fd(other.Release())
    {
    }
    TFileDescriptor& operator=(TFileDescriptor&& other) noexcept;
    TFileDescriptor(const TFileDescriptor&) = delete;
    TFileDescriptor& operator=(const TFileDescriptor&) = delete;

    // open(2) with O_CLOEXEC added; on failure the result is not open and errno tells why.
    static TFileDescriptor Open(const std::filesystem::path& path, int flags, unsigned mode = 0666);
    // A file made here and now, opened with access (O_WRONLY or O_RDWR): fails with EEXIST when anything is
    // at the path already, a link too, which is never followed.
    static TFileDescriptor CreateNew(const std::filesystem::path& path, int access, unsigned mode);

    int Get() const noexcept { return m_fd; }
    bool IsOpen() const noexcept { return m_fd >= 0; }
    // Closes now: 0, or the errno value of close(2) (a delayed write error shows here).
    int Close() noexcept;
    // Gives the descriptor up without closing it.
    int Release() noexcept
    {
        const int fd = m_fd;
        m_fd = -1;
        return fd;
    }

private:
    int m_fd = -1;
};
