#pragma once

class TSQLiteDatabase;

// Makes the statements of its scope one unit inside the transaction that is open: they stay when Release
// is reached and are undone by the destructor otherwise, while the rest of the transaction stays. The
// destructor never throws. The statements of the savepoint are prepared once per connection.
class TSQLiteSavepoint
{
public:
    explicit TSQLiteSavepoint(TSQLiteDatabase& db);
    ~TSQLiteSavepoint();
    TSQLiteSavepoint(const TSQLiteSavepoint&) = delete;
    TSQLiteSavepoint& operator=(const TSQLiteSavepoint&) = delete;

    void Release();

private:
    TSQLiteDatabase& m_db;
    bool m_released = false;
};
