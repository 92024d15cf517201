/*
 * Repeats read(2) and write(2) until the wanted amount has moved, counting in TResult so that a
 * failure still tells how much went before it.
 */
#include "system/FileIo.h"

#include <cerrno>
#include <unistd.h>

namespace TFileIo {
TResult ReadFully(int fd, void* buffer, std::size_t count)
{
    return ReadAtLeast(fd, buffer, count, count);
}

TResult ReadAtLeast(int fd, void* buffer, std::size_t count, std::size_t wanted)
{
    TResult result;
    auto* out = static_cast<char*>(buffer);
    while (result.done < wanted && result.done < count) {
        // Asks for all the room left, so more than wanted may arrive: with count 100 and wanted
        // 10, a read of 60 ends with done at 60.
        const ssize_t n = ::read(fd, out + result.done, count - result.done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            result.error = errno;
            break;
        }
        // The end of the file is no error; callers see it by done being below wanted.
        if (n == 0)
            break;
        result.done += static_cast<std::size_t>(n);
    }
    return result;
}

TResult WriteFully(int fd, const void* buffer, std::size_t count)
{
    TResult result;
    const auto* in = static_cast<const char*>(buffer);
    while (result.done < count) {
        const ssize_t n = ::write(fd, in + result.done, count - result.done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            // A write that returns 0 sets no errno.
            result.error = n < 0 ? errno : EIO;
            break;
        }
        result.done += static_cast<std::size_t>(n);
    }
    return result;
}

int ReadAll(int fd, std::string& bytes)
{
    char buffer[64 * 1024];
    for (;;) {
        const TResult read = ReadFully(fd, buffer, sizeof buffer);
        // Bytes read before a failure are kept as well.
        bytes.append(buffer, read.done);
        // A block that is not full marks the end: 150 KiB arrive as 64, 64 and 22.
        if (read.error != 0 || read.done < sizeof buffer)
            return read.error;
    }
}

int WriteAll(int fd, std::string_view bytes)
{
    return WriteFully(fd, bytes.data(), bytes.size()).error;
}
} // namespace TFileIo
