/*
 * Builds small trees in a temporary folder and compares what TFileSearcher hands out with exact
 * lists of names, so order and duplicates count as much as content. Tests of the filters give
 * their options to one Walk overload, which sets up a fresh searcher and passes it to the other,
 * and that one drains it. Tests of the searcher's own state keep one in hand and call Next or the
 * setters between walks. The options must be set before the first Next, since a later setter
 * starts the walk again.
 */
#include "common/Tfilesearcher.h"

#include "base/Utf.h"
#include "support/TestTempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {
class FileSearcher : public ::testing::Test
{
protected:
    void Touch(const std::string& relative)
    {
        const std::filesystem::path path = m_folder / relative;
        // A stream does not create folders, so the parents have to be there first; for a bare name
        // the parent is the temporary folder itself and nothing is made.
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path) << "x";
    }
    void Folder(const std::string& relative) { std::filesystem::create_directories(m_folder / relative); }
    std::u16string Root() const { return Utf8ToUtf16(m_folder.Path().string()); }

    // every file the searcher hands out, relative to the temporary folder
    std::vector<std::string> Walk(TFileSearcher& searcher)
    {
        std::vector<std::string> found;
        // The slash belongs to the prefix so that the cut leaves "sub/b.eml" and not "/sub/b.eml".
        const std::string prefix = m_folder.Path().string() + "/";
        // Next moves to a file before GetFileName may be asked for it, so a fresh searcher needs
        // no special first step.
        while (searcher.Next()) {
            const std::string path = Utf16ToUtf8(searcher.GetFileName());
            EXPECT_EQ(path.rfind(prefix, 0), 0u) << path;
            found.push_back(path.substr(prefix.size()));
        }
        return found;
    }
    std::vector<std::string> Walk(const std::vector<std::u16string>& extensions, bool recursive)
    {
        TFileSearcher searcher;
        searcher.SetDirectory(Root());
        searcher.SetExtensions(extensions);
        searcher.SetRecursive(recursive);
        return Walk(searcher);
    }

    TTestTempFolder m_folder;
};
using TNames = std::vector<std::string>;
} // namespace

TEST_F(FileSearcher, ListsEachMatchingFileOnceSortedWithoutRegardToCase)
{
    Touch("c.txt");
    Touch("B.EML");
    Touch("a.eml");
    // The two mails match both entries and still come once. Plain byte order would put "B.EML"
    // before "a.eml".
    EXPECT_EQ(Walk({u"eml", u"*"}, false), (TNames{"a.eml", "B.EML", "c.txt"}));
    EXPECT_EQ(Walk({u"EML"}, false), (TNames{"a.eml", "B.EML"}));
}

TEST_F(FileSearcher, NamesDifferingOnlyInCaseAreTwoFilesInAFixedOrder)
{
    Touch("mail.eml");
    Touch("Mail.eml");
    Touch("MAIL.eml");
    // With case ignored the three names are equal, so the tie falls to the character codes: "MAIL"
    // before "Mail" because 'A' is less than 'a', and both before "mail". The test needs a file
    // system that tells case apart.
    EXPECT_EQ(Walk({u"eml", u"eml"}, false), (TNames{"MAIL.eml", "Mail.eml", "mail.eml"}));
}

TEST_F(FileSearcher, ExtensionEntriesMatchTheLastDotOnly)
{
    Touch("noext");
    Touch("mail.eml.bak");
    Touch("x.eml");
    Touch("eml");
    Touch("y.xeml");
    EXPECT_EQ(Walk({u"*"}, false), (TNames{"eml", "mail.eml.bak", "noext", "x.eml", "y.xeml"}));
    // "mail.eml.bak" ends in bak, "y.xeml" in xeml, and "eml" has no dot at all, so it is a name
    // without an extension.
    EXPECT_EQ(Walk({u"eml"}, false), (TNames{"x.eml"}));
    // An empty entry does not stand for "no extension": even "noext" is left out.
    EXPECT_EQ(Walk({u""}, false), TNames{});
    EXPECT_EQ(Walk({}, false), TNames{});
}

TEST_F(FileSearcher, PassesOverHiddenEntriesFoldersAndLinksToFolders)
{
    Touch(".hidden.eml");
    Touch(".secret/in.eml");
    Touch("real/in.eml");
    Touch("top.eml");
    // If the link were followed, "link/in.eml" would turn up beside "real/in.eml".
    std::filesystem::create_directory_symlink(m_folder / "real", m_folder / "link");
    std::filesystem::create_symlink(m_folder / "top.eml", m_folder / "alias.eml");
    // The target is never made, so this link leads nowhere and is passed over, while the link to a
    // real file is listed under its own name.
    std::filesystem::create_symlink(m_folder / "gone.eml", m_folder / "broken.eml");
    EXPECT_EQ(Walk({u"*"}, true), (TNames{"alias.eml", "top.eml", "real/in.eml"}));
}

TEST_F(FileSearcher, WalksSubFoldersDepthFirstAfterTheFolderOwnFiles)
{
    Touch("z.eml");
    Touch("b/2.eml");
    Touch("b/deep/3.eml");
    Touch("b/1.eml");
    Touch("A/0.eml");
    Folder("empty");
    Touch("c/skip.txt");
    Touch("c/4.eml");
    // "z.eml" comes first although it sorts last, because a folder's files go before its
    // sub-folders. "b/deep" is finished before "c" begins.
    EXPECT_EQ(Walk({u"eml"}, true), (TNames{"z.eml", "A/0.eml", "b/1.eml", "b/2.eml", "b/deep/3.eml", "c/4.eml"}));
    EXPECT_EQ(Walk({u"eml"}, false), (TNames{"z.eml"}));
}

TEST_F(FileSearcher, StaysAtTheEndAfterTheLastFile)
{
    Touch("a.eml");
    Touch("sub/b.eml");
    TFileSearcher searcher;
    // The slash at the end must not be doubled in the names handed out. No extensions are set here
    // and files still come, unlike after setting an empty list.
    searcher.SetDirectory(Root() + u"/");
    searcher.SetRecursive(true);
    ASSERT_TRUE(searcher.Next());
    EXPECT_EQ(searcher.GetFileName(), Root() + u"/a.eml");
    ASSERT_TRUE(searcher.Next());
    EXPECT_EQ(searcher.GetFileName(), Root() + u"/sub/b.eml");
    for (int i = 0; i < 3; ++i) {
        EXPECT_FALSE(searcher.Next());
        EXPECT_EQ(searcher.GetFileName(), u"");
    }
}

TEST_F(FileSearcher, SettingAgainStartsTheWalkAgain)
{
    Touch("a.eml");
    Touch("sub/b.eml");
    TFileSearcher searcher;
    searcher.SetDirectory(Root());
    searcher.SetRecursive(true);
    ASSERT_TRUE(searcher.Next());
    ASSERT_TRUE(searcher.Next()); // inside the sub-folder now
    // The setter drops the position inside "sub", so the next walk begins at "a.eml" again.
    searcher.SetRecursive(false);
    EXPECT_EQ(Walk(searcher), (TNames{"a.eml"}));
    // The walk has run to its end by now; a setter revives it from there too.
    searcher.SetExtensions({u"txt"});
    EXPECT_EQ(Walk(searcher), TNames{});
    searcher.SetExtensions({u"eml"});
    searcher.SetRecursive(true);
    EXPECT_EQ(Walk(searcher), (TNames{"a.eml", "sub/b.eml"}));
}

TEST_F(FileSearcher, MissingOrUnsetFolderGivesNothing)
{
    // Asking without a folder is allowed and ends at once instead of raising.
    TFileSearcher unset;
    EXPECT_FALSE(unset.Next());
    TFileSearcher empty;
    empty.SetDirectory(u"");
    EXPECT_FALSE(empty.Next());
    TFileSearcher missing;
    missing.SetDirectory(Root() + u"/missing");
    missing.SetRecursive(true);
    EXPECT_FALSE(missing.Next());
}

TEST_F(FileSearcher, JapaneseNamesAreHandedOutAsTheyAre)
{
    Touch("受注メール.eml");
    Touch("フォルダ/注文.eml");
    EXPECT_EQ(Walk({u"eml"}, true), (TNames{"受注メール.eml", "フォルダ/注文.eml"}));
}
