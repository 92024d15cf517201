/*
 * Opens and closes the descriptor an owner holds, with a negative number standing for none.
 * Ownership moves through Release, which empties the source.
 */
#include "system/FileDescriptor.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

TFileDescriptor::~TFileDescriptor()
{
    const int saved = errno;
    Close();
    errno = saved;
}

TFileDescriptor& TFileDescriptor::operator=(TFileDescriptor&& other) noexcept
{
    // Without this check a self-assignment would close the descriptor and keep nothing.
    if (this != &other) {
        Close();
        m_fd = other.Release();
    }
    return *this;
}

TFileDescriptor TFileDescriptor::Open(const std::filesystem::path& path, int flags, unsigned mode)
{
    return TFileDescriptor(::open(path.c_str(), flags | O_CLOEXEC, static_cast<mode_t>(mode)));
}

TFileDescriptor TFileDescriptor::CreateNew(const std::filesystem::path& path, int access, unsigned mode)
{
    // O_CREAT with O_EXCL makes the check and the creation one step, so no other process can slip
    // in between.
    return Open(path, access | O_CREAT | O_EXCL | O_NOFOLLOW, mode);
}

int TFileDescriptor::Close() noexcept
{
    if (m_fd < 0)
        return 0;
    // Linux frees the descriptor even when close fails, so it is never closed twice
    const int result = ::close(Release());
    return result == 0 ? 0 : errno;
}
