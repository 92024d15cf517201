/*
 * Ties BEGIN and COMMIT to a scope, with the rollback as the default way out.
 */
#include "platform/sqlite/SQLiteTransaction.h"

#include "platform/sqlite/Tsqlitedatabase.h"

TSQLiteTransaction::TSQLiteTransaction(TSQLiteDatabase& db)
    : m_db(db)
{
    m_db.ExecPlain("BEGIN");
}

TSQLiteTransaction::~TSQLiteTransaction()
{
    if (!m_committed)
        m_db.RollbackIfActive();
}

void TSQLiteTransaction::Commit()
{
    m_db.ExecPlain("COMMIT");
    // Skipped when COMMIT raises, so the destructor still tries the rollback.
    m_committed = true;
}
