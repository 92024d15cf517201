#pragma once

#include "platform/sqlite/Tsqlitequery.h"
#include "platform/sqlite/Tsqliteunitable.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

struct sqlite3;

enum class TSQLiteOpenMode
{
    omDefault,
    // synchronous=OFF and the journal in memory: for a file that nobody else opens and that is thrown away
    // after use, since a crash may leave it broken
    omPrivateTemporary,
    // only read, beside the connection that writes it
    omReader,
};

// A connection to one SQLite database file, opened by the constructor, closed by the destructor; move-only.
// Texts are UTF-16 here and UTF-8 in the database; a prepared statement keeps its bound texts itself. Every failure
// raises ESQLiteException with SQLite's result code. A connection is used by one thread at a time.
//
// Named parameters (AddParamText, AddParamInt) are kept for the next statement run from a text (ExecSQL with
// a text, GetUniTable) and cleared after it, whether it succeeds or not. That statement must use every one of
// them, and each of its parameters must have been set. Prepared statements (PrepareSQL) take positional
// parameters through BindSQL instead.
class TSQLiteDatabase
{
public:
    // An empty or missing file becomes an empty database; a file that is no database is refused.
    explicit TSQLiteDatabase(const std::filesystem::path& file, TSQLiteOpenMode mode = TSQLiteOpenMode::omDefault);
    TSQLiteDatabase(TSQLiteDatabase&&) noexcept = default;
    TSQLiteDatabase& operator=(TSQLiteDatabase&&) noexcept = default;

    // Runs one statement with the named parameters.
    void ExecSQL(std::u16string_view sql);
    // Runs the prepared statement once, then resets it so that it can be bound and run again; the bound
    // values stay until they are bound anew.
    void ExecSQL(TSQLiteQuery& query);

    TSQLiteQuery PrepareSQL(std::u16string_view sql);
    // index counts from 1
    void BindSQL(TSQLiteQuery& query, int index, std::int64_t value);
    void BindSQL(TSQLiteQuery& query, int index, std::u16string_view value);
    // A text in UTF-8 that SQLite reads in place: it must stay as it is until the statement has run.
    void BindSQLUtf8(TSQLiteQuery& query, int index, std::string_view value);
    void ReleaseSQL(TSQLiteQuery& query) noexcept;

    // Runs one query with the named parameters.
    TSQLiteUniTable GetUniTable(std::u16string_view sql);
    // The rows of a prepared statement with its bound values; the statement stays the caller's and is
    // ready to be bound and run again once the cursor ends. The cursor must end before the statement is
    // released, and a statement has one cursor at a time.
    TSQLiteUniTable GetUniTable(TSQLiteQuery& query);

    // the rowid of the row that the last INSERT of this connection made
    std::int64_t LastInsertRowId() const;
    // false also when SQLite has rolled the transaction back after a failure
    bool InTransaction() const;

    // name as written in the SQL, with its ':'; setting a name again replaces its value
    void AddParamText(std::u16string_view name, std::u16string_view value);
    void AddParamInt(std::u16string_view name, std::int64_t value);
    void ParamsClear() noexcept;

private:
    friend class TSQLiteTransaction;

    struct TCloser
    {
        void operator()(sqlite3* db) const noexcept;
    };
    struct TParam
    {
        std::string name; // UTF-8
        std::variant<std::int64_t, std::string> value;
    };

    sqlite3* Handle() const;
    TSQLiteQuery Prepare(std::u16string_view sql);
    TSQLiteQuery PrepareWithParams(std::u16string_view sql);
    void AddParam(std::u16string_view name, std::variant<std::int64_t, std::string> value);
    // for the transaction guard: plain statements that leave the named parameters alone
    void ExecPlain(const char* sql);
    void RollbackIfActive() noexcept;

    std::unique_ptr<sqlite3, TCloser> m_db;
    std::vector<TParam> m_params;
};
