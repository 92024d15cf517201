#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// Whole reads and writes on a descriptor, resumed after a signal (EINTR) and after a short transfer.
// Errors are errno values: 0 for success.
namespace TFileIo {
struct TResult
{
    std::size_t done = 0; // bytes moved before the end or the failure
    int error = 0;
};

// Reads until count bytes are in or the file ends.
TResult ReadFully(int fd, void* buffer, std::size_t count);
// Reads into the count bytes of buffer until at least wanted bytes are in or the file ends.
TResult ReadAtLeast(int fd, void* buffer, std::size_t count, std::size_t wanted);
// Writes all count bytes; a write that makes no progress fails with EIO.
TResult WriteFully(int fd, const void* buffer, std::size_t count);
// Appends all that is left to read.
int ReadAll(int fd, std::string& bytes);
int WriteAll(int fd, std::string_view bytes);
} // namespace TFileIo
