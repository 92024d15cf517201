/*
 * Checks a registry store that keeps each of its two roots in a text file of its own and turns
 * file associations into desktop files. The fixture puts the store over the folders user and
 * system inside a temporary folder. Tests change keys through the store and then look at the
 * result from outside: with a second instance, with the raw file text or with the file system.
 * Call order matters for associations, since the desktop files are looked at after
 * AssociationChanged has run on the keys written before it. The last test needs no store and
 * checks how the default folders follow the environment.
 */
#include "platform/registry/FileRegistryStore.h"

#include "platform/registry/DesktopExport.h"
#include "platform/registry/ERegistryException.h"
#include "platform/registry/WholeFile.h"
#include "support/TestEnvironment.h"
#include "support/TestTempFolder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <fstream>
#include <optional>

namespace {
using Keys = std::vector<std::u16string>;

class FileRegistryStore : public ::testing::Test
{
protected:
    // Must stay declared before m_store, whose initializer builds its two paths from it; members
    // are constructed in the order of declaration.
    TTestTempFolder m_folder;
    // The first path belongs to the current user, the second to all users.
    TFileRegistryStore m_store{{m_folder / "user", m_folder / "system"}};

    // Picks the data folder of the root and lets the store itself name the file below it, so tests
    // that damage or inspect the file need not repeat its layout.
    std::filesystem::path StoreFile(TRegistryRoot root) const
    {
        return TFileRegistryStore::StoreFile(root == TRegistryRoot::rrCurrentUser ? m_folder / "user"
                                                                                  : m_folder / "system");
    }
};

TEST_F(FileRegistryStore, KeepsTheRootsInTheirOwnFilesAcrossInstances)
{
    m_store.WriteString(TRegistryRoot::rrCurrentUser, u"Software\\Classes\\.TovrenR", u"", u"TovrenRFile");
    m_store.WriteString(TRegistryRoot::rrAllUsers, u".TovrenR", u"", u"機械の値");

    // A new instance over the same folders holds nothing in memory from m_store, so the values
    // read below must have come from the files.
    const TFileRegistryStore again({m_folder / "user", m_folder / "system"});
    EXPECT_EQ(again.ReadString(TRegistryRoot::rrCurrentUser, u"software\\classes\\.tovrenr", u""), u"TovrenRFile");
    EXPECT_EQ(again.ReadString(TRegistryRoot::rrAllUsers, u".TovrenR", u""), u"機械の値");
    // The key written for the current user must not show up here, which proves that the roots do
    // not share a file.
    EXPECT_EQ(again.KeyNames(TRegistryRoot::rrAllUsers), Keys{u".TovrenR"});
    EXPECT_TRUE(std::filesystem::exists(m_folder / "user" / "Fileverb" / "registry.txt"));
    EXPECT_TRUE(std::filesystem::exists(m_folder / "system" / "Fileverb" / "registry.txt"));
}

TEST_F(FileRegistryStore, StoreFileCanBeReadByEveryone)
{
    m_store.WriteString(TRegistryRoot::rrAllUsers, u".TovrenR", u"", u"TovrenRFile");
    // The word struct is needed because stat is also the name of a function; the braces zero the
    // buffer.
    struct stat info
    {
    };
    ASSERT_EQ(::stat(StoreFile(TRegistryRoot::rrAllUsers).c_str(), &info), 0);
    // The mask drops the file type bits and leaves the permissions: 0644 lets the owner write and
    // everyone read.
    EXPECT_EQ(info.st_mode & 0777, 0644u);
}

TEST_F(FileRegistryStore, ReadingCreatesNoFile)
{
    EXPECT_FALSE(m_store.KeyExists(TRegistryRoot::rrCurrentUser, u"Software\\Classes\\.TovrenR"));
    EXPECT_FALSE(m_store.ReadString(TRegistryRoot::rrCurrentUser, u"Software\\Classes\\.TovrenR", u""));
    // Deleting a missing key reports false and must not save anything, or the folder checked next
    // would exist.
    EXPECT_FALSE(m_store.DeleteKey(TRegistryRoot::rrCurrentUser, u"Software\\Classes\\.TovrenR"));
    EXPECT_FALSE(std::filesystem::exists(m_folder / "user"));
}

TEST_F(FileRegistryStore, DamagedFileRaisesAndIsNotOverwritten)
{
    const std::filesystem::path file = StoreFile(TRegistryRoot::rrCurrentUser);
    TWholeFile::Write(file, "not a registry\n");
    EXPECT_THROW((void)m_store.ReadString(TRegistryRoot::rrCurrentUser, u"a", u""), ERegistryException);
    // A write must fail too: saving a new registry over text that could not be parsed would
    // destroy what the file still holds.
    EXPECT_THROW(m_store.WriteString(TRegistryRoot::rrCurrentUser, u"a", u"", u"b"), ERegistryException);
    EXPECT_EQ(TWholeFile::Read(file), "not a registry\n");
}

TEST_F(FileRegistryStore, FolderThatCannotBeWrittenRaises)
{
    // a plain file where the data folder should be stands for a folder without rights, also for root
    TWholeFile::Write(m_folder / "system", "");
    // No folder can be created below a plain file, and that failure has to arrive as the
    // registry's own exception.
    EXPECT_THROW(m_store.WriteString(TRegistryRoot::rrAllUsers, u".TovrenR", u"", u"x"), ERegistryException);
}

TEST_F(FileRegistryStore, AssociationChangedWritesAndRemovesTheDesktopFiles)
{
    const std::filesystem::path data = m_folder / "user";
    m_store.WriteString(TRegistryRoot::rrCurrentUser, u"\\Software\\Classes\\.TovrenR", u"", u"TovrenRFile");
    // The default value of .TovrenR names this key, which supplies the description and later the
    // open command.
    m_store.WriteString(TRegistryRoot::rrCurrentUser, u"\\Software\\Classes\\TovrenRFile", u"", u"説明");
    m_store.AssociationChanged(TRegistryRoot::rrCurrentUser, u".TovrenR");
    // no open command yet: nothing for the desktop
    EXPECT_FALSE(std::filesystem::exists(TDesktopExport::DesktopFile(data, u".TovrenR")));

    m_store.WriteString(TRegistryRoot::rrCurrentUser, u"\\Software\\Classes\\TovrenRFile\\Shell\\open\\command", u"",
                        u"\"/opt/tovren/tovren\" \"%1\"");
    m_store.AssociationChanged(TRegistryRoot::rrCurrentUser, u".TovrenR");
    EXPECT_TRUE(std::filesystem::exists(TDesktopExport::MimeFile(data, u".TovrenR")));
    const std::optional<std::string> entry = TWholeFile::Read(TDesktopExport::DesktopFile(data, u".TovrenR"));
    // Stops the test when the file is absent, as the lines below dereference the optional.
    ASSERT_TRUE(entry);
    // The registry placeholder "%1" with its quotes becomes the desktop entry's field code %f
    // without quotes, while the quoted program path stays as it was.
    EXPECT_NE(entry->find("Exec=\"/opt/tovren/tovren\" %f\n"), std::string::npos);
    EXPECT_NE(entry->find("Comment=説明\n"), std::string::npos);
    // the other root has nothing of it
    EXPECT_FALSE(std::filesystem::exists(TDesktopExport::MimeFile(m_folder / "system", u".TovrenR")));

    // Just the extension's key goes; TovrenRFile and its command remain, and still both desktop
    // files have to disappear.
    m_store.DeleteKey(TRegistryRoot::rrCurrentUser, u"\\Software\\Classes\\.TovrenR");
    m_store.AssociationChanged(TRegistryRoot::rrCurrentUser, u".TovrenR");
    EXPECT_FALSE(std::filesystem::exists(TDesktopExport::MimeFile(data, u".TovrenR")));
    EXPECT_FALSE(std::filesystem::exists(TDesktopExport::DesktopFile(data, u".TovrenR")));
}

TEST(FileRegistryStoreFolders, FollowXdgDataHome)
{
    {
        TTestEnvironment environment;
        environment.Set("XDG_DATA_HOME", "/tmp/xdg-data");
        EXPECT_EQ(TFileRegistryStore::DefaultFolders().currentUser, "/tmp/xdg-data");
    }
    {
        TTestEnvironment environment;
        // The XDG rules demand an absolute path, so a relative value counts as unset and the
        // folder is built from HOME.
        environment.Set("XDG_DATA_HOME", "relative/data");
        environment.Set("HOME", "/home/shop");
        EXPECT_EQ(TFileRegistryStore::DefaultFolders().currentUser, "/home/shop/.local/share");
    }
    {
        TTestEnvironment environment;
        environment.Unset("XDG_DATA_HOME");
        environment.Set("HOME", "/home/shop");
        EXPECT_EQ(TFileRegistryStore::DefaultFolders().currentUser, "/home/shop/.local/share");
    }
    EXPECT_EQ(TFileRegistryStore::DefaultFolders().allUsers, "/usr/local/share");
}
} // namespace
