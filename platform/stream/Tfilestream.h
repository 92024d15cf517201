#pragma once

#include "platform/stream/Tstream.h"

#include <filesystem>

enum class TFileMode
{
    fmCreate, // created, or emptied when it exists; read and write
    fmCreateNew, // created; fails when anything, a link included, exists at the path; read and write
    fmOpenRead,
    fmOpenWrite,
    fmOpenReadWrite
};

// A stream on a file; the constructor opens or raises EFOpenError (EFCreateError's place for fmCreate).
class TFileStream : public TStream
{
public:
    TFileStream(const std::filesystem::path& path, TFileMode mode);
    ~TFileStream() override;
    TFileStream(const TFileStream&) = delete;
    TFileStream& operator=(const TFileStream&) = delete;

    std::size_t Read(void* buffer, std::size_t count) override;
    std::size_t Write(const void* buffer, std::size_t count) override;
    std::int64_t Seek(std::int64_t offset, TSeekOrigin origin) override;

    const std::filesystem::path& FileName() const noexcept { return m_path; }

private:
    std::filesystem::path m_path;
    int m_fd = -1;
};
