/*
 * Exercises saving a file by way of a staged copy in the same folder, which takes the target's
 * place on commit. The tests build a small folder, run construct, write and commit on it, and then
 * look at the contents, the mode bits and the number of entries left. The entry count is what
 * reveals a staged copy that was left behind, on success as well as after an exception. Refusals
 * are checked by the system error number that the exception carries.
 */
#include "system/StagedFile.h"

#include "system/SystemError.h"
#include "support/FullFileSystem.h"
#include "support/ReadOnlyFile.h"
#include "support/TestTempFolder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <set>
#include <unistd.h>
#include <sys/stat.h>

namespace fs = std::filesystem;

namespace {
void WriteFile(const fs::path& path, const std::string& bytes)
{
    // The temporary stream closes at the end of this statement, so the bytes are in the file
    // before the caller goes on.
    std::ofstream(path, std::ios::binary) << bytes;
}

std::string ReadFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

unsigned ModeOf(const fs::path& path)
{
    // Zeroed, so a failed stat gives mode 0, which matches none of the modes expected here.
    struct stat st
    {
    };
    ::stat(path.c_str(), &st);
    // Drops the file type and keeps the permission bits with setuid, setgid and sticky.
    return st.st_mode & 07777;
}

// Hidden names count too; only "." and ".." are left out by the iterator.
std::size_t EntriesIn(const fs::path& folder)
{
    return static_cast<std::size_t>(std::distance(fs::directory_iterator(folder), fs::directory_iterator()));
}

void Save(const fs::path& target, const std::string& bytes)
{
    TStagedFile file(target);
    file.Write(bytes);
    file.Commit();
}

class StagedFile : public ::testing::Test
{
protected:
    TTestTempFolder m_folder;
};

TEST_F(StagedFile, ReplacesTheTargetOnlyOnCommit)
{
    const fs::path target = m_folder / "a.txt";
    WriteFile(target, "old");
    {
        TStagedFile file(target);
        file.Write("new");
        EXPECT_EQ(ReadFile(target), "old");
        // The target and its staged copy.
        EXPECT_EQ(EntriesIn(m_folder.Path()), 2u);
    }
    EXPECT_EQ(ReadFile(target), "old");
    // Leaving the scope without a commit has removed the staged copy.
    EXPECT_EQ(EntriesIn(m_folder.Path()), 1u);
    Save(target, "new");
    EXPECT_EQ(ReadFile(target), "new");
    EXPECT_EQ(EntriesIn(m_folder.Path()), 1u);
}

TEST_F(StagedFile, KeepsTheModeOfTheFileItReplaces)
{
    const fs::path target = m_folder / "kept";
    WriteFile(target, "old");
    fs::permissions(target, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    Save(target, "new");
    EXPECT_EQ(ModeOf(target), 0640u);

    // With no old file to copy the mode from, the umask decides: 0666 without the bits of 027 is
    // 0640. The umask belongs to the whole process, so it is put back before anything is checked.
    const mode_t old = ::umask(027);
    Save(m_folder / "new", "x");
    ::umask(old);
    EXPECT_EQ(ModeOf(m_folder / "new"), 0640u);

    TStagedFile secret(m_folder / "secret", TStagedFile::TStagedMode::smPrivate);
    secret.Commit();
    EXPECT_EQ(ModeOf(m_folder / "secret"), 0600u);
}

TEST_F(StagedFile, ALinkStaysALinkAlsoWhenItDangles)
{
    WriteFile(m_folder / "real", "old");
    // The link texts are relative and resolve against the folder of the link, so link2 leads
    // through link to real.
    fs::create_symlink("real", m_folder / "link");
    fs::create_symlink("link", m_folder / "link2");
    Save(m_folder / "link2", "new");
    EXPECT_TRUE(fs::is_symlink(m_folder / "link2"));
    EXPECT_EQ(ReadFile(m_folder / "real"), "new");

    fs::create_symlink("missing", m_folder / "dangling");
    Save(m_folder / "dangling", "made");
    EXPECT_TRUE(fs::is_symlink(m_folder / "dangling"));
    EXPECT_EQ(ReadFile(m_folder / "missing"), "made");
}

TEST_F(StagedFile, IsTheUsersToReadOnlyUntilItIsComplete)
{
    const fs::path target = m_folder / "orders.csv";
    WriteFile(target, "old");
    fs::permissions(target,
                    fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read | fs::perms::others_read);
    TStagedFile file(target);
    file.Write("customer data");
    // The old file is 0644, yet the staged copy stays 0600 while data is still being written.
    // Flush gives it the final mode, before the commit makes it visible under the target's name.
    EXPECT_EQ(ModeOf(file.StagedPath()), 0600u);
    file.Flush();
    EXPECT_EQ(ModeOf(file.StagedPath()), 0644u);
    file.Commit();
    EXPECT_EQ(ModeOf(target), 0644u);
}

// Another user's link in a folder that everyone may write to (sticky, as /tmp) is not followed; the same
// link elsewhere is. Making a link another user's takes root.
TEST_F(StagedFile, FollowsALinkInASharedFolderOnlyWhenItIsTheUsersOrRoots)
{
    struct TCase
    {
        const char* name;
        fs::perms folderMode;
        uid_t linkOwner;
        bool followed;
    };
    const fs::perms all = fs::perms::all;
    const fs::perms shared = all | fs::perms::sticky_bit;
    const uid_t other = 65534;
    const TCase cases[] = {
        {"others_link_in_a_shared_folder", shared, other, false},
        {"own_link_in_a_shared_folder", shared, ::geteuid(), true},
        {"others_link_in_a_sticky_folder_not_everyones", shared & ~fs::perms::others_write, other, true},
        {"others_link_in_a_folder_everyone_writes_but_not_sticky", all, other, true},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path folder = m_folder / c.name;
        fs::create_directory(folder);
        const fs::path precious = m_folder / (std::string(c.name) + "-precious.txt");
        WriteFile(precious, "precious");
        fs::create_symlink(precious, folder / "order.csv");
        // lchown changes the link itself, where chown would change the precious file behind it. A
        // group of -1 leaves the group as it is. The first case already needs another owner, so
        // without the right to do this the test is skipped before any check.
        if (::lchown((folder / "order.csv").c_str(), c.linkOwner, static_cast<gid_t>(-1)) != 0)
            GTEST_SKIP() << "a link cannot be given to another user without root";
        fs::permissions(folder, c.folderMode);
        if (c.followed) {
            Save(folder / "order.csv", "rows");
            EXPECT_EQ(ReadFile(precious), "rows");
            EXPECT_TRUE(fs::is_symlink(folder / "order.csv"));
            continue;
        }
        try {
            Save(folder / "order.csv", "rows");
            // Unlike FAIL, this does not return from the test, so the checks below still show what
            // happened to the files.
            ADD_FAILURE() << "no exception";
        } catch (const ESystemError& e) {
            EXPECT_EQ(e.Error(), EACCES);
        }
        EXPECT_EQ(ReadFile(precious), "precious");
        EXPECT_TRUE(fs::is_symlink(folder / "order.csv"));
        EXPECT_EQ(EntriesIn(folder), 1u);
    }
}

TEST_F(StagedFile, RemovesOnlyTheUsersStagedCopiesOfTheTarget)
{
    const fs::path target = m_folder / "order.csv";
    // A staged copy is named with a dot, the target's name, another dot and six characters. Just
    // .order.csv.Ab12Cd and .order.csv.zzzzzz fit; the others have a shorter ending, something
    // after it, another target's name or no leading dot.
    for (const char* name : {"order.csv", ".order.csv.Ab12Cd", ".order.csv.zzzzzz", ".order.csv.lock",
                             ".order.csv.Ab12C", ".order.csv.Ab12Cd.bak", ".item.csv.Ab12Cd", "order.csv.Ab12Cd"})
        WriteFile(m_folder / name, "x");
    // "folder" has six letters too, so this name fits the pattern and stays only because it is a
    // directory.
    fs::create_directory(m_folder / ".order.csv.folder");
    TStagedFile::RemoveStaleCopies(target);
    std::set<std::string> left;
    for (const auto& entry : fs::directory_iterator(m_folder.Path()))
        left.insert(entry.path().filename().string());
    EXPECT_EQ(left,
              (std::set<std::string>{"order.csv", ".order.csv.lock", ".order.csv.Ab12C", ".order.csv.Ab12Cd.bak",
                                     ".item.csv.Ab12Cd", "order.csv.Ab12Cd", ".order.csv.folder"}));
}

TEST_F(StagedFile, LongestLegalNameCanBeSaved)
{
    // 255 bytes is the usual limit for a name on Linux. The usual staged name would add eight
    // characters and come to 263, so a shorter one has to be used here.
    const fs::path target = m_folder / std::string(255, 'n');
    Save(target, "x");
    EXPECT_EQ(ReadFile(target), "x");
    EXPECT_EQ(EntriesIn(m_folder.Path()), 1u);
}

TEST_F(StagedFile, WithoutReplaceAnExistingTargetStays)
{
    const fs::path target = m_folder / "a";
    WriteFile(target, "old");
    TStagedFile file(target);
    file.Write("new");
    try {
        file.Commit(false);
        // FAIL returns from the test at once, so the checks after the try block run only when the
        // exception came.
        FAIL() << "no exception";
    } catch (const ESystemError& e) {
        EXPECT_EQ(e.Error(), EEXIST);
    }
    EXPECT_EQ(ReadFile(target), "old");
}

TEST_F(StagedFile, FolderOrMissingFolderCannotBeATarget)
{
    fs::create_directory(m_folder / "folder");
    try {
        TStagedFile file(m_folder / "folder");
        FAIL() << "no exception";
    } catch (const ESystemError& e) {
        EXPECT_EQ(e.Error(), EISDIR);
        EXPECT_EQ(e.Message(), u"ファイル \"" + PathText(m_folder / "folder") + u"\" を作成できません。" + e.Reason());
    }
    // The parent folder is not created on the way, as the count of one entry below confirms.
    EXPECT_THROW(TStagedFile(m_folder / "missing" / "a"), ESystemError);
    EXPECT_EQ(EntriesIn(m_folder.Path()), 1u);
}

TEST_F(StagedFile, ReadOnlyOrSpecialTargetIsRefused)
{
    const fs::path kept = m_folder / "kept";
    WriteFile(kept, "old");
    {
        const TReadOnlyFile readOnly(kept);
        // Checked only where the helper managed to make the file read-only. The inner block ends
        // its lifetime before the file is read again.
        if (readOnly.IsReadOnly()) {
            EXPECT_THROW(TStagedFile{kept}, ESystemError);
        }
    }
    EXPECT_EQ(ReadFile(kept), "old");

    const fs::path pipe = m_folder / "pipe";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    try {
        TStagedFile file(pipe);
        FAIL() << "no exception";
    } catch (const ESystemError& e) {
        EXPECT_EQ(e.Error(), EINVAL);
    }
    // Renaming a staged copy over the pipe would have left a regular file under this name.
    EXPECT_EQ(fs::status(pipe).type(), fs::file_type::fifo);
    EXPECT_EQ(EntriesIn(m_folder.Path()), 2u);
}

TEST(StagedFileOnAFullDisk, ReportsTheSystemsReasonAndKeepsTheOldFile)
{
    TFullFileSystem disk;
    const fs::path target = disk.Folder() / "orders.csv";
    const std::string old(3000, 'o');
    WriteFile(target, old);
    // Filled only after the old file is written, which itself needs room.
    disk.Fill();
    try {
        Save(target, std::string(200000, 'n'));
        FAIL() << "no exception";
    } catch (const ESystemError& e) {
        // The error depends on the kind of disk the helper could set up, so it is asked for; the
        // text about missing space is expected only on a small file system.
        EXPECT_EQ(e.Error(), disk.ExpectedError());
        EXPECT_EQ(e.Message(),
                  u"ファイル \"" + PathText(target) + u"\" に書き込めません。" + SystemErrorText(e.Error()));
        if (disk.IsSmallFileSystem()) {
            EXPECT_NE(e.Message().find(u"No space left on device"), std::u16string::npos);
        }
    }
    EXPECT_EQ(ReadFile(target), old);
    EXPECT_EQ(EntriesIn(disk.Folder()), 1u);
}
} // namespace
