#include "common/LineReader.h"

#include "base/Exception.h"
#include "common/Tfileutility.h"
#include "support/TestTempFolder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

namespace {
using namespace std::string_literals;

void Write(const std::filesystem::path& file, const std::string& bytes)
{
    std::ofstream(file, std::ios::binary) << bytes;
}
} // namespace

// One reader over files of every size around its first read, each read as ReadLines reads it, also after a
// larger file grew its storage.
TEST(LineReader, GivesTheLinesOfReadLines)
{
    TTestTempFolder folder;
    const std::string lines = "Subject: a\r\nTo: b\rc\r\n\r\nbody\nlast";
    const std::vector<std::pair<const char*, std::string>> files = {
        {"empty", ""},
        {"one_line_feed", "\n"},
        {"crlf_and_lone_cr", lines},
        {"ends_with_cr_lf", lines + "\r\n"},
        {"nul_and_eight_bit", "a\0b\xFF\r\n"s},
        {"just_below_first_read", std::string(16 * 1024 - 1, 'x') + "\n"},
        {"exactly_first_read", std::string(16 * 1024, 'x')},
        {"grows_its_storage", std::string(100000, 'y') + "\r\nz"},
        {"after_growing", lines},
    };
    TLineReader reader;
    for (const auto& [name, bytes] : files) {
        SCOPED_TRACE(name);
        const std::filesystem::path file = folder / name;
        Write(file, bytes);
        std::vector<std::string> expected;
        TFileUtility::ReadLines(file, expected, 10);
        const auto read = reader.Read(file);
        EXPECT_EQ(std::vector<std::string>(read.begin(), read.end()), expected);
    }
}

// Files of the system that tell the size 0 are read on to their end all the same.
TEST(LineReader, ReadsAFileThatTellsNoSizeToItsEnd)
{
    TLineReader reader;
    for (const std::filesystem::path file : {"/proc/version", "/proc/self/cmdline"}) {
        SCOPED_TRACE(file.string());
        std::vector<std::string> expected;
        TFileUtility::ReadLines(file, expected, 10);
        ASSERT_FALSE(expected.front().empty());
        const auto read = reader.Read(file);
        EXPECT_EQ(std::vector<std::string>(read.begin(), read.end()), expected);
    }
}

TEST(LineReader, MissingFileRaisesAsReadLinesDoes)
{
    TTestTempFolder folder;
    TLineReader reader;
    EXPECT_THROW(reader.Read(folder / "missing.eml"), EFOpenError);
    EXPECT_THROW(reader.Read(folder.Path()), EFOpenError);
}
