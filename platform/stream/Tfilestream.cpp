/*
 * Implements a stream over a file descriptor. The constructor opens the file, refuses folders and
 * records the size, or throws with the system's reason. Read and Write pass through TFileIo and
 * keep its error in m_lastError, from which TStream builds its messages, whereas Seek throws by
 * itself.
 */
#include "platform/stream/Tfilestream.h"

#include "base/Exception.h"
#include "system/FileIo.h"
#include "system/SystemError.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
TFileDescriptor OpenFile(const std::filesystem::path& path, TFileMode mode)
{
    constexpr unsigned kCreatedMode = 0644;
    switch (mode) {
    case TFileMode::fmCreate:
        return TFileDescriptor::Open(path, O_RDWR | O_CREAT | O_TRUNC, kCreatedMode);
    case TFileMode::fmCreateNew:
        return TFileDescriptor::CreateNew(path, O_RDWR, kCreatedMode);
    case TFileMode::fmOpenRead:
        return TFileDescriptor::Open(path, O_RDONLY);
    case TFileMode::fmOpenWrite:
        return TFileDescriptor::Open(path, O_WRONLY);
    case TFileMode::fmOpenReadWrite:
        return TFileDescriptor::Open(path, O_RDWR);
    }
    // Reached only by a value outside the enumeration.
    return TFileDescriptor::Open(path, O_RDONLY);
}
} // namespace

TFileStream::TFileStream(const std::filesystem::path& path, TFileMode mode)
    : m_path(path)
{
    m_fd = OpenFile(path, mode);
    // Saved at once, because later calls may overwrite errno.
    int error = errno;
    struct stat info
    {
    };
    if (m_fd.IsOpen() && (::fstat(m_fd.Get(), &info) != 0 || S_ISDIR(info.st_mode))) {
        // a folder opens for reading on Linux, but is no file to read
        error = S_ISDIR(info.st_mode) ? EISDIR : errno;
        // Closing sends a refused folder into the same error path as a failed open.
        m_fd.Close();
    }
    m_openedSize = static_cast<std::uint64_t>(info.st_size);
    if (!m_fd.IsOpen()) {
        const std::u16string name = PathText(path);
        if (mode == TFileMode::fmCreate || mode == TFileMode::fmCreateNew)
            throw EFOpenError(u"ファイル " + name + u" を作成できません。" + SystemErrorText(error));
        throw EFOpenError(u"ファイル " + name + u" を開けません。" + SystemErrorText(error));
    }
}

// Does not wait for the lock. A call interrupted by a signal is repeated; any other failure, not
// just a lock held elsewhere, gives false.
bool TFileStream::TryLockExclusive()
{
    int result = 0;
    do
        result = ::flock(m_fd.Get(), LOCK_EX | LOCK_NB);
    while (result != 0 && errno == EINTR);
    return result == 0;
}

std::size_t TFileStream::Read(void* buffer, std::size_t count)
{
    // Asking for all count bytes means a short result comes only from the end of the file or an
    // error.
    return ReadAtLeast(buffer, count, count);
}

std::size_t TFileStream::ReadAtLeast(void* buffer, std::size_t count, std::size_t wanted)
{
    const TFileIo::TResult result = TFileIo::ReadAtLeast(m_fd.Get(), buffer, count, wanted);
    // Overwritten by each read or write, so it describes the latest one only.
    m_lastError = result.error;
    return result.done;
}

std::size_t TFileStream::Write(const void* buffer, std::size_t count)
{
    const TFileIo::TResult result = TFileIo::WriteFully(m_fd.Get(), buffer, count);
    m_lastError = result.error;
    return result.done;
}

std::int64_t TFileStream::Seek(std::int64_t offset, TSeekOrigin origin)
{
    int whence = SEEK_SET;
    if (origin == TSeekOrigin::soCurrent)
        whence = SEEK_CUR;
    else if (origin == TSeekOrigin::soEnd)
        whence = SEEK_END;
    const off_t result = ::lseek(m_fd.Get(), static_cast<off_t>(offset), whence);
    // The system refuses a position before the start, and a descriptor that cannot seek, such as a
    // pipe.
    if (result < 0)
        throw EStreamError(u"ストリームのシークエラー。" + SystemErrorText(errno));
    return static_cast<std::int64_t>(result);
}
