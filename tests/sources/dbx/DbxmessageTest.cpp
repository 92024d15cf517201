/*
 * Checks that a mail text is put together from its chain of blocks, and that the file header gives
 * its message count and tree root. A chain starts at an offset and goes from block to block until
 * the next offset is 0. The tests overwrite single fields of a valid chain to show that damaged
 * links, false lengths and loops end in an exception rather than in endless reading.
 */
#include "sources/dbx/Dbxmessage.h"

#include "platform/stream/MemoryStream.h"
#include "sources/dbx/DbxTestSupport.h"
#include "sources/dbx/Dbxfileheader.h"
#include "support/DbxWriter.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

using TOeDbx::DbxMessage;

namespace {

std::string MessageError(const TDbxWriter& writer, std::uint32_t first)
{
    TMemoryStream file(writer.Bytes());
    return DbxError([&] { DbxMessage(file, first); });
}

// Repeats the alphabet so that a misplaced block shows: 512 is 19 times 26 plus 18, so the second
// block of 512 begins with s and not with a.
std::string Text(std::size_t size)
{
    std::string text;
    for (std::size_t i = 0; i < size; ++i)
        text += static_cast<char>('a' + i % 26);
    return text;
}

TEST(DbxMessage, JoinsTheBlocksOfTheChain)
{
    TDbxWriter writer;
    // Makes blocks of 512, 512 and 100 bytes, so a partly filled last block is covered too.
    const std::string text = Text(1124);
    const std::uint32_t first = writer.AddText(text, 512);
    TMemoryStream file(writer.Bytes());
    const DbxMessage message(file, first);
    EXPECT_EQ(message.GetOffset(), first);
    EXPECT_EQ(message.GetLength(), 1124u);
    EXPECT_EQ(message.GetText(), text);
    EXPECT_EQ(message.GetText().c_str()[1124], '\0');
}

TEST(DbxMessage, ChainWithoutTextFails)
{
    TDbxWriter writer;
    // Offset 0 means that there is no chain. An empty text is reported in the same way.
    EXPECT_EQ(MessageError(writer, 0), "No text found !");
    const std::uint32_t empty = writer.AddText("");
    EXPECT_EQ(MessageError(writer, empty), "No text found !");
}

TEST(DbxMessage, DamagedChainsFail)
{
    TDbxWriter writer;
    const std::uint32_t first = writer.AddText(Text(300), 100);
    // A block has 16 bytes in front of its data, with the data length at 8 and the next offset at
    // 12. The 300 bytes make three blocks of 100.
    const std::uint32_t second = first + 16 + 100;
    const std::uint32_t third = second + 16 + 100;
    EXPECT_EQ(MessageError(writer, first), "(none)");
    EXPECT_EQ(MessageError(writer, first + 4), "Wrong object marker !");
    // Only 8 bytes are left here, less than the 16 in front of the data.
    EXPECT_EQ(MessageError(writer, writer.Size() - 8), "Error reading from input stream !");

    struct TCase
    {
        const char* name;
        std::uint32_t at;
        std::uint32_t value;
        const char* expected;
    };
    // The third block ends the file, so a length of 101 is one byte too many. The two loops have
    // valid blocks throughout and are still reported as a read error.
    const TCase cases[] = {
        {"next block past the end", second + 12, writer.Size() + 64, "Error reading from input stream !"},
        {"next block not where it is said to be", second + 12, third + 1, "Wrong object marker !"},
        {"data past the end", third + 8, 101, "Error reading from input stream !"},
        {"data of gigabytes", first + 8, 0xFFFFFFF0, "Error reading from input stream !"},
        {"a block that follows itself", third + 12, third, "Error reading from input stream !"},
        {"a chain back to its start", third + 12, first, "Error reading from input stream !"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        TDbxWriter damaged = writer;
        damaged.Put32(c.at, c.value);
        EXPECT_EQ(MessageError(damaged, first), c.expected);
    }

    SCOPED_TRACE("a loop of empty blocks");
    TDbxWriter empty;
    const std::uint32_t block = empty.AddText("x");
    // With no data the text never grows, so a limit on its length alone would not end this loop.
    empty.Put32(block + 8, 0);
    empty.Put32(block + 12, block);
    EXPECT_EQ(MessageError(empty, block), "Error reading from input stream !");
}

TEST(DbxFileHeader, ReadsTheMessageCountAndTheTreeRoot)
{
    TDbxWriter writer;
    // The count is signed, so all bits set read as -1. The root is an unsigned offset.
    writer.SetHeader(0xFFFFFFFF, 0x12345678);
    TMemoryStream file(writer.Bytes());
    const TOeDbx::DbxFileHeader header(file);
    EXPECT_EQ(header.GetBytes(), writer.Bytes());
    EXPECT_EQ(header.GetMessageCount(), -1);
    EXPECT_EQ(header.GetTreeRootOffset(), 0x12345678u);

    TMemoryStream shortFile(writer.Bytes().substr(0, TDbxWriter::kHeaderSize - 1));
    // The braces matter: with parentheses this statement would declare a variable named shortFile
    // instead of reading the stream.
    EXPECT_EQ(DbxError([&] { TOeDbx::DbxFileHeader{shortFile}; }), "Error reading object from input stream !");
}

} // namespace
