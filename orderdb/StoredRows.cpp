/*
 * Walks a query's result once from front to back and hands out the rows that belong to a given
 * key. A caller asks At, reads values by position and calls Next until At says no; CheckAllTaken
 * finally raises if a row is left.
 */
#include "orderdb/StoredRows.h"

#include "platform/sqlite/Esqliteexception.h"
#include "platform/sqlite/Tsqlitedatabase.h"

namespace {
constexpr int kSqliteCorrupt = 11; // SQLITE_CORRUPT
} // namespace

TStoredRows::TStoredRows(TSQLiteDatabase& db, std::u16string_view sql,
                         std::initializer_list<std::u16string_view> columns)
    : m_rows(db.GetUniTable(sql))
{
    // Without a current row no field is looked up, and m_columns stays empty.
    if (m_rows.Eof())
        return;
    for (const auto column : columns)
        m_columns.push_back(m_rows.FieldIndex(column));
}

bool TStoredRows::At(const std::u16string& key)
{
    if (m_rows.Eof())
        return false;
    // Read once per row, however many keys it is compared with; Next makes it stale.
    if (!m_keyRead) {
        Text(0, m_key);
        m_keyRead = true;
    }
    return m_key == key;
}

std::u16string TStoredRows::Text(std::size_t column) const
{
    return m_rows.FieldAsString(m_columns.at(column));
}

void TStoredRows::Text(std::size_t column, std::u16string& out) const
{
    m_rows.FieldAsString(m_columns.at(column), out);
}

std::int64_t TStoredRows::Integer(std::size_t column) const
{
    return m_rows.FieldAsInteger(m_columns.at(column));
}

void TStoredRows::Next()
{
    m_rows.Next();
    m_keyRead = false;
}

void TStoredRows::CheckAllTaken() const
{
    if (!m_rows.Eof())
        throw ESQLiteException(u"注文データベースの行の並びが壊れています。", kSqliteCorrupt);
}
