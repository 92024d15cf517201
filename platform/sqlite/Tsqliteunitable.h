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
    TSQLiteUniTable(TSQLiteUniTable&& other) noexcept;
    TSQLiteUniTable& operator=(TSQLiteUniTable&& other) noexcept;
    ~TSQLiteUniTable();

    bool Eof() const noexcept { return m_stmt == nullptr; }
    // moves to the next row; does nothing at the end
    void Next();

    int FieldCount() const noexcept { return static_cast<int>(m_columns.size()); }
    // the index of the column of that name, compared without regard to ASCII case as SQL does
    int FieldIndex(std::u16string_view name) const;
    // NULL gives the empty text
    std::u16string FieldAsString(int index) const;
    // The same into a string of the caller's, whose storage is reused.
    void FieldAsString(int index, std::u16string& out) const;
    // The text as SQLite holds it, UTF-8; good until the cursor moves.
    std::string_view FieldAsUtf8(int index) const;
    // NULL gives 0; a text is read as SQLite converts it
    std::int64_t FieldAsInteger(int index) const;

private:
    friend class TSQLiteDatabase;

    explicit TSQLiteUniTable(TSQLiteQuery query);
    // over a prepared statement of the caller's, which is reset for its next run when the cursor ends
    explicit TSQLiteUniTable(sqlite3_stmt* borrowed);
    void Start();
    void Step();
    void Finish() noexcept;
    void CheckField(int index) const;

    TSQLiteQuery m_query; // the statement when the cursor owns it
    sqlite3_stmt* m_stmt = nullptr; // the statement being read, owned or borrowed; none at the end
    std::vector<std::string> m_columns; // UTF-8, as SQLite names them
};
