#pragma once

class TSQLiteDatabase;

// Makes the statements of its scope one transaction: begun by the constructor, committed by Commit, rolled
// back by the destructor when Commit was not reached. The destructor never throws. Named parameters that are
// waiting for the next statement are left alone.
class TSQLiteTransaction
{
public:
    explicit TSQLiteTransaction(TSQLiteDatabase& db);
    ~TSQLiteTransaction();
    TSQLiteTransaction(const TSQLiteTransaction&) = delete;
    TSQLiteTransaction& operator=(const TSQLiteTransaction&) = delete;

    void Commit();

private:
    TSQLiteDatabase& m_db;
    bool m_committed = false;
};
