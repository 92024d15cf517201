/*
 * Builds real folders on disk and compares the listing with paths put together by hand, so both
 * the set of files and their order count. Within a folder the files are sorted by upper-cased name
 * and then by exact name; the files of sub-folders follow, depth first. The function
 * ListFolderFiles and the class TFolderFileList must give the same list. Names are created from
 * raw bytes, among them some that are no UTF-8, and must survive the way to UTF-16 text and back.
 */
#include "sources/FolderFileList.h"

#include "common/TfileutilsShell.h"
#include "mail/MailText.h"
#include "sources/FolderFiles.h"
#include "support/TestTempFolder.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

namespace fs = std::filesystem;

namespace {
using TPaths = std::vector<std::u16string>;

std::u16string Text(const fs::path& path)
{
    return TFileUtils::FromPath(path);
}

void Touch(const fs::path& path)
{
    // The temporary stream creates an empty file and closes it at the end of the statement.
    std::ofstream{path};
}

class FolderFileList : public ::testing::Test
{
protected:
    // the paths the folder's files should give, in the given order
    TPaths Expected(std::initializer_list<const char*> names) const
    {
        TPaths paths;
        for (const char* name : names)
            paths.push_back(Text(m_folder.Path()) + u"/" + Text(name));
        return paths;
    }

    TTestTempFolder m_folder;
};

TEST_F(FolderFileList, NamesComeInTheOrderOfTheirUpperCasedTextThenOfTheExactText)
{
    // ASCII next to non-ASCII names that upper-case to the same letters, names alike in their first eight
    // characters, characters from U+00FF up early in a name, bytes that are no UTF-8, surrogate pairs
    const std::vector<std::string> names{
        "b",          "B",          "a",        "A",         "_",         "ab",        "aB",        "Ab",
        "a_",         "aa",         "abcdefgh", "ABCDEFGH1", "abcdefgh0", "abcdefghI", "abcdefghi", "abcdefgh\xc3\xa9",
        "é",          "É",          "e",        "E",         "éa",        "Éb",        "ı",         "i",
        "I",          "ſ",          "s",        "S",         "ÿ",         "Ÿ",         "ÿa",        "ŸB",
        "日本",       "日本a",      "日本B",    "日本b",     "日x",       "日X",       "ａ",        "Ａ",
        "ｂ",         "\xff",       "\xfe",     "a\xff",     "A\xfe",     "😀",         "😀a",        "abcdefg日",
        "ABCDEFG日a", "abcdefg日b", "~",        "\x7f",      "\x01"};
    std::vector<std::pair<std::u16string, std::u16string>> byKey;
    for (const std::string& name : names) {
        Touch(m_folder / name);
        const std::u16string text = TFileUtils::FromPath(name);
        byKey.emplace_back(TMailText::AnsiUpperCase(text), text);
    }
    // Pairs compare by key first and by exact text on a tie. "B" and "b" share the key "B", so "B"
    // comes first; "aa" comes before "a_", as A (0x41) is below the underscore (0x5F). The
    // comparison goes by UTF-16 units, so 😀, which starts with 0xD83D, sorts ahead of Ａ (0xFF21)
    // despite its higher code point.
    std::sort(byKey.begin(), byKey.end());
    TPaths expected;
    for (const auto& [key, name] : byKey)
        expected.push_back(Text(m_folder.Path()) + u"/" + name);

    const TPaths listed = ListFolderFiles(Text(m_folder.Path()), false);
    EXPECT_EQ(listed, expected);
    for (const std::u16string& path : listed)
        EXPECT_TRUE(fs::is_regular_file(TFileUtils::ToPath(path))) << "every listed path opens its file";
}

TEST_F(FolderFileList, SubFoldersFollowDepthFirstAndLinksToFoldersArePassedOver)
{
    for (const char* folder : {"sub", "sub/deeper", "Sub2", "empty"})
        fs::create_directory(m_folder / folder);
    for (const char* file : {"b.txt", "A.txt", ".hidden", "sub/z", "sub/deeper/x", "Sub2/y"})
        Touch(m_folder / file);
    fs::create_directory_symlink(m_folder / "sub", m_folder / "link-to-sub");
    fs::create_symlink(m_folder / "sub" / "z", m_folder / "link-to-file");
    fs::create_symlink(m_folder / "missing", m_folder / "dangling");
    ASSERT_EQ(::mkfifo((m_folder / "pipe").c_str(), 0600), 0);

    // The link to a file is listed under its own name. The link to a folder, the dangling link and
    // the pipe are left out.
    const TPaths top = Expected({".hidden", "A.txt", "b.txt", "link-to-file"});
    EXPECT_EQ(ListFolderFiles(Text(m_folder.Path()), false), top);
    TPaths all = top;
    // "SUB" is the beginning of "SUB2", so sub comes first, and its deeper folder is finished
    // before Sub2 starts. The folder named empty adds nothing.
    for (const std::u16string& path : Expected({"sub/z", "sub/deeper/x", "Sub2/y"}))
        all.push_back(path);
    EXPECT_EQ(ListFolderFiles(Text(m_folder.Path()), true), all);
    EXPECT_EQ(ListFolderFiles(Text(m_folder.Path()) + u"/", true), all) << "a trailing delimiter changes nothing";

    // The filter turns down "deeper", yet the file x inside it is found, so folders are entered
    // without asking the filter. Accepting "sub" adds no entry for the folder either.
    const TPaths filtered = ListFolderFiles(Text(m_folder.Path()), true,
                                            [](std::u16string_view name) { return name == u"x" || name == u"sub"; });
    EXPECT_EQ(filtered, Expected({"sub/deeper/x"})) << "the filter sees the names of files only";

    const TFolderFileList list(Text(m_folder.Path()), true);
    ASSERT_EQ(list.Count(), all.size());
    EXPECT_EQ(list.Paths(), all);
    // Index 4 is the first entry after the four files of the top folder, thus sub/z.
    EXPECT_EQ(list.Path(4), all[4]);
}

TEST_F(FolderFileList, FilesOfSubFoldersNamedInAnyBytesKeepTheirPaths)
{
    // a sub-folder name that is no UTF-8 and one that is, each holding a file of such a name
    for (const char* folder : {"\xff", "\xff/\xe6\x97", "日本"})
        fs::create_directory(m_folder / folder);
    for (const char* file : {"\xff/é", "\xff/\xe6\x97/\xfe", "日本/ｂ\x80"})
        Touch(m_folder / file);

    TPaths expected;
    // Not the order of creation: the files of 日本 come first, then the file directly in the \xff
    // folder, then the one in its sub-folder.
    for (const char* file : {"日本/ｂ\x80", "\xff/é", "\xff/\xe6\x97/\xfe"})
        expected.push_back(Text(m_folder.Path()) + u"/" + TFileUtils::FromPath(file));
    const TFolderFileList list(Text(m_folder.Path()), true);
    EXPECT_EQ(list.Paths(), expected);
    for (const std::u16string& path : list.Paths())
        EXPECT_TRUE(fs::is_regular_file(TFileUtils::ToPath(path))) << "every listed path opens its file";
}

TEST_F(FolderFileList, PathThatIsNoReadableFolderGivesNothing)
{
    Touch(m_folder / "file");
    // An empty path, a missing folder and a plain file all give an empty list instead of an
    // exception.
    for (const std::u16string& path : {std::u16string(), Text(m_folder / "missing"), Text(m_folder / "file")}) {
        SCOPED_TRACE(testing::PrintToString(TFileUtils::ToPath(path)));
        EXPECT_EQ(ListFolderFiles(path, true), TPaths{});
        EXPECT_EQ(TFolderFileList(path, true).Count(), 0u);
    }
}

TEST_F(FolderFileList, UnreadableSubFolderGivesNothingAndTheRestIsListed)
{
    // Root can read a folder whatever its permission bits, so the case cannot be set up for that
    // user.
    if (::geteuid() == 0)
        GTEST_SKIP() << "every folder stays readable for root";
    fs::create_directory(m_folder / "a");
    fs::create_directory(m_folder / "b");
    Touch(m_folder / "a" / "hidden-away");
    Touch(m_folder / "b" / "kept");
    fs::permissions(m_folder / "a", fs::perms::none);
    // The closed folder sorts first, so the listing has to carry on past it to reach b/kept.
    EXPECT_EQ(ListFolderFiles(Text(m_folder.Path()), true), Expected({"b/kept"}));
}
} // namespace
