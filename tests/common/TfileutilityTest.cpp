/*
 * Checks the TFileUtility calls for loading, removing, expanding and line reading on real files.
 * Each test makes its own TXdgTestFolders, which supplies the work folder, the trash and the
 * environment it looks at.
 */
#include "common/Tfileutility.h"
#include "base/Utf.h"
#include "support/XdgTestFolders.h"

#include <gtest/gtest.h>

namespace {
std::u16string U16(const std::filesystem::path& path)
{
    return Utf8ToUtf16(path.string());
}
} // namespace

TEST(FileUtility, LoadFromFileGivesEveryByte)
{
    TXdgTestFolders folders;
    const auto file = folders.Work() / "mail.eml";
    // The length is given because the zero byte would otherwise end the text after three bytes;
    // 0xFF shows that nothing is decoded on the way.
    TXdgTestFolders::Write(file, std::string("a\r\n\0\xFF", 5));
    EXPECT_EQ(TFileUtility::LoadFromFile(U16(file)), std::string("a\r\n\0\xFF", 5));
}

TEST(FileUtility, RemoveFileSendsItToTheTrash)
{
    TXdgTestFolders folders;
    const auto file = folders.Work() / "converted.eml";
    TXdgTestFolders::Write(file, "mail");
    EXPECT_TRUE(TFileUtility::RemoveFile(U16(file)));
    EXPECT_FALSE(std::filesystem::exists(file));
    EXPECT_EQ(TXdgTestFolders::Read(folders.Trash() / "files" / "converted.eml"), "mail");
}

TEST(FileUtility, ExpandEnvExpandsVariables)
{
    TXdgTestFolders folders;
    folders.Environment().Set("TOVREN_TEST_FOLDER", "/srv/mails");
    EXPECT_EQ(TFileUtility::ExpandEnv(u"$TOVREN_TEST_FOLDER/in"), u"/srv/mails/in");
}

TEST(FileUtility, ReadLinesGivesTheSameLinesWhereverTheBufferEnds)
{
    TXdgTestFolders folders;
    const auto file = folders.Work() / "long.eml";
    std::string bytes;
    std::vector<std::string> expected;
    // Lengths vary by up to 36 filler letters and line ends alternate, so small buffers end at
    // many different places.
    for (int i = 0; bytes.size() < 5000; ++i) {
        const std::string line = "line " + std::to_string(i) + std::string(static_cast<std::size_t>(i % 37), 'x');
        expected.push_back(line);
        bytes += line + (i % 3 == 0 ? "\r\n" : "\n");
    }
    // The last line has a line end of its own, so an empty line follows it.
    expected.emplace_back();
    TXdgTestFolders::Write(file, bytes);
    for (const int kilobytes : {1, 2, 10}) {
        SCOPED_TRACE(kilobytes);
        std::vector<std::string> lines;
        TFileUtility::ReadLines(file, lines, kilobytes);
        EXPECT_EQ(lines, expected);
    }
}
