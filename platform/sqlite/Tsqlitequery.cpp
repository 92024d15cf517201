#include "platform/sqlite/Tsqlitequery.h"

#include <sqlite3.h>

void TSQLiteQuery::TFinalizer::operator()(sqlite3_stmt* stmt) const noexcept
{
    // the result repeats the last step's error, which was reported when it happened
    sqlite3_finalize(stmt);
}

TSQLiteQuery::TSQLiteQuery(sqlite3_stmt* stmt)
    : m_stmt(stmt)
    , m_texts(stmt != nullptr ? static_cast<std::size_t>(sqlite3_bind_parameter_count(stmt)) : 0)
{
}
