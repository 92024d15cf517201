#pragma once

#include "platform/sqlite/Tsqlitequery.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The forward-only result of a query (TSQLiteDatabase::GetUniTable), standing on its first row when it has
// one. Move-only. Reading a field at the end, or a field that does not exist, raises ESQLiteException.
class TSQLiteUniTable
{
public:
    bool Eof() const noexcept { return !m_query.IsPrepared(); }
    // moves to the next row; does nothing at the end
    void Next();

    int FieldCount() const noexcept { return static_cast<int>(m_columns.size()); }
    // the index of the column of that name, compared without regard to ASCII case as SQL does
    int FieldIndex(std::u16string_view name) const;
    // NULL gives the empty text
    std::u16string FieldAsString(int index) const;
    // NULL gives 0; a text is read as SQLite converts it
    std::int64_t FieldAsInteger(int index) const;

private:
    friend class TSQLiteDatabase;

    explicit TSQLiteUniTable(TSQLiteQuery query);
    void Step();
    void CheckField(int index) const;

    TSQLiteQuery m_query;
    std::vector<std::string> m_columns; // UTF-8, as SQLite names them
};
