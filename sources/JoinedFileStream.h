#pragma once

#include "platform/stream/Tstream.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <vector>

class TFileStream;

// Several files read as one stream, one after another, for reading only. A file that does not end with a
// line feed is followed by one, so that its last line never runs into the first line of the next file.
// Only one file is open at a time.
class TJoinedFileStream : public TStream
{
public:
    struct TPart
    {
        std::filesystem::path File;
        std::int64_t Size = 0;
        bool AddLineEnd = false;
    };

    explicit TJoinedFileStream(std::vector<TPart> parts);
    ~TJoinedFileStream() override;
    TJoinedFileStream(const TJoinedFileStream&) = delete;
    TJoinedFileStream& operator=(const TJoinedFileStream&) = delete;

    // Fewer bytes than asked for when a file has shrunk since; raises the file's open error when it is gone.
    std::size_t Read(void* buffer, std::size_t count) override;
    // raises EWriteError
    std::size_t Write(const void* buffer, std::size_t count) override;
    std::int64_t Seek(std::int64_t offset, TSeekOrigin origin) override;
    std::int64_t GetSize() override { return m_size; }

private:
    std::size_t PartAt(std::int64_t position) const;
    TFileStream& Open(std::size_t part);

    std::vector<TPart> m_parts;
    std::vector<std::int64_t> m_starts; // the position of each part's first byte
    std::int64_t m_size = 0;
    std::int64_t m_position = 0;
    std::unique_ptr<TFileStream> m_open;
    std::size_t m_openPart = 0;
};
