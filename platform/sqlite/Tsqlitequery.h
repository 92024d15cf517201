#pragma once

#include <memory>
#include <string>
#include <vector>

struct sqlite3_stmt;

// A prepared statement (TSQLiteDatabase::PrepareSQL). Move-only; finalised by TSQLiteDatabase::ReleaseSQL, or
// at the latest when it is destroyed.
class TSQLiteQuery
{
public:
    TSQLiteQuery() = default;

    bool IsPrepared() const noexcept { return m_stmt != nullptr; }

private:
    friend class TSQLiteDatabase;
    friend class TSQLiteUniTable;

    struct TFinalizer
    {
        void operator()(sqlite3_stmt* stmt) const noexcept;
    };

    explicit TSQLiteQuery(sqlite3_stmt* stmt);

    std::unique_ptr<sqlite3_stmt, TFinalizer> m_stmt;
    // The bound texts in UTF-8, one per parameter, which SQLite reads in place; sized once, so that a text
    // never moves while it is bound.
    std::vector<std::string> m_texts;
};
