/*
 * Checks a forward-only reader that hands out a table's rows in groups by order number. The
 * fixture fills a small table, and Names drains one group through At, Text and Next. Groups must
 * be asked for in the order they are stored, since a row passed is not returned to; CheckAllTaken
 * then tells whether rows were left over.
 */
#include "orderdb/StoredRows.h"

#include "platform/sqlite/Esqliteexception.h"
#include "platform/sqlite/Tsqlitedatabase.h"

#include "support/TestTempFolder.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {
class StoredRows : public ::testing::Test
{
protected:
    StoredRows()
        : m_db(m_folder / "rows.db")
    {
        m_db.ExecSQL(u"CREATE TABLE products (Number TEXT, RowNumber INTEGER, Name TEXT)");
        // B goes in before A, so storage order differs from the order of the numbers.
        for (const char* row : {"('B',0,'b0')", "('B',1,'b1')", "('A',0,'a0')"})
            m_db.ExecSQL(u"INSERT INTO products VALUES " + std::u16string(row, row + std::strlen(row)));
    }

    std::u16string Names(TStoredRows& rows, const std::u16string& number)
    {
        std::u16string names;
        for (; rows.At(number); rows.Next())
            names += rows.Text(2) + u";";
        return names;
    }

    TTestTempFolder m_folder;
    TSQLiteDatabase m_db;
};

TEST_F(StoredRows, TakesTheGroupsInStorageOrder)
{
    TStoredRows rows(m_db, u"SELECT * FROM products ORDER BY rowid", {u"Number", u"RowNumber", u"Name"});
    // Asking for C moves nothing: B's two rows are still there for the next call.
    EXPECT_EQ(Names(rows, u"C"), u""); // an order without rows
    EXPECT_EQ(Names(rows, u"B"), u"b0;b1;");
    EXPECT_EQ(Names(rows, u"A"), u"a0;");
    EXPECT_TRUE(rows.Eof());
    EXPECT_NO_THROW(rows.CheckAllTaken());
}

TEST_F(StoredRows, RowsOfNoRecordReadAreAFault)
{
    TStoredRows rows(m_db, u"SELECT * FROM products ORDER BY rowid", {u"Number", u"RowNumber", u"Name"});
    // The reader stands on B's first row, so A gets nothing and all three rows stay untaken.
    EXPECT_EQ(Names(rows, u"A"), u"");
    EXPECT_THROW(rows.CheckAllTaken(), ESQLiteException);
}

TEST_F(StoredRows, EmptyTableHasNoGroups)
{
    m_db.ExecSQL(u"DELETE FROM products");
    TStoredRows rows(m_db, u"SELECT * FROM products ORDER BY rowid", {u"Number", u"Name"});
    EXPECT_TRUE(rows.Eof());
    EXPECT_FALSE(rows.At(u"A"));
    EXPECT_NO_THROW(rows.CheckAllTaken());
}
} // namespace
