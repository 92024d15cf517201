/*
 * Opens a savepoint on construction and undoes it on destruction unless Release went through.
 */
#include "platform/sqlite/SQLiteSavepoint.h"

#include "platform/sqlite/Tsqlitedatabase.h"

TSQLiteSavepoint::TSQLiteSavepoint(TSQLiteDatabase& db)
    : m_db(db)
{
    m_db.RunSavepointStatement(TSQLiteDatabase::TSavepointStep::ssBegin);
}

TSQLiteSavepoint::~TSQLiteSavepoint()
{
    if (!m_released)
        m_db.UndoSavepoint();
}

void TSQLiteSavepoint::Release()
{
    m_db.RunSavepointStatement(TSQLiteDatabase::TSavepointStep::ssRelease);
    // Set last, so a release that raises still leads to the undo.
    m_released = true;
}
