/*
 * Checks the joining of paths as text: a relative path is put behind a given folder or the working
 * folder, while absolute and empty paths come back unchanged. Dot-dot steps have to survive, as
 * nothing is resolved against the disk. The second test moves the process into a temporary folder
 * to have a known base.
 */
#include "common/PathInFolder.h"

#include "support/ScopedCurrentFolder.h"
#include "support/TestTempFolder.h"

#include <gtest/gtest.h>

namespace fs = std::filesystem;

namespace {
TEST(PathInFolder, ARelativePathIsTakenInsideTheFolderAnyOtherStays)
{
    const struct
    {
        const char* name;
        fs::path folder;
        std::u16string path;
        std::u16string expected;
    } cases[] = {
        {"relative_file", "/srv/shop", u"out/order.csv", u"/srv/shop/out/order.csv"},
        {"bare_name", "/srv/shop", u"mails", u"/srv/shop/mails"},
        {"dot_and_dot_dot_kept", "/srv/shop", u"../受信/./eml", u"/srv/shop/../受信/./eml"},
        {"absolute_stays", "/srv/shop", u"/var/mail/eml", u"/var/mail/eml"},
        {"empty_stays", "/srv/shop", u"", u""},
        {"no_folder_stays", "", u"out/order.csv", u"out/order.csv"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(PathInFolder(c.folder, c.path), c.expected);
    }
}

TEST(PathInFolder, AbsolutePathAndFolderOfFileStandOnTheWorkingFolder)
{
    const TTestTempFolder root;
    // Must stay below root: objects are destroyed in reverse order, so this one ends before the
    // folder it points to.
    const TScopedCurrentFolder inRoot(root.Path());
    // Read back from the system and not taken from root, as the two spellings can differ when the
    // temporary folder is reached through a symbolic link.
    const std::u16string here = fs::current_path().u16string();
    const struct
    {
        const char* name;
        std::u16string path;
        std::u16string expected;
    } cases[] = {
        {"relative", u"examples/sample.TovrenR", here + u"/examples/sample.TovrenR"},
        {"dot_steps_dropped", u"./examples/./sample.TovrenR", here + u"/examples/sample.TovrenR"},
        {"dot_dot_kept", u"../x.TovrenR", here + u"/../x.TovrenR"},
        {"absolute_stays", u"/home/u/受注.TovrenR", u"/home/u/受注.TovrenR"},
        {"empty_stays", u"", u""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(AbsolutePath(c.path), c.expected);
    }
    EXPECT_EQ(FolderOfFile("examples/sample.TovrenR"), fs::current_path() / "examples");
    EXPECT_EQ(FolderOfFile("/srv/shop/a.TovrenR"), fs::path("/srv/shop"));
}
} // namespace
