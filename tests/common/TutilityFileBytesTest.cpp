/*
 * Checks that saving and loading files through TUtility keeps the bytes exact and that a failed
 * save does no damage. Files are created in the work folder of the fixture, saved or loaded by
 * UTF-16 name, and then inspected through the filesystem. The failure tests provoke errors with
 * folder permissions, a file-size limit or a bad path, then count the folder's entries to see that
 * nothing extra remains. Since umask, resource limits and signal handlers belong to the whole
 * process, the tests put them back before they end.
 */
#include "common/TutilityFileBytes.h"

#include "base/Exception.h"
#include "common/TfileutilsShell.h"
#include "common/TutilitySystemError.h"
#include "support/XdgTestFolders.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {
class FileBytes : public ::testing::Test
{
protected:
    // Gives the name in the form TUtility takes; Path gives the same file in the form
    // std::filesystem takes.
    std::u16string Name(const char* name) const { return TFileUtils::FromPath(m_folders.Work() / name); }
    fs::path Path(const char* name) const { return m_folders.Work() / name; }
    static unsigned ModeOf(const fs::path& path)
    {
        struct stat st
        {
        };
        ::stat(path.c_str(), &st);
        return st.st_mode & 07777;
    }

    TXdgTestFolders m_folders;
};

TEST_F(FileBytes, SavesAndLoadsExactlyTheBytes)
{
    // The length 9 is given because of the NUL inside. The mark, the CR LF and the final FF must
    // all come back, so nothing is treated as text.
    const std::string bytes("\xEF\xBB\xBF"
                            "a\0b\r\n\xFF",
                            9);
    TUtility::SaveToFile(Name("a.bin"), bytes);
    EXPECT_EQ(TUtility::LoadFromFile(Name("a.bin")), bytes);
    // Shorter than the content before it, so bytes left from the first save would show.
    TUtility::SaveToFile(Name("a.bin"), std::string_view("short"));
    EXPECT_EQ(TUtility::LoadFromFile(Name("a.bin")), "short");
    TUtility::SaveToFile(Name("empty"), std::string_view());
    EXPECT_EQ(TUtility::LoadFromFile(Name("empty")), "");
}

TEST_F(FileBytes, TextGoesThroughTheCodePageWithoutAMark)
{
    TUtility::SaveToFile(Name("sjis.txt"), u"受注①", 932);
    // Loading without a code page returns the raw bytes: two for each of the three characters, and
    // no mark in front.
    EXPECT_EQ(TUtility::LoadFromFile(Name("sjis.txt")), "\x8E\xF3\x92\x8D\x87\x40");
    EXPECT_EQ(TUtility::LoadFromFile(Name("sjis.txt"), 932), u"受注①");
    TUtility::SaveToFile(Name("utf8.txt"), u"受注", 65001);
    EXPECT_EQ(TUtility::LoadFromFile(Name("utf8.txt")), "\xE5\x8F\x97\xE6\xB3\xA8");
}

TEST_F(FileBytes, SaveKeepsTheModeOfAnExistingFileAndWritesThroughALink)
{
    TXdgTestFolders::Write(Path("kept"), "old");
    fs::permissions(Path("kept"), fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    fs::create_symlink(Path("kept"), Path("link"));
    // Saving by the link's name has to change the file behind it, not put a regular file in the
    // link's place.
    TUtility::SaveToFile(Name("link"), std::string_view("new"));
    EXPECT_TRUE(fs::is_symlink(Path("link")));
    EXPECT_EQ(TXdgTestFolders::Read(Path("kept")), "new");
    EXPECT_EQ(ModeOf(Path("kept")), 0640u);
}

TEST_F(FileBytes, NewFileFollowsTheUmask)
{
    // A new file asks for 0666, and the umask 027 takes away group write and everything for
    // others, which leaves 0640.
    const mode_t old = ::umask(027);
    TUtility::SaveToFile(Name("new"), std::string_view("x"));
    ::umask(old);
    EXPECT_EQ(ModeOf(Path("new")), 0640u);
}

TEST_F(FileBytes, FailedSaveLeavesTheOldFileAndNothingElse)
{
    TXdgTestFolders::Write(Path("old"), "old");
    // Without write permission on the folder no new entry can be made in it.
    fs::permissions(m_folders.Work(), fs::perms::owner_read | fs::perms::owner_exec);
    // Root is not held back by permissions. The skip comes only after the folder's permissions are
    // restored.
    const bool root = ::geteuid() == 0;
    if (!root) {
        EXPECT_THROW(TUtility::SaveToFile(Name("old"), std::string_view("new")), EFOpenError);
    }
    fs::permissions(m_folders.Work(), fs::perms::owner_all);
    if (root)
        GTEST_SKIP() << "root may write anywhere";
    EXPECT_EQ(TXdgTestFolders::Read(Path("old")), "old");
    EXPECT_EQ(std::distance(fs::directory_iterator(m_folders.Work()), fs::directory_iterator()), 1);
}

TEST_F(FileBytes, FailedWriteLeavesTheOldFileAndNothingElse)
{
    TXdgTestFolders::Write(Path("old"), "old");
    // a file-size limit makes the write fail part way, for root too
    rlimit saved{};
    ::getrlimit(RLIMIT_FSIZE, &saved);
    // By default SIGXFSZ ends the process; when it is ignored, the write returns an error that can
    // be raised as an exception.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    // Only the soft limit is lowered, so it can be raised again without privileges. Of the 100
    // bytes, at most 4 fit.
    small.rlim_cur = 4;
    ::setrlimit(RLIMIT_FSIZE, &small);
    // A failed EXPECT_THROW does not leave the test, so the limit and the handler are restored in
    // either case.
    EXPECT_THROW(TUtility::SaveToFile(Name("old"), std::string(100, 'x')), EWriteError);
    ::setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, oldHandler);
    EXPECT_EQ(TXdgTestFolders::Read(Path("old")), "old");
    EXPECT_EQ(std::distance(fs::directory_iterator(m_folders.Work()), fs::directory_iterator()), 1);
}

TEST_F(FileBytes, FolderThatIsAFileRaisesAndLeavesNothing)
{
    TXdgTestFolders::Write(Path("file"), "x");
    // The path runs through a regular file as if it were a folder.
    EXPECT_THROW(TUtility::SaveToFile(Name("file") + u"/x", std::string_view("new")), EFOpenError);
    EXPECT_EQ(std::distance(fs::directory_iterator(m_folders.Work()), fs::directory_iterator()), 1);
}

TEST_F(FileBytes, MissingFileNamesTheFileAndTheReason)
{
    try {
        TUtility::LoadFromFile(Name("missing.txt"));
        FAIL() << "no exception";
    } catch (const EFOpenError& e) {
        EXPECT_EQ(e.Message(),
                  u"ファイル \"" + Name("missing.txt") + u"\" を開けません。" + TUtility::GetErrorMessage(ENOENT));
    }
    // A folder can be opened for reading but not read, hence EReadError instead of EFOpenError.
    EXPECT_THROW(TUtility::LoadFromFile(TFileUtils::FromPath(m_folders.Work())), EReadError);
}

TEST(SystemError, MessagesOfTheSystem)
{
    // Code 0 gives an empty text and not the system's wording for success.
    EXPECT_EQ(TUtility::GetErrorMessage(0), u"");
    EXPECT_EQ(TUtility::GetErrorMessage(ENOENT), TFileUtils::FromPath(std::strerror(ENOENT)));
    // Set right before the call, because library calls in between could change errno.
    errno = EACCES;
    EXPECT_EQ(TUtility::GetLastErrorMessage(), TFileUtils::FromPath(std::strerror(EACCES)));
}
} // namespace
