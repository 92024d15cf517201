#pragma once

#include <cstddef>
#include <cstdint>

enum class TSeekOrigin
{
    soBeginning,
    soCurrent,
    soEnd
};

// A sequence of bytes with a position, read and written in blocks. Short reads are normal for
// Read; ReadBuffer raises EReadError when the stream delivers fewer bytes than asked for, WriteBuffer
// EWriteError when it takes fewer; both messages end with the system's reason when the stream has one.
class TStream
{
public:
    virtual ~TStream() = default;

    virtual std::size_t Read(void* buffer, std::size_t count) = 0;
    virtual std::size_t Write(const void* buffer, std::size_t count) = 0;
    virtual std::int64_t Seek(std::int64_t offset, TSeekOrigin origin) = 0;
    virtual std::int64_t GetSize();
    // The system's error number of the last failed Read or Write; 0 when the stream keeps none.
    virtual int LastError() const noexcept { return 0; }

    std::int64_t GetPosition();
    void SetPosition(std::int64_t position);

    void ReadBuffer(void* buffer, std::size_t count);
    void WriteBuffer(const void* buffer, std::size_t count);
    // Copies count bytes from the source's position; a count of 0 copies the whole source from its start.
    std::int64_t CopyFrom(TStream& source, std::int64_t count);
};
