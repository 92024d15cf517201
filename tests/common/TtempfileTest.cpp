/*
 * Checks the temporary files and folders that TUtility hands out: where they land, how they are
 * named, what mode they get and when they disappear. A test creates an object, turns its UTF-16
 * name into a filesystem path and then looks at the disk itself. Objects are dropped by reset() or
 * by the end of an inner block, while the path outlives them so that the disk can be checked
 * afterwards. The failure tests point TMPDIR, the source or the parent folder at something
 * unusable and expect EInOutError.
 */
#include "common/Ttempfile.h"

#include "base/Exception.h"
#include "common/TfileutilsShell.h"
#include "common/Ttempdirectory.h"
#include "support/XdgTestFolders.h"

#include <gtest/gtest.h>

#include <set>
#include <sys/stat.h>

namespace fs = std::filesystem;

namespace {
class TempFiles : public ::testing::Test
{
protected:
    static fs::path PathOf(const std::u16string& text) { return TFileUtils::ToPath(text); }
    // The structure starts zeroed, so a failed stat gives mode 0, which matches none of the
    // expected modes. The mask keeps the permission bits with setuid, setgid and sticky, and drops
    // the file type.
    static unsigned ModeOf(const fs::path& path)
    {
        struct stat st
        {
        };
        ::stat(path.c_str(), &st);
        return st.st_mode & 07777;
    }
    // Counts direct entries only, without descending. A default-constructed directory_iterator is
    // the end of the range.
    static std::size_t CountEntries(const fs::path& folder)
    {
        return static_cast<std::size_t>(std::distance(fs::directory_iterator(folder), fs::directory_iterator()));
    }

    // GoogleTest builds a new fixture object for each test, so each has its own set of folders.
    TXdgTestFolders m_folders;
};

TEST_F(TempFiles, NewFileIsEmptyPrivateAndGoesWithTheLastReference)
{
    std::shared_ptr<ITempFile> file = TUtility::CreateTempFile();
    const fs::path path = PathOf(file->GetFileName());
    EXPECT_EQ(path.parent_path(), m_folders.Temp());
    EXPECT_EQ(path.filename().string().substr(0, 3), "tmp");
    EXPECT_EQ(path.extension(), ".tmp");
    ASSERT_TRUE(fs::is_regular_file(path));
    EXPECT_EQ(fs::file_size(path), 0u);
    EXPECT_EQ(ModeOf(path), 0600u);

    // Two owners share one file: dropping the first must leave it on disk, dropping the second
    // must delete it.
    std::shared_ptr<ITempFile> second = file;
    file.reset();
    EXPECT_TRUE(fs::exists(path));
    second.reset();
    EXPECT_FALSE(fs::exists(path));
}

// What a killed run left is removed by the next; a live run's file, and anything not made so, stays.
TEST_F(TempFiles, StaleLockedTempFilesGoWithTheFilesBesideThem)
{
    // Held until after the sweep, because it stands for a run that is still going on.
    std::shared_ptr<ITempFile> live = TUtility::CreateLockedTempFile("tovren-run-");
    const fs::path livePath = PathOf(live->GetFileName());
    EXPECT_EQ(livePath.parent_path(), m_folders.Temp());
    EXPECT_TRUE(livePath.filename().string().starts_with("tovren-run-"));
    EXPECT_EQ(ModeOf(livePath), 0600u);
    const fs::path temp = m_folders.Temp();
    // The first three names belong to one dead run: its file and two companions. The other four
    // each miss the pattern: no prefix, one character instead of six, another extension, no prefix
    // again.
    for (const char* name : {"tovren-run-Ab12Cd.tmp", "tovren-run-Ab12Cd.tmp-csv", "tovren-run-Ab12Cd.tmp-journal",
                             "tmpAb12Cd.tmp", "tovren-run-x.tmp", "tovren-run-Zz99zz.txt", "other.tmp"})
        TXdgTestFolders::Write(temp / name, "customer data");
    // A companion of the live file has to be spared together with it.
    TXdgTestFolders::Write(fs::path(livePath.string() + "-csv"), "live rows");

    TUtility::RemoveStaleTempFiles("tovren-run-");
    std::set<std::string> left;
    for (const auto& entry : fs::directory_iterator(temp))
        left.insert(entry.path().filename().string());
    // Nine files were there before the sweep; three go and these six stay.
    EXPECT_EQ(left,
              (std::set<std::string>{livePath.filename().string(), livePath.filename().string() + "-csv",
                                     "tmpAb12Cd.tmp", "tovren-run-x.tmp", "tovren-run-Zz99zz.txt", "other.tmp"}));
    live.reset();
    EXPECT_FALSE(fs::exists(livePath));
}

TEST_F(TempFiles, NamesAreUniqueAndTakeTheExtension)
{
    const auto a = TUtility::CreateTempFile();
    const auto b = TUtility::CreateTempFile();
    EXPECT_NE(a->GetFileName(), b->GetFileName());
    const auto withExt = TUtility::CreateTempFile(u".db");
    const fs::path path = PathOf(withExt->GetFileName());
    EXPECT_EQ(path.extension(), ".db");
    EXPECT_TRUE(fs::exists(path));
}

TEST_F(TempFiles, FileDeletedByHandIsNoError)
{
    auto file = TUtility::CreateTempFile();
    // The object's own deletion now finds nothing to delete and has to accept that.
    fs::remove(PathOf(file->GetFileName()));
    EXPECT_NO_THROW(file.reset());
}

TEST_F(TempFiles, MissingTemporaryFolderRaisesInsteadOfNamingAFile)
{
    // This folder is never created, so TMPDIR names a path that does not exist.
    m_folders.Environment().Set("TMPDIR", (m_folders.Temp() / "missing").string());
    try {
        TUtility::CreateTempFile();
        FAIL() << "no exception";
    } catch (const EInOutError& e) {
        EXPECT_FALSE(e.Message().empty());
    }
}

TEST_F(TempFiles, CopyReplacesTheDestinationAndIsDeletedAtTheEnd)
{
    const fs::path source = m_folders.Work() / "source.db";
    const fs::path dest = m_folders.Work() / "copy.db";
    // The explicit length 9 (4 + 1 + 4) carries the text past the NUL; without it the string would
    // end after "data".
    TXdgTestFolders::Write(source, std::string("data\0more", 9));
    // These 26 characters are longer than the 9 copied, so a destination that was not truncated
    // would show a leftover tail.
    TXdgTestFolders::Write(dest, "old content that is longer");
    {
        const auto copy = TUtility::CreateTempFile(TFileUtils::FromPath(source), TFileUtils::FromPath(dest));
        EXPECT_EQ(PathOf(copy->GetFileName()), dest);
        EXPECT_EQ(TXdgTestFolders::Read(dest), std::string("data\0more", 9));
        EXPECT_EQ(ModeOf(dest), 0600u);
    }
    EXPECT_FALSE(fs::exists(dest));
    EXPECT_TRUE(fs::exists(source));
}

TEST_F(TempFiles, FailedCopyLeavesNothingBehind)
{
    const fs::path dest = m_folders.Work() / "copy.db";
    EXPECT_THROW(
        TUtility::CreateTempFile(TFileUtils::FromPath(m_folders.Work() / "missing"), TFileUtils::FromPath(dest)),
        EInOutError);
    // Zero entries means that neither the destination nor a partly written file remains.
    EXPECT_EQ(CountEntries(m_folders.Work()), 0u);
}

TEST_F(TempFiles, FolderIsPrivateEndsInADelimiterAndIsRemovedWithItsContent)
{
    fs::path path;
    {
        const auto folder = TUtility::CreateTempDirectory(false);
        const std::u16string text = folder->GetPath();
        ASSERT_EQ(text.back(), u'/');
        // The delimiter is cut off first, because parent_path() of "/t/x/" is "/t/x" and its
        // filename() is empty.
        path = PathOf(text.substr(0, text.size() - 1));
        EXPECT_EQ(path.parent_path(), m_folders.Temp());
        ASSERT_TRUE(fs::is_directory(path));
        EXPECT_EQ(ModeOf(path), 0700u);
        fs::create_directory(path / "sub");
        TXdgTestFolders::Write(path / "sub" / "mail.eml", "x");
    }
    EXPECT_FALSE(fs::exists(path));
    // With false the folder is deleted outright and must not turn up in the trash.
    EXPECT_FALSE(fs::exists(m_folders.Trash() / "files" / path.filename()));
}

TEST_F(TempFiles, FolderForTheTrashGoesToTheTrash)
{
    fs::path path;
    {
        const auto folder = TUtility::CreateTempDirectory(true);
        // Here parent_path() only strips the trailing delimiter: "/t/x/" becomes "/t/x".
        path = PathOf(folder->GetPath()).parent_path();
        TXdgTestFolders::Write(path / "mail.eml", "x");
    }
    EXPECT_FALSE(fs::exists(path));
    EXPECT_TRUE(fs::exists(m_folders.Trash() / "files" / path.filename() / "mail.eml"));
    EXPECT_TRUE(fs::exists(m_folders.Trash() / "info" / (path.filename().string() + ".trashinfo")));
}

TEST_F(TempFiles, FolderInsideAGivenFolderThatIsMadeFirst)
{
    const fs::path parent = m_folders.Work() / "a" / "b";
    const auto folder = TUtility::CreateTempDirectory(TFileUtils::FromPath(parent), false);
    // The first parent_path() removes the trailing delimiter, the second the new folder's own
    // name.
    EXPECT_EQ(PathOf(folder->GetPath()).parent_path().parent_path(), parent);
    EXPECT_TRUE(fs::is_directory(PathOf(folder->GetPath())));
}

TEST_F(TempFiles, FolderThatCannotBeMadeRaises)
{
    // A regular file stands where the parent folder should be, so nothing can be created below it.
    TXdgTestFolders::Write(m_folders.Work() / "file", "x");
    EXPECT_THROW(TUtility::CreateTempDirectory(TFileUtils::FromPath(m_folders.Work() / "file"), false), EInOutError);
}

TEST_F(TempFiles, UnusableTemporaryFolderIsNamed)
{
    const std::u16string missing = TFileUtils::FromPath(m_folders.Work() / "missing");
    m_folders.Environment().Set("TMPDIR", TFileUtils::ToPath(missing).string());
    // Returns the message of the exception, or "no error" when none came. That text does not
    // contain the expected one, so the comparison with 0 then fails.
    const auto message = [](const auto& make) {
        try {
            make();
        } catch (const EInOutError& e) {
            return e.Message();
        }
        return std::u16string(u"no error");
    };
    // Position 0 means that the message begins with this text; what follows the opening
    // parenthesis is not compared.
    EXPECT_EQ(message([] {
                  TUtility::CreateTempFile();
              }).find(u"一時フォルダ「" + missing + u"」に一時ファイルを作成できません。("),
              0u);
    EXPECT_EQ(message([] {
                  TUtility::CreateTempDirectory(false);
              }).find(u"一時フォルダ「" + missing + u"」に作業用のフォルダを作成できません。("),
              0u);
}
} // namespace
