#include "platform/registry/WholeFile.h"

#include "common/Utf.h"
#include "platform/registry/ERegistryException.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
std::u16string Name(const std::filesystem::path& file)
{
    return Utf8ToUtf16(file.string());
}

[[noreturn]] void ThrowWrite(const std::filesystem::path& file)
{
    throw ERegistryException(u"ファイルに書き込めませんでした。\n" + Name(file));
}

class TFd
{
public:
    explicit TFd(int fd)
        : m_fd(fd)
    {
    }
    ~TFd()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    TFd(const TFd&) = delete;
    TFd& operator=(const TFd&) = delete;
    int Get() const noexcept { return m_fd; }
    // closes now, reporting the result
    bool Close() noexcept
    {
        const int fd = m_fd;
        m_fd = -1;
        return ::close(fd) == 0;
    }

private:
    int m_fd;
};

bool WriteAll(int fd, const std::string& bytes)
{
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}
} // namespace

namespace TWholeFile {
std::optional<std::string> Read(const std::filesystem::path& file)
{
    TFd fd(::open(file.c_str(), O_RDONLY | O_CLOEXEC));
    if (fd.Get() < 0) {
        if (errno == ENOENT)
            return std::nullopt;
        throw ERegistryException(u"ファイルを読み込めませんでした。\n" + Name(file));
    }
    std::string bytes;
    char buffer[8192];
    for (;;) {
        const ssize_t n = ::read(fd.Get(), buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            throw ERegistryException(u"ファイルを読み込めませんでした。\n" + Name(file));
        if (n == 0)
            return bytes;
        bytes.append(buffer, static_cast<std::size_t>(n));
    }
}

void Write(const std::filesystem::path& file, const std::string& bytes)
{
    std::error_code error;
    std::filesystem::create_directories(file.parent_path(), error);
    if (error)
        ThrowWrite(file);
    std::string temp = file.string() + ".XXXXXX";
    TFd fd(::mkstemp(temp.data()));
    if (fd.Get() < 0)
        ThrowWrite(file);
    const bool written = ::fchmod(fd.Get(), 0644) == 0 && WriteAll(fd.Get(), bytes) && ::fsync(fd.Get()) == 0;
    if (!fd.Close() || !written || ::rename(temp.c_str(), file.c_str()) != 0) {
        ::unlink(temp.c_str());
        ThrowWrite(file);
    }
}

bool Remove(const std::filesystem::path& file)
{
    if (::unlink(file.c_str()) == 0)
        return true;
    if (errno == ENOENT)
        return false;
    throw ERegistryException(u"ファイルを削除できませんでした。\n" + Name(file));
}
} // namespace TWholeFile
