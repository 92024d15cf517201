/*
 * Checks how rows become CSV text and how that text reaches a file. Rows pass from RowToText
 * through Write into a staged copy beside the target, which takes the target's place on Commit or
 * Close. The tests therefore look at the target's bytes and also count the folder's entries, to
 * see that no staged copy or lock file stays behind. Open must succeed before Write can, and it
 * decides whether the file counts as new, which governs the header row.
 */
#include "orderdb/Tcsv.h"
#include "orderdb/Tcsvsavefile.h"

#include "TestFiles.h"
#include "support/FullFileSystem.h"
#include "support/ReadOnlyFile.h"
#include "support/TestTempFolder.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <unistd.h>

namespace {
using TCsvUtility::TCellQuotation;

// Counts hidden entries too, so a staged copy, whose name starts with a dot, shows up in the
// number.
std::size_t EntriesIn(const std::filesystem::path& folder)
{
    return static_cast<std::size_t>(
        std::distance(std::filesystem::directory_iterator(folder), std::filesystem::directory_iterator()));
}

TEST(CsvRowToText, CleansAndQuotesCells)
{
    struct TCase
    {
        const char* name;
        TStringDynArray cells;
        std::u16string linefeed;
        TCellQuotation quotation;
        std::u16string expected;
    };
    // The NUL case passes its length, as the literal would otherwise end at the first NUL. Under
    // cqDefault a lone empty cell becomes a pair of quotes, while empty cells among others stay
    // bare; cqBlank quotes just the cells with content, so there a lone empty cell gives an empty
    // line. The full-width blank does not cause quoting, the ASCII blank does. cqNone leaves a
    // comma inside a cell indistinguishable from a separator.
    const TCase cases[] = {
        {"breaks_become_lf", {u"one\r\ntwo\rthree"}, u"\n", TCsvUtility::cqDefault, u"\"one\ntwo\nthree\""},
        {"breaks_become_crlf", {u"one\r\ntwo\rthree"}, u"\r\n", TCsvUtility::cqDefault, u"\"one\r\ntwo\r\nthree\""},
        {"nul_removed", {std::u16string(u"a\0b\0", 4)}, u"\n", TCsvUtility::cqDefault, u"ab"},
        {"quote_doubled", {u"say \"hi\""}, u"\n", TCsvUtility::cqDefault, u"\"say \"\"hi\"\"\""},
        {"blank_quoted", {u"a b", u"x"}, u"\n", TCsvUtility::cqDefault, u"\"a b\",x"},
        {"thousands_comma_quoted", {u"1,980"}, u"\n", TCsvUtility::cqDefault, u"\"1,980\""},
        {"tab_quoted", {u"a\tb"}, u"\n", TCsvUtility::cqDefault, u"\"a\tb\""},
        {"japanese_plain", {u"注文番号", u"全角　空白"}, u"\n", TCsvUtility::cqDefault, u"注文番号,全角　空白"},
        {"one_empty_cell", {u""}, u"\n", TCsvUtility::cqDefault, u"\"\""},
        {"empty_cells_inside", {u"a", u"", u"b", u""}, u"\n", TCsvUtility::cqDefault, u"a,,b,"},
        {"no_cells", {}, u"\n", TCsvUtility::cqDefault, u""},
        {"all", {u"a", u"", u"q\""}, u"\n", TCsvUtility::cqAll, u"\"a\",\"\",\"q\"\"\""},
        {"all_one_empty", {u""}, u"\n", TCsvUtility::cqAll, u"\"\""},
        {"blank", {u"a", u"", u"b"}, u"\n", TCsvUtility::cqBlank, u"\"a\",,\"b\""},
        {"blank_one_empty", {u""}, u"\n", TCsvUtility::cqBlank, u""},
        {"none", {u"a b", u"c,d"}, u"\n", TCsvUtility::cqNone, u"a b,c,d"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(TCsvUtility::RowToText(c.cells, c.linefeed, c.quotation), c.expected);
    }
}

TEST(CsvRowToText, CsvToTextEndsEveryRow)
{
    // The linefeed argument concerns breaks inside cells; the rows end in CR LF although it is a
    // bare LF here.
    EXPECT_EQ(TCsvUtility::CsvToText({{u"a", u"b c"}, {u""}}, u"\n"), u"a,\"b c\"\r\n\"\"\r\n");
    EXPECT_EQ(TCsvUtility::CsvToText({}, u"\n"), u"");
}

class CsvSaveFile : public ::testing::Test
{
protected:
    std::u16string File(const char* name = "out.csv") const { return PathText(m_folder / name); }
    std::string Bytes(const char* name = "out.csv") const { return ReadBytes(m_folder / name); }

    TTestTempFolder m_folder;
};

TEST_F(CsvSaveFile, OpensByModeAndExistingContent)
{
    struct TCase
    {
        const char* name;
        const char* existing; // nullptr: no file
        bool isNew;
        TCodePageNumber codePage;
        bool expectNew;
        std::string expected;
    };
    // A missing file gets a byte order mark under UTF-8, but an existing empty one does not,
    // though both count as new. A file holding just the mark is new as well and gets no second
    // one. An unended last line is completed before the new row: "old" gains CR LF, "old\r" gains
    // only the LF, and "old\n" is left as it is.
    const TCase cases[] = {
        {"overwrite_utf8", "old\r\n", true, 65001, true, kUtf8Bom + "a\r\n"},
        {"overwrite_ansi", "old\r\n", true, 0, true, "a\r\n"},
        {"append_missing_utf8", nullptr, false, 65001, true, kUtf8Bom + "a\r\n"},
        {"append_empty_file", "", false, 65001, true, "a\r\n"},
        {"append_after_rows", "old\r\n", false, 65001, false, "old\r\na\r\n"},
        {"append_after_lf", "old\n", false, 0, false, "old\na\r\n"},
        {"append_after_unended_line", "old", false, 65001, false, "old\r\na\r\n"},
        {"append_after_lone_cr", "old\r", false, 0, false, "old\r\na\r\n"},
        {"append_to_bom_only", "\xEF\xBB\xBF", false, 65001, true, kUtf8Bom + "a\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one folder, so a case without a file has to remove what the case before
        // it wrote.
        if (c.existing != nullptr)
            WriteBytes(m_folder / "out.csv", c.existing);
        else
            std::filesystem::remove(m_folder / "out.csv");
        TCsvSaveFile file(File(), u"\n", c.codePage, TCsvUtility::cqDefault);
        ASSERT_TRUE(file.Open(c.isNew));
        EXPECT_EQ(file.IsNewFile(), c.expectNew);
        EXPECT_TRUE(file.Write(TStringDynArray{u"a"}));
        // Close alone puts the rows in place here; no Commit is needed after a successful Write.
        file.Close();
        EXPECT_EQ(Bytes(), c.expected);
    }
}

TEST_F(CsvSaveFile, WritesTheCodePage)
{
    const TStringDynArray row{u"注文", u"①㈱"};
    {
        TCsvSaveFile ansi(File("ansi.csv"), u"\n", 0, TCsvUtility::cqDefault);
        ASSERT_TRUE(ansi.Open(true));
        EXPECT_TRUE(ansi.Write(row));
        EXPECT_TRUE(ansi.Commit());
    }
    {
        TCsvSaveFile utf8(File("utf8.csv"), u"\n", 65001, TCsvUtility::cqDefault);
        ASSERT_TRUE(utf8.Open(true));
        EXPECT_TRUE(utf8.Write(row));
        EXPECT_TRUE(utf8.Commit());
    }
    // Code page 0 gives the two-byte codes of Windows code page 932, including its extensions ①
    // (87 40) and ㈱ (87 8A), and no byte order mark.
    EXPECT_EQ(Bytes("ansi.csv"), "\x92\x8D\x95\xB6,\x87\x40\x87\x8A\r\n");
    EXPECT_EQ(Bytes("utf8.csv"), kUtf8Bom + "注文,①㈱\r\n");
}

TEST_F(CsvSaveFile, ReportsWhatCannotBeOpened)
{
    WriteBytes(m_folder / "kept.csv", "kept\r\n");
    // No converter exists for this code page. Open has to find that out before it touches the
    // file, or overwriting would lose the old rows.
    TCsvSaveFile unknownCodePage(File("kept.csv"), u"\n", 12345, TCsvUtility::cqDefault);
    EXPECT_FALSE(unknownCodePage.Open(true));
    EXPECT_FALSE(unknownCodePage.Open(false));
    EXPECT_EQ(Bytes("kept.csv"), "kept\r\n");

    TCsvSaveFile missingFolder(PathText(m_folder / "no" / "out.csv"), u"\n", 0, TCsvUtility::cqDefault);
    EXPECT_FALSE(missingFolder.Open(false));
    // Write on a file that was not opened reports false instead of throwing.
    EXPECT_FALSE(missingFolder.Write(TStringDynArray{u"a"}));

    std::filesystem::create_directory(m_folder / "folder.csv");
    TCsvSaveFile folder(File("folder.csv"), u"\n", 0, TCsvUtility::cqDefault);
    EXPECT_FALSE(folder.Open(false));
    EXPECT_FALSE(folder.Open(true));
}

TEST_F(CsvSaveFile, FileItMayNotWriteIsKept)
{
    WriteBytes(m_folder / "kept.csv", "kept\r\n");
    const TReadOnlyFile readOnly(m_folder / "kept.csv");
    // Permission bits do not stop root, so without the mount Open would succeed and the checks
    // below would fail for no fault of the class.
    if (!readOnly.IsReadOnly())
        GTEST_SKIP() << "root cannot mount here, so no file is read-only for it";
    TCsvSaveFile file(File("kept.csv"), u"\n", 65001, TCsvUtility::cqDefault);
    EXPECT_FALSE(file.Open(false));
    EXPECT_NE(file.LastError(), 0);
    // Replacing a file by renaming needs write permission on the folder only, so overwriting must
    // be refused by looking at the file itself.
    EXPECT_FALSE(file.Open(true));
    EXPECT_EQ(Bytes("kept.csv"), "kept\r\n");
    EXPECT_EQ(EntriesIn(m_folder.Path()), 1u);
}

// Covers both modes and both code pages, because appending first copies the old rows while
// overwriting starts with an empty copy.
TEST(CsvSaveFileOnAFullDisk, LeavesTheOldFileByteForByteAndGivesTheReason)
{
    struct TCase
    {
        const char* name;
        bool isNew;
        TCodePageNumber codePage;
    };
    const TCase cases[] = {
        {"overwrite_ansi", true, 0},
        {"overwrite_utf8", true, 65001},
        {"append_ansi", false, 0},
        {"append_utf8", false, 65001},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TFullFileSystem disk;
        const std::filesystem::path path = disk.Folder() / "orders.csv";
        const std::string old = "\"1\",\"" + std::string(3000, 'o') + "\"\r\n";
        WriteBytes(path, old);
        // Filled only after the old file is written, which itself needs room.
        disk.Fill();
        TCsvSaveFile file(PathText(path), u"\n", c.codePage, TCsvUtility::cqDefault);
        // 5000 characters make a row larger than the 3008 bytes of the old file.
        const TStringDynArray row{u"2", std::u16string(5000, u'n')};
        // the rows go to the disk in large pieces: the failure shows at the latest when they must be there
        if (file.Open(c.isNew))
            file.Write(row);
        // Holds wherever the failure showed: in Open, in Write, or only in Commit.
        EXPECT_FALSE(file.Commit()) << "a row cut short never takes the file's place";
        EXPECT_EQ(file.LastError(), disk.ExpectedError());
        file.Close();
        EXPECT_EQ(ReadBytes(path), old);
        // Counted after Close, when the unfinished staged copy must be gone.
        EXPECT_EQ(EntriesIn(disk.Folder()), 1u);
    }
}

TEST_F(CsvSaveFile, NothingReachesTheFileBeforeCommit)
{
    WriteBytes(m_folder / "out.csv", "old\r\n");
    {
        // The scope ends without Commit or Close, so the destructor drops the row. This is how a
        // writer left by an exception keeps the old file intact.
        TCsvSaveFile dropped(File(), u"\n", 0, TCsvUtility::cqDefault);
        ASSERT_TRUE(dropped.Open(false));
        EXPECT_TRUE(dropped.Write(TStringDynArray{u"a"}));
        EXPECT_EQ(Bytes(), "old\r\n");
    }
    EXPECT_EQ(Bytes(), "old\r\n");
    EXPECT_EQ(EntriesIn(m_folder.Path()), 1u);
}

// Two writers of one file, also through a link to it: the second is refused until the first is done, so
// that neither copies the old file only to have its rows replaced by the other's.
TEST_F(CsvSaveFile, ASecondWriterOfTheFileIsRefusedUntilTheFirstIsDone)
{
    WriteBytes(m_folder / "out.csv", "old\r\n");
    // The link's target is relative to the link's own folder, so it points to the out.csv beside
    // it.
    std::filesystem::create_symlink("out.csv", m_folder / "link.csv");
    TCsvSaveFile first(File(), u"\n", 0, TCsvUtility::cqDefault);
    ASSERT_TRUE(first.Open(false));
    for (const char* name : {"out.csv", "link.csv"}) {
        SCOPED_TRACE(name);
        TCsvSaveFile second(File(name), u"\n", 0, TCsvUtility::cqDefault);
        EXPECT_FALSE(second.Open(false));
        // InUse tells this refusal from a system error, which is why LastError stays 0.
        EXPECT_TRUE(second.InUse());
        EXPECT_EQ(second.LastError(), 0);
        EXPECT_FALSE(second.Open(true));
        EXPECT_TRUE(second.InUse());
    }
    EXPECT_TRUE(first.Write(TStringDynArray{u"a"}));
    ASSERT_TRUE(first.Commit());
    TCsvSaveFile after(File("link.csv"), u"\n", 0, TCsvUtility::cqDefault);
    ASSERT_TRUE(after.Open(false));
    EXPECT_FALSE(after.InUse());
    EXPECT_TRUE(after.Write(TStringDynArray{u"b"}));
    ASSERT_TRUE(after.Commit());
    // The row written through link.csv ends up in out.csv: the link is followed to its target, not
    // replaced by a file of its own.
    EXPECT_EQ(Bytes(), "old\r\na\r\nb\r\n");
    EXPECT_EQ(EntriesIn(m_folder.Path()), 2u) << "no lock file is left";
}

TEST_F(CsvSaveFile, AnotherUsersLinkInASharedFolderIsRefused)
{
    const std::filesystem::path shared = m_folder / "shared";
    std::filesystem::create_directory(shared);
    WriteBytes(m_folder / "precious.txt", "precious");
    std::filesystem::create_symlink(m_folder / "precious.txt", shared / "order.csv");
    // lchown changes the link and not precious.txt behind it; -1 leaves the group as it is. The
    // link now belongs to a user other than the one running the test.
    if (::lchown((shared / "order.csv").c_str(), 65534, static_cast<gid_t>(-1)) != 0)
        GTEST_SKIP() << "a link cannot be given to another user without root";
    // Writable by everyone with the sticky bit set, as a shared temporary folder is: others may
    // place links there but not remove each other's files.
    std::filesystem::permissions(shared, std::filesystem::perms::all | std::filesystem::perms::sticky_bit);
    for (const bool isNew : {false, true}) {
        TCsvSaveFile file(PathText(shared / "order.csv"), u"\n", 0, TCsvUtility::cqDefault);
        EXPECT_FALSE(file.Open(isNew));
        // The reason is the same for appending and overwriting, and Commit after the refused Open
        // must not write either.
        EXPECT_EQ(file.LastError(), EACCES);
        EXPECT_FALSE(file.Commit());
    }
    EXPECT_EQ(ReadBytes(m_folder / "precious.txt"), "precious");
    EXPECT_EQ(EntriesIn(shared), 1u);
}

TEST_F(CsvSaveFile, StagedCopiesThatAKilledWriterLeftGo)
{
    WriteBytes(m_folder / "out.csv", "old\r\n");
    // A staged copy is named after its target: a dot, the file name, another dot and a suffix.
    // Open removes those of its own target; the next file has the same suffix but another target
    // and must stay.
    WriteBytes(m_folder / ".out.csv.q1W2e3", "old\r\ncustomer\r\n");
    WriteBytes(m_folder / ".other.csv.q1W2e3", "another file's");
    TCsvSaveFile file(File(), u"\n", 0, TCsvUtility::cqDefault);
    ASSERT_TRUE(file.Open(false));
    EXPECT_FALSE(std::filesystem::exists(m_folder / ".out.csv.q1W2e3"));
    EXPECT_TRUE(std::filesystem::exists(m_folder / ".other.csv.q1W2e3"));
    file.Close();
    // Open and Close without a Write leave the old content as it was.
    EXPECT_EQ(Bytes(), "old\r\n");
    EXPECT_EQ(EntriesIn(m_folder.Path()), 2u);
}

TEST_F(CsvSaveFile, WritesTheFirstOfSeveralRowsByTheHeaderRule)
{
    struct TCase
    {
        const char* name;
        bool existingRows;
        bool firstLineIsRowName;
        bool writeRowName;
        std::string expected;
    };
    // The first row is left out only if it is a header and either the file already has rows or no
    // header is wanted. With "old" in the file, the header case gives old, 1, 2; when the first
    // row is declared as data, head is written too.
    const std::vector<TStringDynArray> rows{{u"head"}, {u"1"}, {u"2"}};
    const TCase cases[] = {
        {"new_file_with_header", false, true, true, "head\r\n1\r\n2\r\n"},
        {"appended_skips_header", true, true, true, "old\r\n1\r\n2\r\n"},
        {"new_file_header_unwanted", false, true, false, "1\r\n2\r\n"},
        {"no_header_row", true, false, false, "old\r\nhead\r\n1\r\n2\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // An existing empty file counts as new, so this covers the new-file cases without removing
        // anything.
        WriteBytes(m_folder / "out.csv", c.existingRows ? "old\r\n" : "");
        TCsvSaveFile file(File(), u"\n", 0, TCsvUtility::cqDefault);
        ASSERT_TRUE(file.Open(false));
        EXPECT_TRUE(file.Write(rows, c.firstLineIsRowName, c.writeRowName));
        file.Close();
        EXPECT_EQ(Bytes(), c.expected);
    }
    EXPECT_TRUE(TCsvSaveFile::WriteFirstLine(false, false, false));
    EXPECT_FALSE(TCsvSaveFile::WriteFirstLine(true, true, false));
}

TEST_F(CsvSaveFile, SaveToFileWritesAnsiRows)
{
    TCsvUtility::SaveToFile(File(), {{u"名前", u"a b"}, {u"x"}}, u"\r\n", true);
    EXPECT_EQ(Bytes(), "\x96\xBC\x91\x4F,\"a b\"\r\nx\r\n");
    // Appending skips the first row, 名前, because the file already has rows, so only y is added.
    TCsvUtility::SaveToFile(File(), {{u"名前"}, {u"y"}}, u"\r\n", false);
    EXPECT_EQ(Bytes(), "\x96\xBC\x91\x4F,\"a b\"\r\nx\r\ny\r\n");
}

TEST_F(CsvSaveFile, BacksUpBesideTheFile)
{
    TCsvSaveFile file(File("orders.csv"), u"\n", 0, TCsvUtility::cqDefault);
    // Having no file to back up counts as success and creates no backup.
    EXPECT_TRUE(file.Backup()); // nothing to back up yet
    EXPECT_FALSE(std::filesystem::exists(m_folder / "orders.bak"));
    WriteBytes(m_folder / "orders.csv", "one\r\n");
    WriteBytes(m_folder / "orders.bak", "older\r\n");
    EXPECT_TRUE(file.Backup());
    // The earlier backup is replaced, so only the latest state is kept.
    EXPECT_EQ(Bytes("orders.bak"), "one\r\n");

    WriteBytes(m_folder / "plain", "two\r\n");
    TCsvSaveFile plain(File("plain"), u"\n", 0, TCsvUtility::cqDefault);
    EXPECT_TRUE(plain.Backup());
    // The extension .csv is exchanged for .bak; a name without one gets .bak added.
    EXPECT_EQ(Bytes("plain.bak"), "two\r\n");
}

TEST_F(CsvSaveFile, RowsReadBackAsWritten)
{
    // These cells hold what needs quoting: separators, quotes, a line break, a tab and outer
    // blanks, plus an empty cell at the end of a row.
    const std::vector<TStringDynArray> rows{
        {u"a,b", u"say \"hi\"", u"line\nbreak", u""},
        {u"注文", u"  blanks  ", u"tab\there", u","},
    };
    TCsvSaveFile file(File(), u"\n", 65001, TCsvUtility::cqDefault);
    ASSERT_TRUE(file.Open(true));
    EXPECT_TRUE(file.Write(rows, false, false));
    file.Close();
    TCsv csv;
    ASSERT_TRUE(csv.LoadFromFile(File()));
    // Equal cells also show that the byte order mark is not read as part of the first cell.
    EXPECT_EQ(csv.GetCells(), rows);
}
} // namespace
