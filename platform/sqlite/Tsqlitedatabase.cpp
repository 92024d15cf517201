/*
 * Opens an SQLite connection and runs UTF-16 SQL on it, raising ESQLiteException on failure except
 * in RollbackIfActive. SQL takes one of two paths. ExecSQL and GetUniTable with a text go through
 * PrepareWithParams, which uses up the parameters gathered by AddParam and binds them by name.
 * PrepareSQL instead hands out a query whose values BindSQL sets by position, before ExecSQL or
 * GetUniTable runs it. Both paths compile in Prepare, which accepts exactly one statement.
 */
#include "platform/sqlite/Tsqlitedatabase.h"

#include "platform/sqlite/SQLiteError.h"

#include "base/Utf.h"

#include <sqlite3.h>

#include <algorithm>
#include <cassert>
#include <utility>

namespace {
// a constant, so that binding a value does not measure the text first
constexpr std::u16string_view kBindFailed = u"SQL のパラメータを設定できません。";

// Steps to the end and discards any rows, so a statement that returns rows still does all its
// work.
void RunStatement(sqlite3_stmt* stmt)
{
    int rc = SQLITE_ROW;
    while (rc == SQLITE_ROW)
        rc = sqlite3_step(stmt);
    if (rc != SQLITE_DONE) {
        // Built before the reset, which may change the error state of the connection.
        ESQLiteException error = TSQLiteError::Make(sqlite3_db_handle(stmt), rc, u"SQL の実行に失敗しました。");
        sqlite3_reset(stmt);
        throw error;
    }
    sqlite3_reset(stmt);
}

// ReleaseSQL and a default-constructed query both leave a null statement; it is refused here
// before it reaches SQLite.
sqlite3_stmt* RequirePrepared(sqlite3_stmt* stmt)
{
    if (stmt == nullptr)
        throw ESQLiteException(u"SQL は準備されていないか、解放されています。", SQLITE_MISUSE);
    return stmt;
}
} // namespace

TSQLiteDatabase::TSQLiteDatabase(const std::filesystem::path& file, TSQLiteOpenMode mode)
{
    // Before SQLite is first used in the process: no statistics of its allocations, which would take a
    // lock around every one of them; nothing here asks for them.
    static const int configured = sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0);
    (void)configured;
    sqlite3* db = nullptr;
    // a connection is used by one thread at a time, so SQLite need not lock it on every call
    const int access
        = mode == TSQLiteOpenMode::omReader ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE;
    // A reader lacks SQLITE_OPEN_CREATE, so a missing file is an error for it, while the other
    // modes create the file.
    const int rc = sqlite3_open_v2(file.c_str(), &db, access | SQLITE_OPEN_NOMUTEX, nullptr);
    m_db.reset(db); // also on failure: the handle then only carries the message
    TSQLiteError::Check(db, rc, u"データベース " + Utf8ToUtf16(file.string()) + u" を開けません。");
    if (mode == TSQLiteOpenMode::omPrivateTemporary) {
        // Neither setting is stored in the file, so both are made on each opening.
        ExecPlain("PRAGMA synchronous=OFF");
        ExecPlain("PRAGMA journal_mode=MEMORY");
    }
    // opening reads nothing yet; reading the schema refuses a file that is no database now, not later
    ExecPlain("SELECT count(*) FROM sqlite_master");
}

void TSQLiteDatabase::TCloser::operator()(sqlite3* db) const noexcept
{
    // closes at once, or as soon as the last statement still held is finalised
    [[maybe_unused]] const int rc = sqlite3_close_v2(db);
    assert(rc == SQLITE_OK);
}

// A moved-from database holds no connection; this raises SQLITE_MISUSE instead of passing null on
// to SQLite.
sqlite3* TSQLiteDatabase::Handle() const
{
    if (!m_db)
        throw ESQLiteException(u"データベースが開かれていません。", SQLITE_MISUSE);
    return m_db.get();
}

// Compiles the SQL and then examines what follows its first statement. With "SELECT 1; " the tail
// is one blank, which compiles to no statement and is accepted; with "SELECT 1; SELECT 2" the tail
// yields a second statement and the call throws.
TSQLiteQuery TSQLiteDatabase::Prepare(std::u16string_view sql)
{
    sqlite3* db = Handle();
    const std::string text = Utf16ToUtf8(sql);
    const char* end = text.data() + text.size();
    const char* tail = nullptr;
    sqlite3_stmt* stmt = nullptr;
    TSQLiteError::Check(db, sqlite3_prepare_v2(db, text.data(), static_cast<int>(text.size()), &stmt, &tail),
                        u"SQL の準備に失敗しました。");
    // Takes ownership at once, so that the throws below finalise the statement.
    TSQLiteQuery query(stmt);
    // Blank text or a lone comment compiles without an error but gives no statement.
    if (stmt == nullptr)
        throw ESQLiteException(u"SQL の準備に失敗しました。SQL が空です。", SQLITE_MISUSE);
    // SQLite would pass over whatever follows the first statement without a word
    if (tail != nullptr && tail < end) {
        sqlite3_stmt* next = nullptr;
        TSQLiteError::Check(db, sqlite3_prepare_v2(db, tail, static_cast<int>(end - tail), &next, nullptr),
                            u"SQL の準備に失敗しました。");
        if (next != nullptr) {
            // Nothing owns this second statement, so it has to be finalised before the throw.
            sqlite3_finalize(next);
            throw ESQLiteException(u"SQL の準備に失敗しました。文は一度に一つしか実行できません。", SQLITE_MISUSE);
        }
    }
    return query;
}

// Matches both ways: each parameter of the SQL needs a value, and each value needs a parameter.
// With :id and :name set but only :id in the SQL, used ends as {true, false} and :name is
// reported.
TSQLiteQuery TSQLiteDatabase::PrepareWithParams(std::u16string_view sql)
{
    std::vector<TParam> params = std::move(m_params); // cleared for the next statement, whatever happens here
    m_params.clear();
    TSQLiteQuery query = Prepare(sql);
    sqlite3_stmt* stmt = query.m_stmt.get();
    std::vector<bool> used(params.size(), false);
    const int count = sqlite3_bind_parameter_count(stmt);
    // SQLite numbers parameters from 1, and a name that occurs twice in the SQL has a single
    // index.
    for (int index = 1; index <= count; ++index) {
        const char* name = sqlite3_bind_parameter_name(stmt, index);
        const auto found
            = std::ranges::find_if(params, [&](const TParam& param) { return name != nullptr && param.name == name; });
        // A bare ? has no name, so it can never match and is reported as "?".
        if (found == params.end()) {
            const std::u16string shown = name != nullptr ? Utf8ToUtf16(name) : u"?";
            throw ESQLiteException(u"パラメータ " + shown + u" が設定されていません。", SQLITE_RANGE);
        }
        used[static_cast<std::size_t>(found - params.begin())] = true;
        int rc = SQLITE_OK;
        if (const auto* number = std::get_if<std::int64_t>(&found->value))
            rc = sqlite3_bind_int64(stmt, index, *number);
        else {
            const std::string& text = std::get<std::string>(found->value);
            // SQLITE_TRANSIENT makes SQLite copy the text, because params is destroyed on return
            // while the statement lives on.
            rc = sqlite3_bind_text64(stmt, index, text.data(), text.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
        }
        TSQLiteError::Check(m_db.get(), rc, kBindFailed);
    }
    for (std::size_t i = 0; i < params.size(); ++i) {
        if (!used[i])
            throw ESQLiteException(u"パラメータ " + Utf8ToUtf16(params[i].name) + u" は SQL にありません。",
                                   SQLITE_RANGE);
    }
    return query;
}

void TSQLiteDatabase::ExecSQL(std::u16string_view sql)
{
    TSQLiteQuery query = PrepareWithParams(sql);
    RunStatement(query.m_stmt.get());
}

void TSQLiteDatabase::ExecSQL(TSQLiteQuery& query)
{
    RunStatement(RequirePrepared(query.m_stmt.get()));
}

// Leaves the named parameters alone; they wait for the next statement run from a text.
TSQLiteQuery TSQLiteDatabase::PrepareSQL(std::u16string_view sql)
{
    return Prepare(sql);
}

void TSQLiteDatabase::BindSQL(TSQLiteQuery& query, int index, std::int64_t value)
{
    sqlite3_stmt* stmt = RequirePrepared(query.m_stmt.get());
    TSQLiteError::Check(stmt, sqlite3_bind_int64(stmt, index, value), kBindFailed);
}

// Converts into the slot that belongs to the parameter: index 1 uses m_texts[0]. With two
// parameters, index 0 or 3 touches no slot and is reported as SQLITE_RANGE.
void TSQLiteDatabase::BindSQL(TSQLiteQuery& query, int index, std::u16string_view value)
{
    sqlite3_stmt* stmt = RequirePrepared(query.m_stmt.get());
    int rc = SQLITE_RANGE;
    if (index >= 1 && static_cast<std::size_t>(index) <= query.m_texts.size()) {
        // SQLite reads the query's own copy in place instead of copying it again
        std::string& text = query.m_texts[static_cast<std::size_t>(index) - 1];
        try {
            AssignUtf8(text, value);
        } catch (...) {
            // the text bound before may be gone
            sqlite3_bind_null(stmt, index);
            throw;
        }
        // The strings lie in the vector's heap block, which passes along whole when the query is
        // moved, so the pointer given to SQLite stays valid.
        rc = sqlite3_bind_text64(stmt, index, text.data(), text.size(), SQLITE_STATIC, SQLITE_UTF8);
    }
    TSQLiteError::Check(stmt, rc, kBindFailed);
}

void TSQLiteDatabase::BindSQLUtf8(TSQLiteQuery& query, int index, std::string_view value)
{
    sqlite3_stmt* stmt = RequirePrepared(query.m_stmt.get());
    TSQLiteError::Check(stmt, sqlite3_bind_text64(stmt, index, value.data(), value.size(), SQLITE_STATIC, SQLITE_UTF8),
                        kBindFailed);
}

void TSQLiteDatabase::ReleaseSQL(TSQLiteQuery& query) noexcept
{
    query.m_stmt.reset();
}

// The cursor takes over the statement and finalises it when it ends.
TSQLiteUniTable TSQLiteDatabase::GetUniTable(std::u16string_view sql)
{
    return TSQLiteUniTable(PrepareWithParams(sql));
}

TSQLiteUniTable TSQLiteDatabase::GetUniTable(TSQLiteQuery& query)
{
    sqlite3_stmt* stmt = RequirePrepared(query.m_stmt.get());
    // Starts again from the first row even if an earlier run stopped halfway; the bound values
    // survive a reset.
    sqlite3_reset(stmt);
    return TSQLiteUniTable(stmt);
}

// Keeps one entry for each name: setting :id to 1 and then to 2 leaves a single :id with 2.
void TSQLiteDatabase::AddParam(std::u16string_view name, std::variant<std::int64_t, std::string> value)
{
    std::string key = Utf16ToUtf8(name);
    const auto found = std::ranges::find_if(m_params, [&](const TParam& param) { return param.name == key; });
    if (found != m_params.end())
        found->value = std::move(value);
    else
        m_params.push_back(TParam{std::move(key), std::move(value)});
}

// Converts at once, so the caller's text need not outlive the call.
void TSQLiteDatabase::AddParamText(std::u16string_view name, std::u16string_view value)
{
    AddParam(name, Utf16ToUtf8(value));
}

void TSQLiteDatabase::AddParamInt(std::u16string_view name, std::int64_t value)
{
    AddParam(name, value);
}

void TSQLiteDatabase::ParamsClear() noexcept
{
    m_params.clear();
}

std::int64_t TSQLiteDatabase::LastInsertRowId() const
{
    return sqlite3_last_insert_rowid(Handle());
}

// SQLite switches autocommit off at BEGIN and on again at COMMIT or ROLLBACK.
bool TSQLiteDatabase::InTransaction() const
{
    return sqlite3_get_autocommit(Handle()) == 0;
}

void TSQLiteDatabase::ExecPlain(const char* sql)
{
    sqlite3* db = Handle();
    TSQLiteError::Check(db, sqlite3_exec(db, sql, nullptr, nullptr, nullptr), u"SQL の実行に失敗しました。");
}

// Must not throw, so it tests the handle itself instead of calling Handle, and ignores the result.
// The autocommit test skips the ROLLBACK when SQLite has already ended the transaction.
void TSQLiteDatabase::RollbackIfActive() noexcept
{
    sqlite3* db = m_db.get();
    if (db != nullptr && sqlite3_get_autocommit(db) == 0)
        sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
}
