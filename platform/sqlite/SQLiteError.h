#pragma once

#include "platform/sqlite/Esqliteexception.h"

#include <string_view>

struct sqlite3;
struct sqlite3_stmt;

// Turns SQLite's result codes into ESQLiteException at once; used by the files of this folder only.
namespace TSQLiteError {
// action followed by SQLite's text for the code (the connection's own message where it has one)
ESQLiteException Make(sqlite3* db, int code, std::u16string_view action);
[[noreturn]] void Raise(sqlite3* db, int code, std::u16string_view action);
// raises Make(...) when code is not SQLITE_OK (0); called for every bound value, so the test stays inline
inline void Check(sqlite3* db, int code, std::u16string_view action)
{
    if (code != 0) [[unlikely]]
        Raise(db, code, action);
}
// the same for a statement's call, which asks for the statement's connection only when there is a failure
[[noreturn]] void Raise(sqlite3_stmt* stmt, int code, std::u16string_view action);
inline void Check(sqlite3_stmt* stmt, int code, std::u16string_view action)
{
    if (code != 0) [[unlikely]]
        Raise(stmt, code, action);
}
} // namespace TSQLiteError
