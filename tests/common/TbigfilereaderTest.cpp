/*
 * Checks a buffered file reader with two ways in: ReadByte scans forward through a buffer, and
 * Read fetches a range by offset. Both use one underlying stream, so a test mixes them to pin
 * where the scan goes on afterwards. ReadLines, which splits a file into lines and appends them to
 * a list, is tested at the end with the same fixture.
 */
#include "common/Tbigfilereader.h"

#include "base/Exception.h"
#include "common/Tfileutility.h"
#include "platform/stream/Tfilestream.h"
#include "support/TestTempFolder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

namespace {
class BigFileReader : public ::testing::Test
{
protected:
    // The temporary ofstream is destroyed at the end of its statement, which flushes and closes
    // the file before a reader opens it. Each call overwrites the same file.
    std::filesystem::path Write(const std::string& bytes)
    {
        const std::filesystem::path path = m_folder / "data.mbox";
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }
    static std::string ReadAll(TFileUtility::TBigFileReader& reader)
    {
        std::string bytes;
        char byte = 0;
        while (reader.ReadByte(byte))
            bytes += byte;
        return bytes;
    }

    TTestTempFolder m_folder;
};

// Neighbouring bytes differ by 7 and the values repeat after 256 bytes, so a lost or doubled byte
// shifts what follows and shows in the comparison.
std::string Pattern(std::size_t size)
{
    std::string bytes;
    for (std::size_t i = 0; i < size; ++i)
        bytes += static_cast<char>(i * 7 % 256);
    return bytes;
}
} // namespace

TEST_F(BigFileReader, ReadsEveryByteAcrossBufferRefills)
{
    struct TSizeCase
    {
        const char* name;
        std::size_t size;
        int kilobytes;
    };
    const TSizeCase cases[] = {
        {"empty", 0, 1},
        {"one_byte", 1, 1},
        {"exactly_one_buffer", 1024, 1},
        {"buffer_and_one", 1025, 1},
        {"many_buffers", 10 * 1024 + 17, 2},
        {"no_kilobytes_still_reads", 3000, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string bytes = Pattern(c.size);
        TFileUtility::TBigFileReader reader(Write(bytes), c.kilobytes);
        EXPECT_EQ(ReadAll(reader), bytes);
        char byte = 'x';
        EXPECT_FALSE(reader.ReadByte(byte)); // and stays at the end
    }
}

TEST_F(BigFileReader, FetchesRangesByOffsetAfterTheScan)
{
    const std::string bytes = Pattern(5000);
    TFileUtility::TBigFileReader reader(Write(bytes), 1);
    EXPECT_EQ(ReadAll(reader), bytes);
    EXPECT_EQ(reader.Read(4000, 1000), bytes.substr(4000));
    EXPECT_EQ(reader.Read(10, 3), bytes.substr(10, 3));
    // An empty range right at the end is allowed; one that starts beyond the end is an error, as
    // the range test below shows.
    EXPECT_EQ(reader.Read(5000, 0), "");
}

TEST_F(BigFileReader, ReadKeepsTheBufferedBytesAndRefillsBehindTheRange)
{
    const std::string bytes = Pattern(3000);
    TFileUtility::TBigFileReader reader(Write(bytes), 1);
    char byte = 0;
    ASSERT_TRUE(reader.ReadByte(byte)); // buffer holds bytes 0..1023
    EXPECT_EQ(reader.Read(2000, 10), bytes.substr(2000, 10));
    std::string rest;
    while (reader.ReadByte(byte))
        rest += byte;
    // Bytes 1 to 1023 still come from the buffer. Read left the stream at 2010, so the refill
    // starts there and the scan never returns bytes 1024 to 2009.
    EXPECT_EQ(rest, bytes.substr(1, 1023) + bytes.substr(2010));
}

TEST_F(BigFileReader, RangeBeyondTheEndRaisesReadError)
{
    TFileUtility::TBigFileReader reader(Write("0123456789"), 1);
    EXPECT_THROW(reader.Read(5, 6), EReadError);
    // Offset 11 is past the 10 bytes, so even a length of 0 is refused.
    EXPECT_THROW(reader.Read(11, 0), EReadError);
    EXPECT_THROW(reader.Read(-1, 2), EReadError);
    EXPECT_THROW(reader.Read(0, -1), EReadError);
    // a broken length far beyond the file is refused before anything is allocated
    EXPECT_THROW(reader.Read(0, 0x7FFFFFFF), EReadError);
    // The refused reads leave the reader usable.
    EXPECT_EQ(reader.Read(5, 5), "56789");
}

TEST_F(BigFileReader, TakesOverAStreamAndStartsAtItsBeginning)
{
    auto stream = std::make_unique<TFileStream>(Write("abc"), TFileMode::fmOpenRead);
    // Reading on from position 2 would give just c; the expected abc shows that the reader goes
    // back to the start.
    stream->Seek(2, TSeekOrigin::soBeginning);
    TFileUtility::TBigFileReader reader(std::move(stream), 10);
    EXPECT_EQ(ReadAll(reader), "abc");
}

TEST_F(BigFileReader, MissingFileRaisesOpenError)
{
    EXPECT_THROW(TFileUtility::TBigFileReader(m_folder / "missing.mbox", 10), EFOpenError);
    std::vector<std::string> lines{"kept"};
    EXPECT_THROW(TFileUtility::ReadLines(m_folder / "missing.eml", lines, 10), EFOpenError);
    // The open fails before the list is touched.
    EXPECT_EQ(lines, std::vector<std::string>{"kept"});
}

TEST_F(BigFileReader, ReadLinesSplitsAtLineFeedsAndDropsCarriageReturns)
{
    struct TLinesCase
    {
        const char* name;
        std::string bytes;
        std::vector<std::string> lines;
    };
    // What follows the last line feed counts as a line even when it is empty, so two ended lines
    // give three entries and an empty file gives one. The raw row passes its length, 8, because
    // the zero byte would otherwise end the literal early.
    const TLinesCase cases[] = {
        {"crlf", "a\r\nb\r\n", {"a", "b", ""}},
        {"empty_file", "", {""}},
        {"cr_inside_a_line", "x\ry\nz", {"xy", "z"}},
        {"lone_crs", "\r\r\n\r", {"", ""}},
        {"blank_lines", "\n\n", {"", "", ""}},
        {"raw_bytes", std::string("\x1B$B\x30\x21\x00\xFF\n", 8), {std::string("\x1B$B\x30\x21\x00\xFF", 7), ""}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> lines;
        TFileUtility::ReadLines(Write(c.bytes), lines, 10);
        EXPECT_EQ(lines, c.lines);
    }
}

TEST_F(BigFileReader, ReadLinesAppendsToWhatTheListHolds)
{
    std::vector<std::string> lines{"earlier"};
    const std::string longLine(5000, 'q');
    TFileUtility::ReadLines(Write("one\n" + longLine), lines, 1);
    EXPECT_EQ(lines, (std::vector<std::string>{"earlier", "one", longLine}));
}
