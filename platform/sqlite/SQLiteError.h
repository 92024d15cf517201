#pragma once

#include "platform/sqlite/Esqliteexception.h"

#include <string_view>

struct sqlite3;

// Turns SQLite's result codes into ESQLiteException at once; used by the files of this folder only.
namespace TSQLiteError {
// action followed by SQLite's text for the code (the connection's own message where it has one)
ESQLiteException Make(sqlite3* db, int code, std::u16string_view action);
// raises Make(...) when code is not SQLITE_OK
void Check(sqlite3* db, int code, std::u16string_view action);
} // namespace TSQLiteError
