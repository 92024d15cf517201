#pragma once

#include "platform/sqlite/Tsqliteunitable.h"

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

class TSQLiteDatabase;

// The rows of one table of the order store in the order they were stored, taken group by group. The store
// writes all rows of a record in one transaction, in the order of their RowNumber, and deletes none, so the
// rows of one order (or cancellation) follow each other, and the groups come in the order of their records.
// One pass over each table thus serves a whole CSV file.
class TStoredRows
{
public:
    // sql: a query in rowid order; columns: the first one is the key of the groups, and all are read by their
    // position in this list
    TStoredRows(TSQLiteDatabase& db, std::u16string_view sql, std::initializer_list<std::u16string_view> columns);

    bool Eof() const { return m_rows.Eof(); }
    // whether the current row belongs to the group of key
    bool At(const std::u16string& key);
    std::u16string Text(std::size_t column) const;
    // The same into a string of the caller's, whose storage is reused.
    void Text(std::size_t column, std::u16string& out) const;
    std::int64_t Integer(std::size_t column) const;
    void Next();
    // Raises ESQLiteException when a row was left that belongs to no record read.
    void CheckAllTaken() const;

private:
    TSQLiteUniTable m_rows;
    std::vector<int> m_columns;
    std::u16string m_key;
    bool m_keyRead = false;
};
