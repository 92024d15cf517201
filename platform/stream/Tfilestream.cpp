#include "platform/stream/Tfilestream.h"

#include "common/Exception.h"
#include "common/Utf.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
int OpenFlags(TFileMode mode)
{
    switch (mode) {
    case TFileMode::fmCreate:
        return O_RDWR | O_CREAT | O_TRUNC;
    case TFileMode::fmCreateNew:
        return O_RDWR | O_CREAT | O_EXCL;
    case TFileMode::fmOpenRead:
        return O_RDONLY;
    case TFileMode::fmOpenWrite:
        return O_WRONLY;
    case TFileMode::fmOpenReadWrite:
        return O_RDWR;
    }
    return O_RDONLY;
}
} // namespace

TFileStream::TFileStream(const std::filesystem::path& path, TFileMode mode)
    : m_path(path)
{
    m_fd = ::open(path.c_str(), OpenFlags(mode) | O_CLOEXEC, 0644);
    struct stat info
    {
    };
    if (m_fd >= 0 && (::fstat(m_fd, &info) != 0 || S_ISDIR(info.st_mode))) {
        // a folder opens for reading on Linux, but is no file to read
        ::close(m_fd);
        m_fd = -1;
    }
    if (m_fd < 0) {
        const std::u16string name = Utf8ToUtf16(path.string());
        if (mode == TFileMode::fmCreate || mode == TFileMode::fmCreateNew)
            throw EFOpenError(u"ファイル " + name + u" を作成できません");
        throw EFOpenError(u"ファイル " + name + u" を開けません");
    }
}

TFileStream::~TFileStream()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

std::size_t TFileStream::Read(void* buffer, std::size_t count)
{
    std::size_t done = 0;
    auto* out = static_cast<char*>(buffer);
    while (done < count) {
        const ssize_t n = ::read(m_fd, out + done, count - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        done += static_cast<std::size_t>(n);
    }
    return done;
}

std::size_t TFileStream::Write(const void* buffer, std::size_t count)
{
    std::size_t done = 0;
    const auto* in = static_cast<const char*>(buffer);
    while (done < count) {
        const ssize_t n = ::write(m_fd, in + done, count - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        done += static_cast<std::size_t>(n);
    }
    return done;
}

std::int64_t TFileStream::Seek(std::int64_t offset, TSeekOrigin origin)
{
    int whence = SEEK_SET;
    if (origin == TSeekOrigin::soCurrent)
        whence = SEEK_CUR;
    else if (origin == TSeekOrigin::soEnd)
        whence = SEEK_END;
    const off_t result = ::lseek(m_fd, static_cast<off_t>(offset), whence);
    if (result < 0)
        throw EStreamError(u"ストリームのシークエラー");
    return static_cast<std::int64_t>(result);
}
