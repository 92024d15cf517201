#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class TStream;

namespace TFileUtility {
// Reads a file byte by byte through a buffer of a chosen number of kilobytes, so that scanning a large
// file does not cost one read per byte, and fetches byte ranges by offset.
class TBigFileReader
{
public:
    // raises EFOpenError when the file cannot be opened for reading
    TBigFileReader(const std::filesystem::path& fileName, int kilobytes);
    // takes the stream over
    TBigFileReader(std::unique_ptr<TStream> stream, int kilobytes);
    ~TBigFileReader();
    TBigFileReader(const TBigFileReader&) = delete;
    TBigFileReader& operator=(const TBigFileReader&) = delete;

    // the next byte of the file; false at its end
    bool ReadByte(char& byte);
    // The bytes buffered and not yet handed out, refilling the buffer first when they are used up; they are
    // handed out by this call. Empty at the end of the file.
    std::string_view ReadBlock();
    // Exactly count bytes from offset (counted from the start of the file); raises EReadError when the file
    // holds fewer. The file position is left behind them: bytes ReadByte has buffered already are still
    // handed out, and its next refill goes on from there.
    std::string Read(std::int64_t offset, int count);

private:
    std::unique_ptr<TStream> m_stream;
    std::vector<char> m_buffer;
    std::size_t m_filled = 0;
    std::size_t m_next = 0;
};
} // namespace TFileUtility
