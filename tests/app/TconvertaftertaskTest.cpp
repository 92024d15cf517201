/*
 * Checks what happens to the mail files once they have been converted: they are moved to a folder,
 * put into the desktop trash or deleted. The fixture writes three mails and lists their paths, and
 * Run hands that list to Execute. Execute returns false when a file could not be handled, goes on
 * with the others and leaves the failed paths in GetErrorText. The last two tests need no files
 * and look at descriptions, equality and the reading of stored type numbers.
 */
#include "app/Tconvertaftertask.h"

#include "base/Exception.h"
#include "common/TfileutilsShell.h"
#include "base/Utf.h"
#include "support/XdgTestFolders.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

std::u16string Text(const fs::path& path)
{
    return TFileUtils::FromPath(path);
}

class ConvertAfterTask : public ::testing::Test
{
protected:
    // Files a.eml, b.eml and c.eml in the work folder, listed as converted.
    void SetUp() override
    {
        for (const char* name : {"a.eml", "b.eml", "c.eml"}) {
            // Each content holds the file's own name, so a test can tell that the right mail
            // arrived under a name.
            TXdgTestFolders::Write(m_folders.Work() / name, std::string("mail ") + name);
            m_converted.push_back(Text(m_folders.Work() / name));
        }
    }

    bool Run(TConvertAfterTask& task) { return task.Execute({m_converted, 0}); }

    TXdgTestFolders m_folders;
    std::vector<std::u16string> m_converted;
};

TEST_F(ConvertAfterTask, MoveCreatesTheFolderWithItsParents)
{
    // Two levels are missing, so creating just the last folder would fail.
    const fs::path target = m_folders.Home() / "done" / "2024";
    TConvertAfterTask task(attMoveToFolder, Text(target));
    EXPECT_TRUE(Run(task));
    EXPECT_EQ(task.GetErrorText(), u"");
    for (const char* name : {"a.eml", "b.eml", "c.eml"}) {
        EXPECT_FALSE(fs::exists(m_folders.Work() / name)) << name;
        EXPECT_EQ(TXdgTestFolders::Read(target / name), std::string("mail ") + name);
    }
}

TEST_F(ConvertAfterTask, MoveNeverReplacesAFileOfTheSameName)
{
    const fs::path target = m_folders.Home() / "done";
    fs::create_directory(target);
    TXdgTestFolders::Write(target / "b.eml", "older mail");

    // The trailing slash must make no difference to the target folder.
    TConvertAfterTask task(attMoveToFolder, Text(target) + u"/");
    EXPECT_FALSE(Run(task));
    // The error text is one heading line followed by the path of the failed file. Only b.eml is
    // named, and a.eml and c.eml before and after it are still moved.
    EXPECT_EQ(task.GetErrorText(), u"終了処理に失敗したファイルがあります。\n" + m_converted[1]);
    EXPECT_EQ(TXdgTestFolders::Read(target / "b.eml"), "older mail");
    EXPECT_EQ(TXdgTestFolders::Read(m_folders.Work() / "b.eml"), "mail b.eml");
    EXPECT_TRUE(fs::exists(target / "a.eml"));
    EXPECT_TRUE(fs::exists(target / "c.eml"));
}

TEST_F(ConvertAfterTask, MoveIntoTheFolderTheFilesAreInFails)
{
    // Each file finds its own name taken, by itself. The move has to fail without harming the
    // files, which a copy followed by a delete could lose.
    TConvertAfterTask task(attMoveToFolder, Text(m_folders.Work()));
    EXPECT_FALSE(Run(task));
    for (const char* name : {"a.eml", "b.eml", "c.eml"})
        EXPECT_EQ(TXdgTestFolders::Read(m_folders.Work() / name), std::string("mail ") + name);
}

TEST_F(ConvertAfterTask, RecycleBinMovesIntoTheDesktopTrash)
{
    TConvertAfterTask task(attRecycleBin, u"");
    EXPECT_TRUE(Run(task)) << Utf16ToUtf8(task.GetErrorText());
    for (const char* name : {"a.eml", "b.eml", "c.eml"}) {
        EXPECT_FALSE(fs::exists(m_folders.Work() / name)) << name;
        EXPECT_EQ(TXdgTestFolders::Read(m_folders.Trash() / "files" / name), std::string("mail ") + name);
        // The trash keeps a .trashinfo file beside each trashed file. Desktop tools need it to put
        // the file back where it came from.
        EXPECT_TRUE(fs::exists(m_folders.Trash() / "info" / (std::string(name) + ".trashinfo")));
    }
}

TEST_F(ConvertAfterTask, DeleteRemovesTheFiles)
{
    // The folder argument has a meaning only for a move.
    TConvertAfterTask task(attDelete, u"ignored");
    EXPECT_TRUE(Run(task));
    EXPECT_TRUE(fs::is_empty(m_folders.Work()));
    // Shows that the files were removed for good and did not pass through the trash.
    EXPECT_FALSE(fs::exists(m_folders.Trash() / "files"));
}

TEST_F(ConvertAfterTask, FileGoneMeanwhileIsReportedForEveryKind)
{
    const fs::path target = m_folders.Home() / "done";
    // The three kinds handle files in different ways but must report a missing one with the same
    // text.
    for (const TAfterTaskType type : {attMoveToFolder, attRecycleBin, attDelete}) {
        SCOPED_TRACE(type);
        TConvertAfterTask task(type, Text(target));
        const std::vector<std::u16string> gone{Text(m_folders.Work() / "gone.eml")};
        EXPECT_FALSE(task.Execute({gone, 0}));
        EXPECT_EQ(task.GetErrorText(), u"終了処理に失敗したファイルがあります。\n" + gone[0]);
    }
}

TEST_F(ConvertAfterTask, DeleteLeavesAFolderOfTheListedName)
{
    fs::create_directory(m_folders.Work() / "folder.eml");
    // With something inside, the test can also see that the folder was not emptied.
    TXdgTestFolders::Write(m_folders.Work() / "folder.eml" / "inner", "kept");
    // The folder comes first in the list, so the deletion of a.eml proves that the run goes on
    // after a failure.
    const std::vector<std::u16string> listed{Text(m_folders.Work() / "folder.eml"), m_converted[0]};

    TConvertAfterTask task(attDelete, u"");
    EXPECT_FALSE(task.Execute({listed, 0}));
    EXPECT_EQ(task.GetErrorText(), u"終了処理に失敗したファイルがあります。\n" + listed[0]);
    EXPECT_EQ(TXdgTestFolders::Read(m_folders.Work() / "folder.eml" / "inner"), "kept");
    EXPECT_FALSE(fs::exists(m_folders.Work() / "a.eml"));
}

TEST_F(ConvertAfterTask, EmptyListSucceedsAndErrorsAreFromTheLastRunOnly)
{
    TConvertAfterTask task(attDelete, u"");
    const std::vector<std::u16string> gone{Text(m_folders.Work() / "gone.eml")};
    EXPECT_FALSE(task.Execute({gone, 0}));
    EXPECT_NE(task.GetErrorText(), u"");
    // The same task object runs again after a failed run. Execute must clear the earlier error
    // text even when the list is empty and there is nothing to do.
    EXPECT_TRUE(task.Execute({}));
    EXPECT_EQ(task.GetErrorText(), u"");
}

TEST_F(ConvertAfterTask, UnknownTypeDoesNothingAndHasNoDescription)
{
    // No task type has the value 7. Execute treats it as nothing to do and returns true, while
    // GetDescription throws, so code that shows the description cannot rely on a successful run.
    TConvertAfterTask task(7, u"");
    EXPECT_TRUE(Run(task));
    EXPECT_TRUE(fs::exists(m_folders.Work() / "a.eml"));
    EXPECT_THROW(task.GetDescription(), Exception);
}

TEST(ConvertAfterTaskText, Descriptions)
{
    EXPECT_EQ(TConvertAfterTask(attMoveToFolder, u"/srv/done").GetDescription(),
              u"変換したファイルを /srv/done に移動する");
    // The folder text "x" must not appear in the description of a kind that uses no folder.
    EXPECT_EQ(TConvertAfterTask(attRecycleBin, u"x").GetDescription(), u"変換したファイルをごみ箱に移動する");
    EXPECT_EQ(TConvertAfterTask(attDelete, u"x").GetDescription(), u"変換したファイルを削除する");
}

TEST(ConvertAfterTaskText, EqualityAndStoredTypes)
{
    EXPECT_TRUE(TConvertAfterTask(attMoveToFolder, u"/a/Done") == TConvertAfterTask(attMoveToFolder, u"/a/Done"));
    // The folders differ only in the case of one letter, and that is enough to make the tasks
    // unequal.
    EXPECT_FALSE(TConvertAfterTask(attMoveToFolder, u"/a/Done") == TConvertAfterTask(attMoveToFolder, u"/a/done"));
    EXPECT_FALSE(TConvertAfterTask(attDelete, u"") == TConvertAfterTask(attRecycleBin, u""));

    EXPECT_EQ(IntToAfterTaskType(1), attRecycleBin);
    EXPECT_EQ(IntToAfterTaskType(2), attDelete);
    // 0 is the move itself, and numbers outside 0 to 2 fall back to it. A damaged stored value
    // therefore does not turn into a deletion.
    for (const int value : {-1, 0, 3, 99})
        EXPECT_EQ(IntToAfterTaskType(value), attMoveToFolder) << value;
}

} // namespace
