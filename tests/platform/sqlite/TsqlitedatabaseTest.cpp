/*
 * Checks the database wrapper: statements run directly or prepared, parameters given by name or by
 * position, texts, error codes, and opening and closing. Named parameters are collected on the
 * database object and used up by the next statement run from a text, while positional ones are
 * bound to a prepared query that can be run repeatedly. Most failures are checked through
 * FailureCode, which returns the SQLite code carried by the exception. The fixture's tests share
 * the layout of table t but each starts with an empty one; the SqliteOpen tests build their
 * databases themselves, because opening is what they examine.
 */
#include "SqliteTest.h"

#include "platform/sqlite/Esqliteexception.h"

#include "base/Utf.h"

#include <sqlite3.h>

#include <fstream>
#include <string>

namespace {
class SqliteDatabase : public SqliteTest
{
protected:
    void SetUp() override { m_db.ExecSQL(u"CREATE TABLE t (Number TEXT, Name TEXT, Price INTEGER, Note TEXT)"); }
};
} // namespace

TEST_F(SqliteDatabase, NamedParametersReachTheNextStatement)
{
    m_db.AddParamText(u":number", u"A-1");
    m_db.AddParamText(u":name", u"りんご");
    // More than 32 bits can hold, so a narrowing anywhere between binding and reading would show.
    m_db.AddParamInt(u":price", 9'000'000'000LL);
    m_db.ExecSQL(u"INSERT INTO t (Number, Name, Price) VALUES (:number, :name, :price)");

    // The INSERT has used up the parameters, so the same name has to be set again for the query.
    m_db.AddParamText(u":number", u"A-1");
    TSQLiteUniTable table = m_db.GetUniTable(u"SELECT Name, Price FROM t WHERE Number=:number");
    ASSERT_FALSE(table.Eof());
    EXPECT_EQ(table.FieldAsString(0), u"りんご");
    EXPECT_EQ(table.FieldAsInteger(1), 9'000'000'000LL);
}

TEST_F(SqliteDatabase, NamedParametersAreClearedAfterEachStatement)
{
    m_db.AddParamText(u":number", u"A-1");
    m_db.ExecSQL(u"INSERT INTO t (Number) VALUES (:number)");
    // not set again: the earlier value must not be used a second time
    EXPECT_EQ(FailureCode([&] { m_db.ExecSQL(u"INSERT INTO t (Number) VALUES (:number)"); }), SQLITE_RANGE);

    // This statement fails because its table is missing, which sets up the check that a failure
    // clears the waiting value as well.
    m_db.AddParamText(u":number", u"A-2");
    EXPECT_EQ(FailureCode([&] { m_db.ExecSQL(u"INSERT INTO nowhere (Number) VALUES (:number)"); }), SQLITE_ERROR);
    // a failed statement clears them too
    EXPECT_EQ(FailureCode([&] { m_db.GetUniTable(u"SELECT * FROM t WHERE Number=:number"); }), SQLITE_RANGE);

    m_db.AddParamText(u":number", u"A-3");
    // Discards the waiting value without running a statement.
    m_db.ParamsClear();
    EXPECT_EQ(FailureCode([&] { m_db.ExecSQL(u"INSERT INTO t (Number) VALUES (:number)"); }), SQLITE_RANGE);
    // Of all the attempts above, just the first insert with A-1 has stored a row.
    EXPECT_EQ(Count(u"SELECT COUNT(*) FROM t"), 1);
}

TEST_F(SqliteDatabase, NamedParameterSetTwiceKeepsTheLastValue)
{
    m_db.AddParamText(u":number", u"first");
    // Replaces the waiting value instead of adding a second one of the same name.
    m_db.AddParamText(u":number", u"second");
    m_db.ExecSQL(u"INSERT INTO t (Number) VALUES (:number)");
    EXPECT_EQ(Text(u"SELECT Number FROM t"), u"second");
}

TEST_F(SqliteDatabase, NamedParameterThatTheStatementLacksIsRefused)
{
    m_db.AddParamText(u":number", u"A-1");
    // Every waiting name must occur in the statement. A misspelt one raises an error that quotes
    // it, and the count of 0 below shows that the insert did not run.
    m_db.AddParamText(u":numbr", u"typo");
    std::u16string message;
    EXPECT_EQ(FailureCode([&] { m_db.ExecSQL(u"INSERT INTO t (Number) VALUES (:number)"); }, &message), SQLITE_RANGE);
    EXPECT_NE(message.find(u":numbr"), std::u16string::npos);
    EXPECT_EQ(Count(u"SELECT COUNT(*) FROM t"), 0);
}

TEST_F(SqliteDatabase, PreparedStatementIsBoundAndRunAgainForEveryRow)
{
    // Prepared once and run three times; ExecSQL has to leave the query ready for new bindings, as
    // SQLite refuses to bind to a statement that has not been reset.
    TSQLiteQuery query = m_db.PrepareSQL(u"INSERT INTO t (Number, Name, Price) VALUES (?,?,?)");
    for (int row = 0; row < 3; ++row) {
        // a text that is gone before the statement runs: SQLite keeps its own copy
        m_db.BindSQL(query, 1, std::u16string(u"N") + char16_t(u'0' + row));
        m_db.BindSQL(query, 2, std::u16string(u"品名"));
        m_db.BindSQL(query, 3, row * 100);
        m_db.ExecSQL(query);
    }
    m_db.ReleaseSQL(query);
    // ReleaseSQL changes the caller's object, so the query itself can tell that it is no longer
    // usable.
    EXPECT_FALSE(query.IsPrepared());

    TSQLiteUniTable table = m_db.GetUniTable(u"SELECT Number, Price FROM t ORDER BY Number");
    // The rows come back as N0, N1 and N2 with the prices 0, 100 and 200.
    for (int row = 0; row < 3; ++row) {
        ASSERT_FALSE(table.Eof());
        EXPECT_EQ(table.FieldAsString(0), std::u16string(u"N") + char16_t(u'0' + row));
        EXPECT_EQ(table.FieldAsInteger(1), row * 100);
        table.Next();
    }
    EXPECT_TRUE(table.Eof());
}

TEST_F(SqliteDatabase, PositionalParameterOutsideTheStatementIsRefused)
{
    TSQLiteQuery query = m_db.PrepareSQL(u"INSERT INTO t (Number) VALUES (?)");
    EXPECT_EQ(FailureCode([&] { m_db.BindSQL(query, 2, u"x"); }), SQLITE_RANGE);
    // Positions count from 1 as in SQLite, so 0 is as wrong as 2 for a statement with a single
    // question mark.
    EXPECT_EQ(FailureCode([&] { m_db.BindSQL(query, 0, 1); }), SQLITE_RANGE);
}

TEST_F(SqliteDatabase, ReleasedStatementIsRefused)
{
    TSQLiteQuery query = m_db.PrepareSQL(u"INSERT INTO t (Number) VALUES (?)");
    m_db.ReleaseSQL(query);
    m_db.ReleaseSQL(query); // twice is harmless
    // A released query reports misuse and not a range error: there is no statement left whose
    // positions could be checked.
    EXPECT_EQ(FailureCode([&] { m_db.BindSQL(query, 1, u"x"); }), SQLITE_MISUSE);
    EXPECT_EQ(FailureCode([&] { m_db.ExecSQL(query); }), SQLITE_MISUSE);
}

TEST_F(SqliteDatabase, FailedRunLeavesThePreparedStatementUsable)
{
    // The CHECK makes a statement that prepares well but fails while running, depending on the
    // bound value.
    m_db.ExecSQL(u"CREATE TABLE checked (Price INTEGER CHECK (Price >= 0))");
    TSQLiteQuery query = m_db.PrepareSQL(u"INSERT INTO checked (Price) VALUES (?)");
    m_db.BindSQL(query, 1, -1);
    EXPECT_EQ(FailureCode([&] { m_db.ExecSQL(query); }), SQLITE_CONSTRAINT);
    // Binding again works just because the failed run was reset; otherwise SQLite would refuse the
    // new value.
    m_db.BindSQL(query, 1, 5);
    m_db.ExecSQL(query);
    EXPECT_EQ(Count(u"SELECT Price FROM checked"), 5);
}

TEST_F(SqliteDatabase, TextsRoundTripAsUtf8)
{
    struct TTextCase
    {
        const char* name;
        std::u16string text;
    };
    // The inner_nul text passes its length 3, since the plain constructor would stop after the a.
    // The astral characters lie above U+FFFF and take two UTF-16 units and four UTF-8 bytes each.
    const TTextCase cases[] = {
        {"empty", u""},
        {"kanji_and_kana", u"東京都千代田区　ｶﾀｶﾅ"},
        {"nec_extensions", u"①㈱№"},
        {"astral", u"\U00020B9F\U0001F600"},
        {"inner_nul", std::u16string(u"a\0b", 3)},
        {"quotes_and_breaks", u"it's \"x\"\r\n;--"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        m_db.ExecSQL(u"DELETE FROM t");
        // The same text is stored twice, by position in row p and by name in row n, so both ways
        // of binding are covered.
        TSQLiteQuery query = m_db.PrepareSQL(u"INSERT INTO t (Number, Name) VALUES ('p', ?)");
        m_db.BindSQL(query, 1, c.text);
        m_db.ExecSQL(query);
        m_db.ReleaseSQL(query);
        m_db.AddParamText(u":name", c.text);
        m_db.ExecSQL(u"INSERT INTO t (Number, Name) VALUES ('n', :name)");

        // The cast makes length count bytes. For a text it would count characters and stop at the
        // first NUL, giving 1 instead of 3 for inner_nul.
        TSQLiteUniTable table = m_db.GetUniTable(u"SELECT Name, typeof(Name), length(CAST(Name AS BLOB)) FROM t");
        // The query needs no ORDER BY, as both rows must hold the same text.
        for (int row = 0; row < 2; ++row) {
            ASSERT_FALSE(table.Eof());
            EXPECT_EQ(table.FieldAsString(0), c.text);
            // stored as a text, never as NULL, and as UTF-8
            EXPECT_EQ(table.FieldAsString(1), u"text");
            EXPECT_EQ(table.FieldAsInteger(2), static_cast<std::int64_t>(Utf16ToUtf8(c.text).size()));
            table.Next();
        }
    }
}

TEST_F(SqliteDatabase, IntegerBoundToTextColumnIsStoredAsItsDecimalText)
{
    TSQLiteQuery query = m_db.PrepareSQL(u"INSERT INTO t (Number, Note) VALUES ('x', ?)");
    // The column's TEXT affinity turns the integer into the text -1200 on storing; reading it with
    // FieldAsInteger turns it back.
    m_db.BindSQL(query, 1, -1200);
    m_db.ExecSQL(query);
    TSQLiteUniTable table = m_db.GetUniTable(u"SELECT Note, typeof(Note) FROM t");
    EXPECT_EQ(table.FieldAsString(0), u"-1200");
    EXPECT_EQ(table.FieldAsString(1), u"text");
    EXPECT_EQ(table.FieldAsInteger(0), -1200);
}

TEST_F(SqliteDatabase, BadSqlKeepsTheCodeAndSQLitesText)
{
    std::u16string message;
    EXPECT_EQ(FailureCode([&] { m_db.ExecSQL(u"SELEC 1"); }, &message), SQLITE_ERROR);
    // Searching backwards from position 0 can match just at the start, so this checks how the
    // message begins; SQLite's own text follows somewhere after it.
    EXPECT_EQ(message.rfind(u"SQL の準備に失敗しました。", 0), 0u);
    EXPECT_NE(message.find(u"syntax error"), std::u16string::npos);

    EXPECT_EQ(FailureCode([&] { m_db.PrepareSQL(u"INSERT INTO nowhere VALUES (?)"); }, &message), SQLITE_ERROR);
    EXPECT_NE(message.find(u"no such table: nowhere"), std::u16string::npos);
    EXPECT_EQ(FailureCode([&] { m_db.GetUniTable(u"SELECT missing FROM t"); }), SQLITE_ERROR);
}

TEST_F(SqliteDatabase, OnlyOneStatementRunsFromOneText)
{
    // The count of 0 below shows that not even the first INSERT ran, so the rest of the text has
    // to be examined before the statement is executed.
    EXPECT_EQ(FailureCode([&] { m_db.ExecSQL(u"INSERT INTO t (Number) VALUES ('1'); DROP TABLE t"); }), SQLITE_MISUSE);
    // Blanks compile to no statement at all, which is refused rather than ignored.
    EXPECT_EQ(FailureCode([&] { m_db.ExecSQL(u"   "); }), SQLITE_MISUSE);
    EXPECT_EQ(Count(u"SELECT COUNT(*) FROM t"), 0);
    // a trailing semicolon or comment is no second statement
    m_db.ExecSQL(u"INSERT INTO t (Number) VALUES ('1'); -- done");
    EXPECT_EQ(Count(u"SELECT COUNT(*) FROM t"), 1);
}

TEST(SqliteOpen, FileThatCannotBeOpenedKeepsTheCode)
{
    TTestTempFolder folder;
    std::u16string message;
    // SQLite creates a missing file but not a missing folder, so the open itself fails.
    const int code = FailureCode([&] { TSQLiteDatabase db(folder / "missing-folder" / "x.db"); }, &message);
    EXPECT_EQ(code, SQLITE_CANTOPEN);
    EXPECT_EQ(message.rfind(u"データベース ", 0), 0u);
    EXPECT_NE(message.find(u"missing-folder"), std::u16string::npos);
}

TEST(SqliteOpen, FileThatIsNoDatabaseIsRefusedAtOnce)
{
    TTestTempFolder folder;
    // The temporary stream is closed at the end of this statement, so the whole text is on disk
    // before the database is opened.
    std::ofstream(folder / "mail.db") << "From someone Mon Jan  1 00:00:00 2024\nSubject: not a database\n\n"
                                      << std::string(2000, 'x');
    for (const TSQLiteOpenMode mode : {TSQLiteOpenMode::omDefault, TSQLiteOpenMode::omPrivateTemporary}) {
        SCOPED_TRACE(static_cast<int>(mode));
        // SQLite reads the header of a file on first access and not on opening, so the constructor
        // has to touch the content to refuse it this early.
        EXPECT_EQ(FailureCode([&] { TSQLiteDatabase db(folder / "mail.db", mode); }), SQLITE_NOTADB);
    }
}

TEST(SqliteOpen, EmptyFileIsAnEmptyDatabase)
{
    TTestTempFolder folder;
    // Creates a file of zero bytes, which SQLite takes as a new database without tables.
    std::ofstream(folder / "empty.db").flush();
    TSQLiteDatabase db(folder / "empty.db");
    EXPECT_EQ(db.GetUniTable(u"SELECT COUNT(*) FROM sqlite_master").FieldAsInteger(0), 0);
}

TEST(SqliteOpen, PrivateTemporaryModeSkipsSyncingAndKeepsTheJournalInMemory)
{
    TTestTempFolder folder;
    {
        TSQLiteDatabase db(folder / "run.db", TSQLiteOpenMode::omPrivateTemporary);
        // 0 means OFF: SQLite does not wait for the disk.
        EXPECT_EQ(db.GetUniTable(u"PRAGMA synchronous").FieldAsInteger(0), 0);
        EXPECT_EQ(db.GetUniTable(u"PRAGMA journal_mode").FieldAsString(0), u"memory");
        db.ExecSQL(u"CREATE TABLE t (x TEXT)");
        db.ExecSQL(u"INSERT INTO t VALUES ('kept')");
        // With the journal in memory no journal file appears beside the database, while the rows
        // themselves still reach run.db, as the second connection shows.
        EXPECT_FALSE(std::filesystem::exists(folder / "run.db-journal"));
    }
    TSQLiteDatabase again(folder / "run.db");
    EXPECT_EQ(again.GetUniTable(u"SELECT x FROM t").FieldAsString(0), u"kept");
    EXPECT_EQ(again.GetUniTable(u"PRAGMA synchronous").FieldAsInteger(0), 2); // FULL: the mode is not stored
}

TEST(SqliteOpen, ClosingWithAStatementStillHeldIsSafe)
{
    TTestTempFolder folder;
    // Declared outside the block so that the statement outlives the database object that prepared
    // it.
    TSQLiteQuery query;
    {
        TSQLiteDatabase db(folder / "run.db");
        db.ExecSQL(u"CREATE TABLE t (x TEXT)");
        query = db.PrepareSQL(u"INSERT INTO t VALUES (?)");
    }
    query = TSQLiteQuery(); // finalising now closes the connection
    EXPECT_TRUE(std::filesystem::remove(folder / "run.db"));
}

TEST(SqliteOpen, MovedDatabaseKeepsItsConnectionAndParameters)
{
    TTestTempFolder folder;
    TSQLiteDatabase first(folder / "run.db");
    first.ExecSQL(u"CREATE TABLE t (x TEXT)");
    // Set before the move and used after it, so the waiting parameters have to travel along with
    // the connection.
    first.AddParamText(u":x", u"moved");
    TSQLiteDatabase second = std::move(first);
    second.ExecSQL(u"INSERT INTO t VALUES (:x)");
    EXPECT_EQ(second.GetUniTable(u"SELECT x FROM t").FieldAsString(0), u"moved");
    // The source of a move has no connection left and must raise an exception instead of handing
    // SQLite a null handle.
    EXPECT_EQ(FailureCode([&] { first.ExecSQL(u"SELECT 1"); }), SQLITE_MISUSE); // NOLINT(bugprone-use-after-move)
}
