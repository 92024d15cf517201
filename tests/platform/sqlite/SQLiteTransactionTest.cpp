/*
 * Checks a guard that opens a transaction when constructed and rolls it back when destroyed
 * without Commit. The tests run statements on the same database inside the guard's scope, leave
 * that scope normally or by an exception, and then count the rows of a one-column table.
 */
#include "SqliteTest.h"

#include "platform/sqlite/SQLiteTransaction.h"

#include <optional>

namespace {
class SqliteTransaction : public SqliteTest
{
protected:
    void SetUp() override { m_db.ExecSQL(u"CREATE TABLE t (x TEXT)"); }
    std::int64_t Rows() { return Count(u"SELECT COUNT(*) FROM t"); }
};
} // namespace

TEST_F(SqliteTransaction, CommittedRowsStay)
{
    {
        TSQLiteTransaction transaction(m_db);
        m_db.ExecSQL(u"INSERT INTO t VALUES ('a')");
        transaction.Commit();
    }
    EXPECT_EQ(Rows(), 1);
}

TEST_F(SqliteTransaction, RowsWithoutCommitAreRolledBack)
{
    {
        TSQLiteTransaction transaction(m_db);
        m_db.ExecSQL(u"INSERT INTO t VALUES ('a')");
        // The connection sees its own uncommitted row, so the drop from 1 to 0 is the work of the
        // rollback.
        EXPECT_EQ(Rows(), 1);
    }
    EXPECT_EQ(Rows(), 0);
}

TEST_F(SqliteTransaction, FailurePartWayLeavesNothingOfTheRecord)
{
    const auto storeRecord = [&] {
        TSQLiteTransaction transaction(m_db);
        TSQLiteQuery insert = m_db.PrepareSQL(u"INSERT INTO t VALUES (?)");
        m_db.BindSQL(insert, 1, u"order");
        m_db.ExecSQL(insert);
        // The table does not exist, so the exception leaves before Commit; insert is destroyed
        // before the guard, which was declared earlier.
        m_db.ExecSQL(u"INSERT INTO missing VALUES ('product')");
        transaction.Commit();
    };
    EXPECT_EQ(FailureCode(storeRecord), SQLITE_ERROR);
    EXPECT_EQ(Rows(), 0);
    // and the connection takes the next record
    {
        TSQLiteTransaction transaction(m_db);
        m_db.ExecSQL(u"INSERT INTO t VALUES ('next')");
        transaction.Commit();
    }
    EXPECT_EQ(Rows(), 1);
}

TEST_F(SqliteTransaction, RollbackWhileACursorIsStillOpenDoesNotThrow)
{
    m_db.ExecSQL(u"INSERT INTO t VALUES ('a'), ('b')");
    // Declared outside the block so that the cursor outlives the guard and is still open during
    // the rollback.
    std::optional<TSQLiteUniTable> open;
    {
        TSQLiteTransaction transaction(m_db);
        m_db.ExecSQL(u"INSERT INTO t VALUES ('c')");
        open = m_db.GetUniTable(u"SELECT x FROM t");
    }
    open.reset();
    EXPECT_EQ(Rows(), 2);
}

TEST_F(SqliteTransaction, LeavesWaitingNamedParametersAlone)
{
    m_db.AddParamText(u":x", u"kept");
    TSQLiteTransaction transaction(m_db);
    // Opening the guard must not use up or clear :x, which was set before it.
    m_db.ExecSQL(u"INSERT INTO t VALUES (:x)");
    transaction.Commit();
    EXPECT_EQ(Text(u"SELECT x FROM t"), u"kept");
}

TEST_F(SqliteTransaction, SecondGuardInsideTheFirstIsRefused)
{
    TSQLiteTransaction outer(m_db);
    // SQLite has no nested BEGIN. The failed inner guard must not roll back the outer transaction,
    // whose commit still works below.
    EXPECT_EQ(FailureCode([&] { TSQLiteTransaction inner(m_db); }), SQLITE_ERROR);
    m_db.ExecSQL(u"INSERT INTO t VALUES ('a')");
    outer.Commit();
    EXPECT_EQ(Rows(), 1);
}
