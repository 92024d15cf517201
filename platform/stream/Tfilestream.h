#pragma once

#include "platform/stream/Tstream.h"
#include "system/FileDescriptor.h"

#include <cstdint>
#include <filesystem>

enum class TFileMode
{
    fmCreate, // created, or emptied when it exists; read and write
    fmCreateNew, // created; fails when anything, a link included, exists at the path; read and write
    fmOpenRead,
    fmOpenWrite,
    fmOpenReadWrite
};

// A stream on a file; the constructor opens or raises EFOpenError (EFCreateError's place for fmCreate),
// with the system's reason. A failed read or write keeps the system's error for the stream's message.
class TFileStream : public TStream
{
public:
    TFileStream(const std::filesystem::path& path, TFileMode mode);
    TFileStream(const TFileStream&) = delete;
    TFileStream& operator=(const TFileStream&) = delete;

    std::size_t Read(void* buffer, std::size_t count) override;
    // Reads into the count bytes of buffer until at least wanted bytes are in or the file ends.
    std::size_t ReadAtLeast(void* buffer, std::size_t count, std::size_t wanted);
    std::size_t Write(const void* buffer, std::size_t count) override;
    std::int64_t Seek(std::int64_t offset, TSeekOrigin origin) override;

    const std::filesystem::path& FileName() const noexcept { return m_path; }
    // The size of the file when it was opened.
    std::uint64_t OpenedSize() const noexcept { return m_openedSize; }
    int LastError() const noexcept override { return m_lastError; }
    // Keeps every other program that locks the file out of it until the stream is closed; false when
    // one holds it already. Programs that do not lock are not kept out.
    bool TryLockExclusive();

private:
    std::filesystem::path m_path;
    TFileDescriptor m_fd;
    int m_lastError = 0;
    std::uint64_t m_openedSize = 0;
};
