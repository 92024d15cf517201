#include "platform/sqlite/SQLiteError.h"

#include "base/Utf.h"

#include <sqlite3.h>

#include <string>

namespace TSQLiteError {
ESQLiteException Make(sqlite3* db, int code, std::u16string_view action)
{
    // the connection's message is more precise ("near ...: syntax error"), but only when it speaks of this code
    const bool connectionKnows = db != nullptr && (sqlite3_extended_errcode(db) & 0xFF) == (code & 0xFF);
    const char* detail = connectionKnows ? sqlite3_errmsg(db) : sqlite3_errstr(code);
    return ESQLiteException(std::u16string(action) + Utf8ToUtf16(detail), code);
}

void Raise(sqlite3* db, int code, std::u16string_view action)
{
    throw Make(db, code, action);
}

void Raise(sqlite3_stmt* stmt, int code, std::u16string_view action)
{
    throw Make(sqlite3_db_handle(stmt), code, action);
}
} // namespace TSQLiteError
