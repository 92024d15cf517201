/*
 * Walks the rows of a statement that the cursor either owns through m_query or borrows from the
 * caller. Construction reads the column names and steps to the first row; Next steps on until Step
 * meets the end or an error and calls Finish. From then on m_stmt is null, which is what Eof
 * tests, while the column names remain usable.
 */
#include "platform/sqlite/Tsqliteunitable.h"

#include "platform/sqlite/SQLiteError.h"

#include "base/Utf.h"

#include <sqlite3.h>

#include <algorithm>
#include <utility>

namespace {
// Only A to Z are folded, so "ID" equals "Id"; bytes of non-ASCII characters must match exactly.
bool SameAsciiName(std::string_view a, std::string_view b)
{
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    return std::ranges::equal(a, b, [&](char x, char y) { return lower(x) == lower(y); });
}
} // namespace

// m_query is declared before m_stmt, so it already holds the statement when m_stmt is read from
// it.
TSQLiteUniTable::TSQLiteUniTable(TSQLiteQuery query)
    : m_query(std::move(query))
    , m_stmt(m_query.m_stmt.get())
{
    Start();
}

TSQLiteUniTable::TSQLiteUniTable(sqlite3_stmt* borrowed)
    : m_stmt(borrowed)
{
    Start();
}

// Clearing the source's m_stmt puts it at its end, so its destructor does not reset a borrowed
// statement that this cursor now reads.
TSQLiteUniTable::TSQLiteUniTable(TSQLiteUniTable&& other) noexcept
    : m_query(std::move(other.m_query))
    , m_stmt(std::exchange(other.m_stmt, nullptr))
    , m_columns(std::move(other.m_columns))
{
}

TSQLiteUniTable& TSQLiteUniTable::operator=(TSQLiteUniTable&& other) noexcept
{
    if (this != &other) {
        Finish();
        m_query = std::move(other.m_query);
        m_stmt = std::exchange(other.m_stmt, nullptr);
        m_columns = std::move(other.m_columns);
    }
    return *this;
}

TSQLiteUniTable::~TSQLiteUniTable()
{
    Finish();
}

// A borrowed statement is reset for its owner; an owned one is finalised by emptying m_query.
// Calling it again does nothing more.
void TSQLiteUniTable::Finish() noexcept
{
    if (m_stmt != nullptr && !m_query.IsPrepared())
        sqlite3_reset(m_stmt);
    m_stmt = nullptr;
    m_query = TSQLiteQuery(); // the statement is not needed any more
}

void TSQLiteUniTable::Start()
{
    sqlite3_stmt* stmt = m_stmt;
    const int count = sqlite3_column_count(stmt);
    m_columns.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        const char* name = sqlite3_column_name(stmt, i);
        m_columns.emplace_back(name != nullptr ? name : "");
    }
    Step();
}

void TSQLiteUniTable::Next()
{
    if (!Eof())
        Step();
}

void TSQLiteUniTable::Step()
{
    sqlite3_stmt* stmt = m_stmt;
    const int rc = sqlite3_step(stmt);
    if (rc == SQLITE_ROW)
        return;
    if (rc == SQLITE_DONE) {
        Finish();
        return;
    }
    // the message first: finalising may replace it
    ESQLiteException error = TSQLiteError::Make(sqlite3_db_handle(stmt), rc, u"検索結果を読めません。");
    Finish();
    throw error;
}

// When several columns share a name, the first one wins.
int TSQLiteUniTable::FieldIndex(std::u16string_view name) const
{
    const std::string wanted = Utf16ToUtf8(name);
    for (std::size_t i = 0; i < m_columns.size(); ++i) {
        if (SameAsciiName(m_columns[i], wanted))
            return static_cast<int>(i);
    }
    throw ESQLiteException(u"フィールド " + std::u16string(name) + u" がありません。", SQLITE_ERROR);
}

void TSQLiteUniTable::CheckField(int index) const
{
    if (Eof())
        throw ESQLiteException(u"検索結果の行がありません。", SQLITE_MISUSE);
    if (index < 0 || index >= FieldCount())
        throw ESQLiteException(u"フィールド番号 " + Utf8ToUtf16(std::to_string(index)) + u" は範囲外です。",
                               SQLITE_RANGE);
}

std::u16string TSQLiteUniTable::FieldAsString(int index) const
{
    std::u16string text;
    FieldAsString(index, text);
    return text;
}

void TSQLiteUniTable::FieldAsString(int index, std::u16string& out) const
{
    AssignUtf16(out, FieldAsUtf8(index));
}

std::string_view TSQLiteUniTable::FieldAsUtf8(int index) const
{
    CheckField(index);
    // The text must be fetched before its length, since fetching may convert the value: an integer
    // 42 becomes "42", and the length is then 2.
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(m_stmt, index));
    if (text == nullptr)
        return {};
    return std::string_view(text, static_cast<std::size_t>(sqlite3_column_bytes(m_stmt, index)));
}

std::int64_t TSQLiteUniTable::FieldAsInteger(int index) const
{
    CheckField(index);
    return sqlite3_column_int64(m_stmt, index);
}
