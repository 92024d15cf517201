/*
 * Tests the file that keeps export rows on disk between writing and reading. Rows go in through
 * Append, reach the file at the latest with Flush, and are read back by independent readers that
 * each begin at the start. The file belongs to its object: it must not exist beforehand and is
 * gone once the object is destroyed. The failure tests make sure that a damaged file or a full
 * disk raises an exception and never passes for a shorter result.
 */
#include "orderdb/CsvRowFile.h"

#include "platform/sqlite/Esqliteexception.h"
#include "support/FullFileSystem.h"
#include "support/TestTempFolder.h"
#include "TestFiles.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {
namespace fs = std::filesystem;

// Holds its texts as strings of its own, so that rows can be collected and compared after the
// reader has moved on.
struct TOwnedRow
{
    std::int64_t kind;
    std::int64_t orderRowId;
    std::string head;
    std::string tail;
    std::string items;
    bool operator==(const TOwnedRow&) const = default;
};

TCsvRowFile::TRow View(const TOwnedRow& row)
{
    return {.kind = row.kind, .orderRowId = row.orderRowId, .head = row.head, .tail = row.tail, .items = row.items};
}

// Next returns false only at a proper end; a damaged file makes it throw, and the exception passes
// through to the test.
std::vector<TOwnedRow> ReadAll(const fs::path& path)
{
    std::vector<TOwnedRow> rows;
    TCsvRowFile::TReader reader(path);
    for (TCsvRowFile::TRow row; reader.Next(row);)
        rows.push_back(
            {row.kind, row.orderRowId, std::string(row.head), std::string(row.tail), std::string(row.items)});
    return rows;
}

class CsvRowFile : public ::testing::Test
{
protected:
    TTestTempFolder m_folder;
    fs::path Path() const { return m_folder.Path() / "run.db-csv"; }
};

TEST_F(CsvRowFile, GivesBackEveryRowInItsOrder)
{
    // Empty fields and a tail of five zero bytes show that a field is restored by its length, not
    // by a terminator.
    std::vector<TOwnedRow> rows = {
        {1, 1, "", "", ""},
        {2, 7, "\"注文\",\r\n", "", ""},
        // longer than what the file writes or reads at a time
        {1, 8, std::string(300 * 1024, 'h'), std::string(5, '\0'), std::string(700 * 1024, 'i')},
    };
    for (int i = 0; i < 3000; ++i)
        rows.push_back({1, 9 + i, "head" + std::to_string(i), std::string(i % 300, 't'), "items\r\n"});
    {
        // The inner block ends the life of the file object, which the check after it relies on:
        // the destructor has to remove the file.
        TCsvRowFile file(Path());
        for (const TOwnedRow& row : rows)
            file.Append(View(row));
        file.Flush();
        // every reader starts at the first row
        EXPECT_EQ(ReadAll(file.Path()), rows);
        EXPECT_EQ(ReadAll(file.Path()), rows);
        EXPECT_EQ(fs::status(Path()).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
    }
    EXPECT_FALSE(fs::exists(Path()));
}

TEST_F(CsvRowFile, NeverTakesOverAFileOrALinkThatIsThere)
{
    const fs::path other = m_folder.Path() / "other.txt";
    std::ofstream(other) << "keep";
    // The path is now a link to another file. Creating the row file has to fail without following
    // the link, or the text in other.txt would be lost.
    fs::create_symlink(other, Path());
    EXPECT_THROW(TCsvRowFile file(Path()), ESQLiteException);
    // Removes the link itself and not its target, so other.txt is still there to be copied to the
    // same path.
    fs::remove(Path());
    fs::copy_file(other, Path());
    EXPECT_THROW(TCsvRowFile file(Path()), ESQLiteException);
    EXPECT_EQ(ReadBytes(other), "keep");
}

TEST_F(CsvRowFile, AFileCutShortIsAFailureNotAnEnd)
{
    TCsvRowFile file(Path());
    file.Append({.kind = 1, .orderRowId = 1, .head = "a", .tail = "b", .items = "c"});
    file.Append({.kind = 1, .orderRowId = 2, .head = "second", .tail = "", .items = ""});
    file.Flush();
    // Three bytes less cut into the second row only, so the first one can still be read in full.
    fs::resize_file(Path(), fs::file_size(Path()) - 3);
    TCsvRowFile::TReader reader(Path());
    TCsvRowFile::TRow row;
    ASSERT_TRUE(reader.Next(row));
    EXPECT_EQ(row.head, "a");
    EXPECT_THROW(reader.Next(row), ESQLiteException);
}

// A row is taken whole or refused; the rows taken before a failed write go out with the next one.
TEST_F(CsvRowFile, AFullDiskRefusesRowsAndKeepsThoseItTook)
{
    TFullFileSystem disk;
    TCsvRowFile file(disk.Folder() / "run.db-csv");
    // The disk is filled only after the row file has been created, so that the failure falls on
    // the rows and not on the opening.
    disk.Fill();
    std::vector<TOwnedRow> taken;
    bool refused = false;
    // At 10 KiB a row the loop offers about 2 MB at most, so it ends even if the disk never
    // refuses.
    for (int i = 0; i < 200 && !refused; ++i) {
        const TOwnedRow row{1, i, std::string(10 * 1024, 'x'), std::to_string(i), ""};
        try {
            file.Append(View(row));
            // Reached only when Append has not thrown, which keeps the refused row out of the
            // expected list.
            taken.push_back(row);
        } catch (const ESQLiteException&) {
            refused = true;
        }
    }
    ASSERT_TRUE(refused) << "the disk never ran full";
    // Rows that were accepted but not yet written are still waiting, so the flush has to fail as
    // long as there is no space.
    EXPECT_THROW(file.Flush(), ESQLiteException);
    disk.Empty();
    const TOwnedRow last{2, 999, "last", "", ""};
    file.Append(View(last));
    file.Flush();
    taken.push_back(last);
    // The accepted rows come first and in order, then the last one; no part of the refused row may
    // stand between them.
    EXPECT_EQ(ReadAll(file.Path()), taken);
}
} // namespace
