/*
 * Runs TFileUtils, and once TTrashBin directly, against real files and checks both the returned
 * value and what is left on disk. The fixture's TXdgTestFolders supplies the home, config, temp,
 * work and trash folders, and GoogleTest builds a new fixture for each test, so no test sees
 * another's files. Paths go in as UTF-16 through Text and come back through ToPath. Failures are
 * checked for their side effects too: a refused call must leave the source in place.
 */
#include "common/TfileutilsShell.h"

#include "base/Exception.h"
#include "common/TrashBin.h"
#include "support/XdgTestFolders.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {
std::u16string Text(const fs::path& path)
{
    return TFileUtils::FromPath(path);
}

// Masks off the file type and keeps the permission bits with setuid, setgid and sticky, so the
// result compares directly with values such as 0600. The structure starts zeroed, so a path that
// cannot be examined gives 0.
unsigned ModeOf(const fs::path& path)
{
    struct stat st
    {
    };
    ::stat(path.c_str(), &st);
    return st.st_mode & 07777;
}

class FileUtils : public ::testing::Test
{
protected:
    fs::path Work(const char* name) const { return m_folders.Work() / name; }
    fs::path MakeFile(const char* name, std::string_view bytes = "x") const
    {
        TXdgTestFolders::Write(Work(name), bytes);
        return Work(name);
    }
    // A folder whose entries cannot be deleted; root may delete them anyway.
    bool LockFolder(const fs::path& folder) const
    {
        // Deleting a file needs write permission on its folder, not on the file, so taking it from
        // the folder is enough. Put everything into the folder before calling this.
        fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec);
        return ::geteuid() != 0;
    }

    TXdgTestFolders m_folders;
};

TEST_F(FileUtils, TempFileNamesFollowThePrefixRule)
{
    // An empty folder means the temp folder and an empty prefix means "tmp". The call also creates
    // the file, readable by its owner alone, which keeps the name taken.
    const fs::path plain = TFileUtils::ToPath(TFileUtils::CreateTempFileName(u"", u""));
    EXPECT_EQ(plain.parent_path(), m_folders.Temp());
    EXPECT_EQ(plain.filename().string().substr(0, 3), "tmp");
    EXPECT_EQ(plain.extension(), ".tmp");
    EXPECT_TRUE(fs::is_regular_file(plain));
    EXPECT_EQ(ModeOf(plain), 0600u);

    const fs::path prefixed = TFileUtils::ToPath(TFileUtils::CreateTempFileName(Text(m_folders.Work()), u"backup"));
    EXPECT_EQ(prefixed.parent_path(), m_folders.Work());
    EXPECT_EQ(prefixed.filename().string().substr(0, 3), "bac");
    // only three letters of the prefix are used (the unique part may begin with any letter, "k" too)
    EXPECT_FALSE(prefixed.filename().string().starts_with("backup"));
    EXPECT_EQ(prefixed.extension(), ".tmp");

    // In a given folder an empty prefix works as well, and a second call there must not repeat the
    // first name.
    const fs::path none = TFileUtils::ToPath(TFileUtils::CreateTempFileName(Text(m_folders.Work()), u""));
    EXPECT_EQ(none.parent_path(), m_folders.Work());
    EXPECT_NE(none, prefixed);
}

TEST_F(FileUtils, TempFileNameInAMissingFolderRaises)
{
    try {
        TFileUtils::CreateTempFileName(Text(Work("missing")), u"");
        FAIL() << "no exception";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), u"一時ファイルの作成に失敗しました。");
    }
    // The missing folder is not made on the way, unlike in CreateTempDirectory below, which
    // creates its parents.
    EXPECT_FALSE(fs::exists(Work("missing")));
}

TEST_F(FileUtils, TempDirectoryIsNewAndPrivate)
{
    std::u16string path;
    ASSERT_TRUE(TFileUtils::CreateTempDirectory(u"", u"", path));
    // A slash at the end would also spoil the next check, as parent_path of "/t/x/" is "/t/x" and
    // not "/t".
    EXPECT_NE(path.back(), u'/');
    EXPECT_EQ(TFileUtils::ToPath(path).parent_path(), m_folders.Temp());
    EXPECT_EQ(ModeOf(TFileUtils::ToPath(path)), 0700u);

    std::u16string nested;
    // Neither "a" nor "a/b" exists yet; both are made along with the new folder, whose name begins
    // with "mbo", the first three letters of the prefix.
    ASSERT_TRUE(TFileUtils::CreateTempDirectory(Text(Work("a") / "b"), u"mbox", nested));
    EXPECT_EQ(TFileUtils::ToPath(nested).filename().string().substr(0, 3), "mbo");
    EXPECT_TRUE(fs::is_directory(TFileUtils::ToPath(nested)));

    MakeFile("plain");
    // The old text shows that a failed call empties the result, so a caller cannot go on with a
    // stale path.
    std::u16string failed = u"old";
    EXPECT_FALSE(TFileUtils::CreateTempDirectory(Text(Work("plain")), u"", failed));
    EXPECT_TRUE(failed.empty());
}

TEST_F(FileUtils, DummyFileIsCreatedOrEmptied)
{
    TFileUtils::CreateDummyFile(Text(Work("new")));
    EXPECT_EQ(fs::file_size(Work("new")), 0u);
    MakeFile("old", "content");
    // An existing file is cut from 7 bytes to 0 and raises nothing; only the missing parent folder
    // below does.
    TFileUtils::CreateDummyFile(Text(Work("old")));
    EXPECT_EQ(fs::file_size(Work("old")), 0u);
    EXPECT_THROW(TFileUtils::CreateDummyFile(Text(Work("missing") / "x")), EInOutError);
}

TEST_F(FileUtils, RemovingNothingSucceeds)
{
    // The type is spelled out because a bare {} could mean a single path as well as a list.
    EXPECT_TRUE(TFileUtils::RemoveFile(std::vector<std::u16string>{}, false));
    EXPECT_TRUE(TFileUtils::RemoveFile(u"", false));
    // A path that is not there counts as removed already, both for deleting and for the trash, and
    // leaves no entry in the trash.
    EXPECT_TRUE(TFileUtils::RemoveFile({Text(Work("a")), Text(Work("b"))}, false));
    EXPECT_TRUE(TFileUtils::RemoveFile({Text(Work("a")), Text(Work("b"))}, true));
    EXPECT_FALSE(fs::exists(m_folders.Trash() / "files" / "a"));
}

TEST_F(FileUtils, RemovesFilesAndFoldersWithTheirContent)
{
    const fs::path file = MakeFile("mail.eml");
    fs::create_directories(Work("folder") / "sub");
    TXdgTestFolders::Write(Work("folder") / "sub" / "x.eml", "x");
    // The missing path in the middle neither stops the rest nor turns the result to false, and the
    // slash after the folder name is accepted.
    EXPECT_TRUE(TFileUtils::RemoveFile({Text(file), Text(Work("missing")), Text(Work("folder")) + u"/"}, false));
    EXPECT_FALSE(fs::exists(file));
    EXPECT_FALSE(fs::exists(Work("folder")));
}

TEST_F(FileUtils, RefusedDeleteIsReportedAndTheFileStays)
{
    fs::create_directory(Work("locked"));
    TXdgTestFolders::Write(Work("locked") / "mail.eml", "x");
    if (!LockFolder(Work("locked")))
        GTEST_SKIP() << "root may delete anything";
    // Unlike a missing file, one that exists and cannot be removed gives false, whichever way it
    // was to go.
    EXPECT_FALSE(TFileUtils::RemoveFile(Text(Work("locked") / "mail.eml"), false));
    EXPECT_FALSE(TFileUtils::RemoveFile(Text(Work("locked") / "mail.eml"), true));
    EXPECT_TRUE(fs::exists(Work("locked") / "mail.eml"));
    // Gives the owner write permission again, so that the tree can be deleted afterwards.
    fs::permissions(Work("locked"), fs::perms::owner_all);
    // A failed move must not leave a .trashinfo behind that describes a file still in its old
    // place. Either no info folder was made or it is empty.
    EXPECT_TRUE(!fs::exists(m_folders.Trash() / "info") || fs::is_empty(m_folders.Trash() / "info"));
}

TEST_F(FileUtils, TrashThatCannotBeMadeLeavesTheFile)
{
    // A plain file where the trash should be keeps its sub-folders from being created.
    TXdgTestFolders::Write(m_folders.Trash(), "not a folder");
    const fs::path file = MakeFile("mail.eml");
    // The call must not fall back to deleting for good when the trash fails: the caller asked for
    // something that can be undone.
    EXPECT_FALSE(TFileUtils::RemoveFile(Text(file), true));
    EXPECT_TRUE(fs::exists(file));
    EXPECT_TRUE(fs::is_regular_file(m_folders.Trash()));
}

TEST_F(FileUtils, TrashKeepsOriginAndNeverReplaces)
{
    const fs::path first = MakeFile("注文 1.eml", "first");
    ASSERT_TRUE(TFileUtils::RemoveFile(Text(first), true));
    // The first call has moved the file away, so the same name can be made again with other
    // content.
    const fs::path second = MakeFile("注文 1.eml", "second");
    ASSERT_TRUE(TFileUtils::RemoveFile(Text(second), true));
    EXPECT_FALSE(fs::exists(first));

    const fs::path files = m_folders.Trash() / "files";
    EXPECT_EQ(TXdgTestFolders::Read(files / "注文 1.eml"), "first");
    // The number goes after the whole name, extension included, and the info file takes the same
    // changed name, so the two stay a pair.
    EXPECT_EQ(TXdgTestFolders::Read(files / "注文 1.eml.2"), "second");
    EXPECT_EQ(ModeOf(m_folders.Trash()), 0700u);

    const std::string info = TXdgTestFolders::Read(m_folders.Trash() / "info" / "注文 1.eml.2.trashinfo");
    // The path is written as percent-encoded UTF-8 with its slashes kept: 注 is E6 B3 A8, 文 is E6
    // 96 87 and the blank is 20. It names the origin, so the ".2" does not appear in it.
    const std::string escaped = (m_folders.Work() / "%E6%B3%A8%E6%96%87%201.eml").string();
    EXPECT_EQ(info.substr(0, info.find("DeletionDate=")), "[Trash Info]\nPath=" + escaped + "\n");
    // "DeletionDate=" is 13 characters long. What follows is a time such as 2013-01-07T09:05:03,
    // 19 characters, and the line end, which makes 20.
    const std::string date = info.substr(info.find("DeletionDate=") + 13);
    // Stops the test on another length, since the lines below index into the text.
    ASSERT_EQ(date.size(), 20u) << date;
    EXPECT_EQ(date[4], '-');
    EXPECT_EQ(date[10], 'T');
    EXPECT_EQ(date[13], ':');
    EXPECT_EQ(date.back(), '\n');
}

TEST_F(FileUtils, TrashOfAnotherFileSystemSitsAtItsTop)
{
    // /dev/shm is a file system of its own on most machines
    struct stat shm
    {
    };
    struct stat data
    {
    };
    // The case needs a folder that exists, can be written to and has another device number than
    // the data folder. With equal numbers the home trash would serve and nothing new would be
    // tested.
    if (::stat("/dev/shm", &shm) != 0 || ::access("/dev/shm", W_OK) != 0 || ::stat(m_folders.Data().c_str(), &data) != 0
        || shm.st_dev == data.st_dev)
        GTEST_SKIP() << "no second writable file system";
    // The process id keeps runs at the same time from sharing a folder.
    const fs::path folder = fs::path("/dev/shm") / ("tovren-trash-test-" + std::to_string(::getpid()));
    fs::create_directory(folder);
    TXdgTestFolders::Write(folder / "mail.eml", "x");
    // Outside the home file system the trash is a folder at the top of the mount with the user id
    // in its name, so moving there stays within one file system.
    const fs::path trash = fs::path("/dev/shm") / (".Trash-" + std::to_string(::getuid()));
    // Has to be asked before the move, which may create the folder; a trash that was there already
    // must survive the cleanup.
    const bool trashExisted = fs::exists(trash);

    const int error = TTrashBin::MoveToTrash(folder / "mail.eml");
    // The calls that take an error code do not throw, so one failed removal does not keep the
    // others from running.
    std::error_code ec;
    if (error == 0) {
        EXPECT_FALSE(fs::exists(folder / "mail.eml"));
        const std::string info = TXdgTestFolders::Read(trash / "info" / "mail.eml.trashinfo");
        // The path is relative to the top of the file system, "tovren-trash-test-123/mail.eml" for
        // process 123, and not absolute as in the home trash.
        EXPECT_NE(info.find("Path=" + folder.filename().string() + "/mail.eml\n"), std::string::npos) << info;
        fs::remove(trash / "files" / "mail.eml", ec);
        fs::remove(trash / "info" / "mail.eml.trashinfo", ec);
    }
    if (!trashExisted)
        fs::remove_all(trash, ec);
    fs::remove_all(folder, ec);
    EXPECT_EQ(error, 0);
}

TEST_F(FileUtils, MoveMakesTheFolderAndNeverOverwrites)
{
    const fs::path target = Work("done") / "2013";
    const fs::path a = MakeFile("a.eml", "a");
    fs::create_directory(Work("folder"));
    TXdgTestFolders::Write(Work("folder") / "x", "x");
    // Both levels of the target are missing and get made. The missing source does not make the
    // call fail, and the folder moves with its content.
    EXPECT_TRUE(TFileUtils::Move({Text(a), Text(Work("folder")), Text(Work("missing"))}, Text(target)));
    EXPECT_EQ(TXdgTestFolders::Read(target / "a.eml"), "a");
    EXPECT_TRUE(fs::exists(target / "folder" / "x"));
    EXPECT_FALSE(fs::exists(a));

    const fs::path again = MakeFile("a.eml", "new");
    // The name is taken in the target, so the move is refused and both files keep their own
    // content. The caller can see this only by the false.
    EXPECT_FALSE(TFileUtils::Move(Text(again), Text(target)));
    EXPECT_EQ(TXdgTestFolders::Read(again), "new");
    EXPECT_EQ(TXdgTestFolders::Read(target / "a.eml"), "a");
}

TEST_F(FileUtils, CopyOverwritesOnlyWithoutConfirmation)
{
    const fs::path target = Work("copies");
    const fs::path a = MakeFile("a.eml", "first");
    // The last argument asks for confirmation. With true an existing target is refused, with false
    // it is replaced; when nothing is in the way both copy.
    EXPECT_TRUE(TFileUtils::Copy(Text(a), Text(target), true));
    EXPECT_EQ(TXdgTestFolders::Read(target / "a.eml"), "first");
    EXPECT_TRUE(fs::exists(a));

    TXdgTestFolders::Write(a, "second");
    EXPECT_FALSE(TFileUtils::Copy(Text(a), Text(target), true));
    EXPECT_EQ(TXdgTestFolders::Read(target / "a.eml"), "first");
    EXPECT_TRUE(TFileUtils::Copy(Text(a), Text(target), false));
    EXPECT_EQ(TXdgTestFolders::Read(target / "a.eml"), "second");

    fs::create_directories(Work("tree") / "sub");
    TXdgTestFolders::Write(Work("tree") / "sub" / "x", "x");
    EXPECT_TRUE(TFileUtils::Copy(Text(Work("tree")), Text(target), false));
    EXPECT_EQ(TXdgTestFolders::Read(target / "tree" / "sub" / "x"), "x");
    EXPECT_TRUE(fs::exists(Work("tree") / "sub" / "x"));
    // Counts the entries directly in the target: "a.eml" and "tree". A third would mean that a
    // copy was put beside the old file instead of over it.
    EXPECT_EQ(std::distance(fs::directory_iterator(target), fs::directory_iterator()), 2);
}

TEST_F(FileUtils, SizeOfFilesOnly)
{
    EXPECT_EQ(TFileUtils::GetFileSize(Text(MakeFile("a", "12345"))), 5);
    // A missing path and a folder give 0 and raise nothing, so 0 alone does not tell an empty file
    // from no file.
    EXPECT_EQ(TFileUtils::GetFileSize(Text(Work("missing"))), 0);
    EXPECT_EQ(TFileUtils::GetFileSize(Text(m_folders.Work())), 0);
}

TEST_F(FileUtils, EncodingFromTheByteOrderMark)
{
    struct TCase
    {
        // Serves as the file name too, so it has to differ from case to case.
        const char* name;
        std::string bytes;
        TCodePageNumber expected;
    };
    // The results are Windows code pages: 1200 for UTF-16 little endian, 1201 for big endian,
    // 65001 for UTF-8, and 0 without a complete mark, as with two of the three UTF-8 bytes. The
    // "a" stands in a literal of its own because a hex escape would take it as one more digit.
    const TCase cases[] = {
        {"utf16le", "\xFF\xFE", 1200},
        {"utf16be",
         "\xFE\xFF"
         "a",
         1201},
        {"utf8", "\xEF\xBB\xBFtext", 65001},
        {"empty", "", 0},
        {"no_mark", "text", 0},
        {"short_utf8", "\xEF\xBB", 0},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(TFileUtils::GetFileEncodingFromBom(Text(MakeFile(c.name, c.bytes))), c.expected);
    }
    // A missing file raises here, while GetFileSize answers 0 for it.
    EXPECT_THROW(TFileUtils::GetFileEncodingFromBom(Text(Work("missing"))), EFOpenError);
}

TEST_F(FileUtils, UsingFileNameReplacesWhatWindowsNamesCannotHold)
{
    struct TCase
    {
        const char16_t* name;
        const char16_t* expected;
    };
    // Each character is replaced by exactly one other, so the length stays: "\r\n" becomes two
    // blanks, and forbidden signs become wide ones of similar look. The slash is replaced as well,
    // so the function must be given a single name and not a path.
    const TCase cases[] = {
        {u"a\tb:c", u"a b\uFF1Ac"},
        {u"a\r\nb", u"a  b"},
        {u"*/<>?|", u"\uFF0A\uFF0F\uFF1C\uFF1E\uFF1F\uFF5C"},
        {u"C:\\mail\\\"x\"", u"C\uFF1A\uFFE5mail\uFFE5\u201Dx\u201D"},
        {u"a\x01"
         u"b\x1F",
         u"a b "},
        {u"注文 (1).eml", u"注文 (1).eml"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(TFileUtils::ToPath(c.name).string());
        EXPECT_EQ(TFileUtils::GetUsingFileName(c.name), c.expected);
    }
}

TEST_F(FileUtils, ExpandEnvKeepsWhatIsNotDefined)
{
    m_folders.Environment().Set("TOVREN_TEST_DIR", "/data/mail");
    // Keeps a variable inherited from the shell from changing the result.
    m_folders.Environment().Unset("TOVREN_TEST_NONE");
    struct TCase
    {
        const char16_t* path;
        const char16_t* expected;
    };
    // The percent form finds the variable without regard to case. Undefined names stay exactly as
    // written, with their signs, and so do a lone %, a doubled one, an unclosed ${ and a $ before
    // a digit.
    const TCase cases[] = {
        {u"%TOVREN_TEST_DIR%/in", u"/data/mail/in"},
        {u"%tovren_test_dir%/in", u"/data/mail/in"},
        {u"${TOVREN_TEST_DIR}/in", u"/data/mail/in"},
        {u"$TOVREN_TEST_DIR/in", u"/data/mail/in"},
        {u"%TOVREN_TEST_NONE%/in", u"%TOVREN_TEST_NONE%/in"},
        {u"${TOVREN_TEST_NONE}/$TOVREN_TEST_NONE", u"${TOVREN_TEST_NONE}/$TOVREN_TEST_NONE"},
        {u"100% sure %% $ ${ $1", u"100% sure %% $ ${ $1"},
        {u"", u""},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(TFileUtils::ToPath(c.path).string());
        EXPECT_EQ(TFileUtils::ExpandEnv(c.path), c.expected);
    }
}

TEST_F(FileUtils, SpecialFoldersAreTheXdgFolders)
{
    EXPECT_EQ(TFileUtils::GetSpecialFolderLocation(CSIDL_APPDATA), Text(m_folders.Config()));
    // There is no user-dirs.dirs yet, so documents and desktop both fall back to the home folder.
    // An id that is not served gives empty text.
    EXPECT_EQ(TFileUtils::GetSpecialFolderLocation(CSIDL_PERSONAL), Text(m_folders.Home()));
    EXPECT_EQ(TFileUtils::GetSpecialFolderLocation(CSIDL_DESKTOP), Text(m_folders.Home()));
    EXPECT_EQ(TFileUtils::GetSpecialFolderLocation(0x0026), u"");

    TXdgTestFolders::Write(m_folders.Config() / "user-dirs.dirs",
                           "# written by xdg-user-dirs-update\n"
                           "XDG_DESKTOP_DIR=\"$HOME/\\\"Desk\\\" top/\"\n"
                           "XDG_DOCUMENTS_DIR=\"/srv/docs\"\n"
                           "XDG_DOWNLOAD_DIR=\"$HOME/Downloads\"\n");
    // The file written after the first calls takes effect at once, so their answers were not kept.
    // $HOME is expanded, escaped quotes lose their backslash and the slash at the end is dropped.
    EXPECT_EQ(TFileUtils::GetSpecialFolderLocation(CSIDL_PERSONAL), u"/srv/docs");
    EXPECT_EQ(TFileUtils::GetSpecialFolderLocation(CSIDL_DESKTOP), Text(m_folders.Home() / "\"Desk\" top"));

    // A relative path is not valid for this variable and is treated as if it were unset: both give
    // .config in the home folder.
    m_folders.Environment().Set("XDG_CONFIG_HOME", "relative/config");
    EXPECT_EQ(TFileUtils::GetSpecialFolderLocation(CSIDL_APPDATA), Text(m_folders.Home() / ".config"));
    m_folders.Environment().Unset("XDG_CONFIG_HOME");
    EXPECT_EQ(TFileUtils::GetSpecialFolderLocation(CSIDL_APPDATA), Text(m_folders.Home() / ".config"));
}

TEST_F(FileUtils, LongPathNameIsThePathItself)
{
    // The path does not exist and still comes back unchanged, so the answer does not depend on the
    // disk.
    EXPECT_EQ(TFileUtils::GetLongPathName(u"/no/such/PROGRA~1"), u"/no/such/PROGRA~1");
}
} // namespace
