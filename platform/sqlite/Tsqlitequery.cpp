#include "platform/sqlite/Tsqlitequery.h"

#include <sqlite3.h>

void TSQLiteQuery::TFinalizer::operator()(sqlite3_stmt* stmt) const noexcept
{
    // the result repeats the last step's error, which was reported when it happened
    sqlite3_finalize(stmt);
}
