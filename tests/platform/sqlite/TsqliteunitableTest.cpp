/*
 * Checks the forward cursor over query results. A cursor stands on its first row as soon as
 * GetUniTable returns; callers test Eof, read fields by index and step with Next. It can come from
 * an SQL text or from a prepared query, and in the second case it resets that query when it goes
 * away, so the query can be bound and run again. The fixture fills a small product table that
 * includes a row of NULLs.
 */
#include "SqliteTest.h"

#include "base/Utf.h"

#include <string>

namespace {
class SqliteUniTable : public SqliteTest
{
protected:
    void SetUp() override
    {
        m_db.ExecSQL(u"CREATE TABLE products (Number TEXT, RowNumber INTEGER, Name TEXT, Price INTEGER)");
        // Row 1 of A goes in before row 0, so the tests that expect 0 first depend on their ORDER
        // BY.
        m_db.ExecSQL(u"INSERT INTO products VALUES ('A', 1, '林檎', 300), ('A', 0, NULL, NULL), ('B', 0, 'x', 1)");
    }
};
} // namespace

TEST_F(SqliteUniTable, WalksTheRowsForwardToTheEnd)
{
    m_db.AddParamText(u":number", u"A");
    TSQLiteUniTable table = m_db.GetUniTable(u"SELECT * FROM products WHERE Number=:number ORDER BY RowNumber");
    // The index stays the same for the whole result, so one lookup serves every row.
    const int row = table.FieldIndex(u"RowNumber");
    ASSERT_FALSE(table.Eof());
    EXPECT_EQ(table.FieldAsInteger(row), 0);
    table.Next();
    ASSERT_FALSE(table.Eof());
    EXPECT_EQ(table.FieldAsInteger(row), 1);
    EXPECT_EQ(table.FieldAsString(table.FieldIndex(u"Name")), u"林檎");
    table.Next();
    EXPECT_TRUE(table.Eof());
    table.Next(); // stays at the end instead of running the query again
    EXPECT_TRUE(table.Eof());
}

TEST_F(SqliteUniTable, EmptyResultIsAtItsEndAtOnce)
{
    m_db.AddParamText(u":number", u"none");
    TSQLiteUniTable table = m_db.GetUniTable(u"SELECT * FROM products WHERE Number=:number");
    EXPECT_TRUE(table.Eof());
    // The columns belong to the statement and are known even when no row was found.
    EXPECT_EQ(table.FieldCount(), 4);
    // The index 0 would be valid, but there is no current row, so this is misuse and not a range
    // error.
    EXPECT_EQ(FailureCode([&] { table.FieldAsString(0); }), SQLITE_MISUSE);
}

TEST_F(SqliteUniTable, FindsFieldsByNameWithoutRegardToCase)
{
    TSQLiteUniTable table = m_db.GetUniTable(u"SELECT COUNT(*) AS cnt, max(Price) AS Top FROM products");
    EXPECT_EQ(table.FieldIndex(u"cnt"), 0);
    EXPECT_EQ(table.FieldIndex(u"CNT"), 0);
    EXPECT_EQ(table.FieldIndex(u"top"), 1);
    EXPECT_EQ(table.FieldAsInteger(table.FieldIndex(u"cnt")), 3);
    std::u16string message;
    // An unknown name raises an error that quotes it, rather than returning an index that might be
    // used by mistake.
    EXPECT_EQ(FailureCode([&] { table.FieldIndex(u"count"); }, &message), SQLITE_ERROR);
    EXPECT_NE(message.find(u"count"), std::u16string::npos);
}

TEST_F(SqliteUniTable, NullReadsAsEmptyTextAndZero)
{
    TSQLiteUniTable table = m_db.GetUniTable(u"SELECT Name, Price FROM products WHERE Name IS NULL");
    ASSERT_FALSE(table.Eof());
    // Callers cannot tell a NULL from an empty text or a zero by these two methods.
    EXPECT_EQ(table.FieldAsString(0), u"");
    EXPECT_EQ(table.FieldAsInteger(1), 0);
}

TEST_F(SqliteUniTable, FieldOutsideTheRowIsRefused)
{
    TSQLiteUniTable table = m_db.GetUniTable(u"SELECT Name FROM products");
    EXPECT_EQ(FailureCode([&] { table.FieldAsString(1); }), SQLITE_RANGE);
    // With one column just index 0 is valid, and negative values are checked as well.
    EXPECT_EQ(FailureCode([&] { table.FieldAsInteger(-1); }), SQLITE_RANGE);
}

TEST_F(SqliteUniTable, InnerQueriesRunWhileAnOuterCursorIsOpen)
{
    std::u16string seen;
    TSQLiteUniTable orders = m_db.GetUniTable(u"SELECT DISTINCT Number FROM products ORDER BY Number");
    for (; !orders.Eof(); orders.Next()) {
        const std::u16string number = orders.FieldAsString(0);
        // Waiting parameters go to the next statement run, here the inner one; the outer cursor is
        // already running and is not affected.
        m_db.AddParamText(u":number", number);
        TSQLiteUniTable products = m_db.GetUniTable(u"SELECT COUNT(*) FROM products WHERE Number=:number");
        // Product A has two rows and B has one, which gives A=2;B=1; in the order of the outer
        // query.
        seen += number + u"=" + Utf8ToUtf16(std::to_string(products.FieldAsInteger(0))) + u";";
    }
    EXPECT_EQ(seen, u"A=2;B=1;");
}

TEST_F(SqliteUniTable, RowNumberGivenAsTextMatchesTheIntegerColumn)
{
    // the product choices are looked up with the row number as a decimal text
    m_db.AddParamText(u":number", u"A");
    // SQLite applies the column's INTEGER affinity to the bound text before comparing, so the text
    // 1 matches the number 1.
    m_db.AddParamText(u":row", u"1");
    TSQLiteUniTable table = m_db.GetUniTable(u"SELECT Name FROM products WHERE Number=:number AND RowNumber=:row");
    ASSERT_FALSE(table.Eof());
    EXPECT_EQ(table.FieldAsString(0), u"林檎");
}

TEST_F(SqliteUniTable, MovedFromCursorIsAtItsEnd)
{
    TSQLiteUniTable table = m_db.GetUniTable(u"SELECT Name FROM products");
    TSQLiteUniTable moved = std::move(table);
    EXPECT_FALSE(moved.Eof());
    // The row now belongs to moved; the old object acts as a finished cursor, so a loop testing
    // Eof would end at once.
    EXPECT_TRUE(table.Eof()); // NOLINT(bugprone-use-after-move)
    EXPECT_EQ(FailureCode([&] { table.FieldAsString(0); }), SQLITE_MISUSE);
}

TEST_F(SqliteUniTable, PreparedStatementGivesItsRowsAgainForEachBinding)
{
    TSQLiteQuery query = m_db.PrepareSQL(u"SELECT COUNT(*) AS cnt FROM products WHERE Number=:number");
    const auto count = [&](std::u16string_view number) {
        // A named parameter also has a position, and :number is the first one in this statement.
        m_db.BindSQL(query, 1, number);
        // Destroyed when the lambda returns, which resets the query in time for the next BindSQL.
        TSQLiteUniTable table = m_db.GetUniTable(query);
        return table.FieldAsInteger(table.FieldIndex(u"cnt"));
    };
    EXPECT_EQ(count(u"A"), 2);
    EXPECT_EQ(count(u"B"), 1);
    EXPECT_EQ(count(u"none"), 0);
    // The cursors borrowed the statement without releasing it.
    EXPECT_TRUE(query.IsPrepared());
}

TEST_F(SqliteUniTable, CursorLeftBeforeItsEndResetsTheStatementForItsNextRun)
{
    TSQLiteQuery query = m_db.PrepareSQL(u"SELECT RowNumber FROM products WHERE Number=? ORDER BY RowNumber");
    m_db.BindSQL(query, 1, u"A");
    {
        TSQLiteUniTable table = m_db.GetUniTable(query);
        EXPECT_EQ(table.FieldAsInteger(0), 0);
        // The duty to reset the query must pass to moved, which is still on the first of two rows
        // when the block ends.
        TSQLiteUniTable moved = std::move(table);
        EXPECT_TRUE(table.Eof());
        EXPECT_FALSE(moved.Eof());
    }
    {
        // Run without binding again: a reset keeps the value A, and the rows start over from
        // RowNumber 0 instead of going on with 1.
        TSQLiteUniTable again = m_db.GetUniTable(query);
        EXPECT_EQ(again.FieldAsInteger(0), 0);
        again.Next();
        EXPECT_EQ(again.FieldAsInteger(0), 1);
    }
    m_db.ReleaseSQL(query);
    EXPECT_THROW(m_db.GetUniTable(query), ESQLiteException);
}
