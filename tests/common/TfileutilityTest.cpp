#include "common/Tfileutility.h"
#include "common/Utf.h"
#include "support/Txdgtestfolders.h"

#include <gtest/gtest.h>

namespace
{
std::u16string U16(const std::filesystem::path& path)
{
    return Utf8ToUtf16(path.string());
}
} // namespace

TEST(FileUtility, LoadFromFileGivesEveryByte)
{
    TXdgTestFolders folders;
    const auto file = folders.Work() / "mail.eml";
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
