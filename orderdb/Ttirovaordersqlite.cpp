#include "orderdb/Ttirovaordersqlite.h"

#include "orderdb/RecordWriter.h"
#include "orderdb/StoredText.h"
#include "orderdb/TaskThread.h"
#include "orderdb/Tcsvsavefile.h"

#include "base/Exception.h"
#include "common/TfileutilsShell.h"
#include "common/TutilityText.h"
#include "order/OrderParser.h"

#include "platform/sqlite/Esqliteexception.h"
#include "platform/sqlite/Tsqlitedatabase.h"
#include "platform/sqlite/SQLiteTransaction.h"

#include "system/FileDescriptor.h"
#include "system/SystemError.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cerrno>
#include <filesystem>
#include <initializer_list>
#include <utility>
#include <string_view>

using namespace OrderItem;

namespace {
constexpr int kSqliteMisuse = 21; // SQLITE_MISUSE
constexpr int kSqliteAbort = 4; // SQLITE_ABORT

constexpr std::u16string_view kOrders = u"orders";
constexpr std::u16string_view kMobileEmailAddresses = u"mobile_email_adddresses";

// by TStoredRecord::TTable
constexpr std::array<std::u16string_view, TStoredRecord::kTableCount> kTableNames
    = {kOrders,          u"wrappings",      u"products", u"product_choices", kMobileEmailAddresses,
       u"cancel_orders", u"cancel_products"};

// the tables of the second file, and those of the first
constexpr std::array kItemTables = {TStoredRecord::TTable::tbProducts, TStoredRecord::TTable::tbProductChoices,
                                    TStoredRecord::TTable::tbCancelOrders, TStoredRecord::TTable::tbCancelProducts};
constexpr std::array kOrderTables = {TStoredRecord::TTable::tbOrders, TStoredRecord::TTable::tbWrappings,
                                     TStoredRecord::TTable::tbMobileEmailAddresses};

// by TStoredRecord::TTable
constexpr std::array<std::u16string_view, TStoredRecord::kTableCount> kCreateTables = {
    u"CREATE TABLE orders (Number TEXT, Date TEXT, CustomerName TEXT, CustomerYomi TEXT, CustomerPost TEXT, "
    u"CustomerAddress TEXT, Pref TEXT, CustomerEmailAddress TEXT, CustomerTel TEXT, PaymentMethod TEXT, "
    u"PointMethod TEXT, DeliveryMethod TEXT, DeliveryDate TEXT, DeliveryDateDay TEXT, DeliveryDateTime TEXT, "
    u"DeliveryDateNote TEXT, Remarks TEXT, ShopName TEXT, Subtotal INTEGER, Tax INTEGER, ShippingCost INTEGER, "
    u"DeliveryCost INTEGER, PointUse INTEGER, Total INTEGER, Amount INTEGER)",
    u"CREATE TABLE wrappings (Number TEXT, RowNumber INTEGER, Classification TEXT, Name TEXT, Price TEXT, "
    u"Amount TEXT, Total TEXT)",
    u"CREATE TABLE products (Number TEXT, RowNumber INTEGER, Name TEXT, Code TEXT, Price INTEGER, Amount INTEGER, "
    u"Total INTEGER, CustomerName TEXT, CustomerYomi TEXT, CustomerPost TEXT, CustomerAddress TEXT, "
    u"CustomerTel TEXT, CustomerGift TEXT, AcquisitionPoint TEXT)",
    u"CREATE TABLE product_choices (Number TEXT, RowNumber INTEGER, ChoiceNumber INTEGER, Name TEXT, Value TEXT)",
    u"CREATE TABLE mobile_email_adddresses (Number TEXT, CustomerEmailAddress TEXT)",
    u"CREATE TABLE cancel_orders (Number TEXT, Date TEXT, CustomerName TEXT, CustomerPost TEXT, "
    u"CustomerAddress TEXT, CustomerTel TEXT, CustomerEmailAddress TEXT, PaymentMethod TEXT, PointMethod TEXT, "
    u"DeliveryMethod TEXT, DeliveryDate TEXT, Remarks TEXT, ShopName TEXT, Tax TEXT, ShippingCost TEXT, "
    u"PointUse TEXT, Total TEXT)",
    // CancelRowId: the rowid of the cancel_orders row of the same cancellation mail, so that two mails of one
    // order number keep their products apart
    u"CREATE TABLE cancel_products (Number TEXT, RowNumber INTEGER, Name TEXT, Price TEXT, Amount TEXT, Total TEXT, "
    u"CustomerName TEXT, CustomerPost TEXT, CustomerAddress TEXT, CustomerTel TEXT, CancelRowId INTEGER)",
};

// by TStoredRecord::TTable
constexpr std::array<std::u16string_view, TStoredRecord::kTableCount> kInserts = {
    u"INSERT INTO orders(Number,Date,CustomerName,CustomerYomi,CustomerPost,"
    u"CustomerAddress,CustomerEmailAddress,Pref,CustomerTel,PaymentMethod,"
    u"PointMethod,DeliveryMethod,DeliveryDate,DeliveryDateDay,DeliveryDateTime,"
    u"DeliveryDateNote,Remarks,ShopName,Subtotal,Tax,ShippingCost,DeliveryCost,"
    u"PointUse,Total,Amount) VALUES "
    u"(?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)",
    u"INSERT INTO wrappings (Number,RowNumber,Classification,Name,"
    u"Price,Amount,Total) values(?,?,?,?,?,?,?)",
    u"INSERT INTO products (Number,RowNumber,Name,Code,Price,Amount,Total,CustomerName,"
    u"CustomerYomi,CustomerPost,CustomerAddress,CustomerTel,CustomerGift,AcquisitionPoint) VALUES "
    u"(?,?,?,?,?,?,?,?,?,?,?,?,?,?)",
    u"INSERT INTO product_choices (Number,RowNumber,ChoiceNumber,Name,Value) VALUES (?,?,?,?,?)",
    u"INSERT INTO mobile_email_adddresses (Number,CustomerEmailAddress) VALUES (?,?)",
    u"INSERT INTO cancel_orders(Number,Date,CustomerName,CustomerPost,CustomerAddress,"
    u"CustomerEmailAddress,CustomerTel,PaymentMethod,PointMethod,DeliveryMethod,DeliveryDate,"
    u"Remarks,ShopName,Tax,ShippingCost,PointUse,Total) values (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)",
    u"insert into cancel_products(Number,RowNumber,Name,Price,Amount,Total,CustomerName,CustomerPost,"
    u"CustomerAddress,CustomerTel,CancelRowId) values (?,?,?,?,?,?,?,?,?,?,?)",
};

// The lookups by order number (Exists, the merge) go through these. They are made when first needed: an
// index kept up to date with every record would cost the run more than making it once.
constexpr std::u16string_view kCreateOrdersIndex = u"CREATE INDEX IF NOT EXISTS orders_number ON orders (Number)";
constexpr std::u16string_view kCreateMobileIndex
    = u"CREATE INDEX IF NOT EXISTS mobile_email_adddresses_number ON mobile_email_adddresses (Number)";

constexpr std::u16string_view kItemFileSuffix = u"-items";

// The records were made on another thread, so what a row binds is in that thread's cache, or farther: the
// rows a few ahead are fetched while one is bound, and their texts are there when the statement copies them.
constexpr std::size_t kFetchAhead = 4;

void Prefetch(std::span<const std::byte> bytes)
{
    constexpr std::size_t kLine = 64;
    for (std::size_t at = 0; at < bytes.size(); at += kLine)
        __builtin_prefetch(bytes.data() + at);
}

// the store is written and read in storage order: large pages need fewer reads and writes of the file; its
// pages, as many as fill 1 MB
void SetUpForWriting(TSQLiteDatabase& db)
{
    db.ExecSQL(u"PRAGMA page_size=32768");
    db.ExecSQL(u"PRAGMA cache_size=-1000");
}

// The second file is made as the first, for the user alone; whatever was left at its name goes first, a link
// too, which is never followed.
void MakePrivateFile(const std::u16string& fileName)
{
    const std::filesystem::path path = TFileUtils::ToPath(fileName);
    ::unlink(path.c_str());
    const TFileDescriptor file = TFileDescriptor::CreateNew(path, O_WRONLY, S_IRUSR | S_IWUSR);
    if (!file.IsOpen()) {
        const int error = errno;
        throw ESystemError(u"データベース " + PathText(path) + u" を作成できません。", error);
    }
}
} // namespace

TTirovaOrderSQLite::TTirovaOrderSQLite(const std::u16string& fileName,
                                       const std::vector<std::u16string>& itemChoiceNames,
                                       const TDeliveryDateTypes& deliveryDateTypes, const TFieldOptions& fieldOptions)
    : m_fileName(fileName)
    , m_itemFileName(std::u16string(fileName).append(kItemFileSuffix))
    , m_layout(itemChoiceNames, deliveryDateTypes, fieldOptions)
    , m_database(std::make_unique<TSQLiteDatabase>(TFileUtils::ToPath(fileName), TSQLiteOpenMode::omPrivateTemporary))
{
    SetUpForWriting(*m_database);
    MakePrivateFile(m_itemFileName);
    try {
        m_itemDatabase = std::make_unique<TSQLiteDatabase>(TFileUtils::ToPath(m_itemFileName),
                                                           TSQLiteOpenMode::omPrivateTemporary);
        SetUpForWriting(*m_itemDatabase);
        CreateTables();
    } catch (...) {
        m_itemDatabase.reset();
        std::filesystem::remove(TFileUtils::ToPath(m_itemFileName));
        throw;
    }
}

TTirovaOrderSQLite::~TTirovaOrderSQLite()
{
    Close();
    std::error_code ignored;
    std::filesystem::remove(TFileUtils::ToPath(m_itemFileName), ignored);
}

// The tables of the second file as if they were the connection's own: SQLite finds a table it does not have
// in the files attached. Reading them once needs no page cache of its own.
void TTirovaOrderSQLite::AttachItems(TSQLiteDatabase& db, const std::u16string& itemFileName)
{
    const std::string path = TFileUtils::ToPath(itemFileName).native();
    TSQLiteQuery attach = db.PrepareSQL(u"ATTACH DATABASE ? AS items");
    db.BindSQLUtf8(attach, 1, path);
    db.ExecSQL(attach);
    db.ExecSQL(u"PRAGMA items.cache_size=-128");
}

void TTirovaOrderSQLite::Close()
{
    if (m_writer)
        m_writer->Drain();
    m_writer.reset();
    // what was stored stays in the file
    if (m_database && !m_lost) {
        try {
            CommitRecords();
        } catch (const ESQLiteException&) {
        }
    }
    m_itemThread.reset();
    m_run.reset();
    m_itemRun.reset();
    // the statements go first, so that the connections close at once
    m_inserts = TInserts();
    m_database.reset();
    m_itemDatabase.reset();
}

void TTirovaOrderSQLite::Add(const TStoredRecord& record)
{
    AwaitPut();
    Store(record);
}

void TTirovaOrderSQLite::Put(TStoredRecord record)
{
    if (!m_writer)
        m_writer = std::make_unique<TRecordWriter>(
            [this](std::span<const TStoredRecord> records, const TRecordWriter::TNoteFailure& noteFailure) {
                StoreBatch(records, noteFailure);
            });
    m_writer->Put(std::move(record));
}

void TTirovaOrderSQLite::AwaitPut()
{
    if (!m_writer)
        return;
    m_writer->Drain();
    if (!m_writer->Failure() || !m_unstored.empty())
        return;
    try {
        std::rethrow_exception(m_writer->Failure());
    } catch (const Exception& e) {
        m_unstored = u"注文番号 " + m_writer->FailedNumber()
            + u" のメールの注文を保存できなかったため、この変換の注文をCSVファイルに書き込めません。" + e.Message();
    }
    // anything else is no failure of the store, and goes on as it is
}

std::int64_t TTirovaOrderSQLite::RowCount(TStoredRecord::TTable table)
{
    AwaitPut();
    return m_rowIds[static_cast<std::size_t>(table)];
}

void TTirovaOrderSQLite::Store(const TStoredRecord& record)
{
    if (record.Rows().empty())
        return;
    Database();
    BeginRun();
    const auto [numbers, table] = FirstOnly(record.Kind());
    if (numbers && numbers->MayContain(record.Number()) && Stored(record.Number(), table))
        return;
    const TRowIds before = m_rowIds;
    try {
        InsertRows(record);
        CountRecord(m_rowIds);
        if (numbers)
            numbers->Add(record.Number());
    } catch (...) {
        NoteFailure(before);
        throw;
    }
}

// Only the first record of an order number is stored, and the first address of a mobile-order mail: the
// numbers stored, and the table to ask when a number's hash is among them.
std::pair<TNumberHashes*, std::u16string_view> TTirovaOrderSQLite::FirstOnly(TStoredRecord::TKind kind)
{
    if (kind == TStoredRecord::TKind::rkOrder)
        return {&m_orderNumbers, kOrders};
    if (kind == TStoredRecord::TKind::rkMobileOrder)
        return {&m_mobileNumbers, kMobileEmailAddresses};
    return {nullptr, {}};
}

// The records of a batch go into each table with INSERTs of many rows, which cost SQLite far less a row than
// one INSERT a row. When that fails, nothing of it stays, and the records go one by one, so that only those
// that fail are not stored.
void TTirovaOrderSQLite::StoreBatch(std::span<const TStoredRecord> records,
                                    const TRecordWriter::TNoteFailure& noteFailure)
{
    try {
        if (StoreTogether(records))
            return;
    } catch (...) {
        // SQLite lost the transaction, the records stored before with it: no record of the batch can be
        // stored now
        noteFailure(records.front());
        return;
    }
    for (const TStoredRecord& record : records) {
        try {
            Store(record);
        } catch (...) {
            noteFailure(record);
        }
    }
}

bool TTirovaOrderSQLite::StoreTogether(std::span<const TStoredRecord> records)
{
    // a store that takes no records fails each record as it would alone
    if (!m_database || m_lost || !m_unstored.empty())
        return false;
    const TRowIds before = m_rowIds;
    const int recordsBefore = m_recordsInRun;
    const std::size_t piecesBefore = m_pieceEnds.size();
    const int sincePieceEndBefore = m_recordsSincePieceEnd;
    try {
        BeginRun();
        for (std::size_t i = 0; i < records.size(); ++i) {
            FetchAhead(records, i);
            const TStoredRecord& record = records[i];
            if (record.Rows().empty())
                continue;
            const auto [numbers, table] = FirstOnly(record.Kind());
            // the rows waiting are not in the tables yet: a number of the batch is looked for in the batch
            if (numbers && numbers->MayContain(record.Number())
                && (InBatch(records.first(i), record) || Stored(record.Number(), table)))
                continue;
            AddPending(record);
            CountRecord(PendingLastRowIds());
            if (numbers)
                numbers->Add(record.Number());
        }
        InsertPending();
        return true;
    } catch (...) {
        for (std::vector<TPendingRow>& rows : m_pending)
            rows.clear();
        m_recordsInRun = recordsBefore;
        m_pieceEnds.resize(piecesBefore);
        m_recordsSincePieceEnd = sincePieceEndBefore;
        NoteFailure(before);
        if (m_lost)
            throw;
        return false;
    }
}

// While a record of the batch is looked at, the number and rows of one a few ahead are fetched into the
// cache, and the slot of the number of the one half as far ahead, which is there by then.
void TTirovaOrderSQLite::FetchAhead(std::span<const TStoredRecord> records, std::size_t at)
{
    if (at + kFetchAhead < records.size()) {
        const TStoredRecord& ahead = records[at + kFetchAhead];
        Prefetch(std::as_bytes(ahead.Rows()));
        Prefetch(std::as_bytes(std::span(ahead.Number())));
    }
    if (at + kFetchAhead / 2 < records.size()) {
        const TStoredRecord& ahead = records[at + kFetchAhead / 2];
        if (const TNumberHashes* numbers = FirstOnly(ahead.Kind()).first)
            numbers->Prefetch(ahead.Number());
    }
}

// the records stored since the last commit go into one transaction in each file
void TTirovaOrderSQLite::BeginRun()
{
    if (m_run)
        return;
    auto run = std::make_unique<TSQLiteTransaction>(*m_database);
    m_itemRun = std::make_unique<TSQLiteTransaction>(*m_itemDatabase);
    m_run = std::move(run);
    m_recordsInRun = 0;
}

TTirovaOrderSQLite::TRowIds TTirovaOrderSQLite::PendingLastRowIds() const
{
    TRowIds last = m_rowIds;
    for (std::size_t table = 0; table < last.size(); ++table)
        last[table] += static_cast<std::int64_t>(m_pending[table].size());
    return last;
}

void TTirovaOrderSQLite::CountRecord(const TRowIds& last)
{
    ++m_recordsInRun;
    if (++m_recordsSincePieceEnd == kRecordsAPiece) {
        m_pieceEnds.push_back(last);
        m_recordsSincePieceEnd = 0;
    }
}

void TTirovaOrderSQLite::AddPending(const TStoredRecord& record)
{
    std::int64_t firstRowId = 0;
    for (const TStoredRecord::TRow& row : record.Rows()) {
        std::vector<TPendingRow>& rows = m_pending[static_cast<std::size_t>(row.table)];
        // a table's new rows take the rowids after its last one, in turn
        if (&row == &record.Rows().front())
            firstRowId = m_rowIds[static_cast<std::size_t>(row.table)] + static_cast<std::int64_t>(rows.size()) + 1;
        rows.push_back({&record, &row, firstRowId, record.Values(row), record.Texts(row)});
    }
}

// whether a record of the batch before it, with rows, has its kind and number
bool TTirovaOrderSQLite::InBatch(std::span<const TStoredRecord> before, const TStoredRecord& record)
{
    return std::ranges::any_of(before, [&](const TStoredRecord& earlier) {
        return earlier.Kind() == record.Kind() && !earlier.Rows().empty() && earlier.Number() == record.Number();
    });
}

void TTirovaOrderSQLite::InsertPending()
{
    const bool itemsWaiting = std::ranges::any_of(kItemTables, [this](TStoredRecord::TTable table) {
        return !m_pending[static_cast<std::size_t>(table)].empty();
    });
    if (!itemsWaiting) {
        InsertPending(*m_database, kOrderTables);
        return;
    }
    // the files' rows at the same time: their tables and rowids are apart, each connection on one thread
    if (!m_itemThread)
        m_itemThread = std::make_unique<TTaskThread>();
    m_itemThread->Start([this] { InsertPending(*m_itemDatabase, kItemTables); });
    try {
        InsertPending(*m_database, kOrderTables);
    } catch (...) {
        // what failed first is raised: the rows of both files go
        try {
            m_itemThread->Wait();
        } catch (...) {
        }
        throw;
    }
    m_itemThread->Wait();
}

void TTirovaOrderSQLite::InsertPending(TSQLiteDatabase& db, std::span<const TStoredRecord::TTable> tables)
{
    for (const TStoredRecord::TTable tableId : tables) {
        const auto table = static_cast<std::size_t>(tableId);
        std::vector<TPendingRow>& rows = m_pending[table];
        for (std::size_t done = 0; done < rows.size();) {
            // as many rows as the largest statement that they fill
            const auto size = static_cast<std::size_t>(
                std::bit_width(std::min(rows.size() - done, std::size_t{1} << (kInsertSizes - 1))) - 1);
            const std::size_t count = std::size_t{1} << size;
            TSQLiteQuery& query = Insert(tableId, size);
            int index = 0;
            for (std::size_t i = done; i < done + count; ++i) {
                if (i + kFetchAhead < rows.size()) {
                    const TPendingRow& ahead = rows[i + kFetchAhead];
                    Prefetch(std::as_bytes(ahead.values));
                    Prefetch(std::as_bytes(std::span(ahead.texts)));
                }
                BindRow(db, query, index, *rows[i].record, *rows[i].row, rows[i].firstRowId);
            }
            db.ExecSQL(query);
            const std::int64_t last = m_rowIds[table] + static_cast<std::int64_t>(count);
            if (db.LastInsertRowId() != last)
                throw ESQLiteException(u"注文データベースの行が想定と異なる位置に保存されました。", kSqliteMisuse);
            m_rowIds[table] = last;
            done += count;
        }
        rows.clear();
    }
}

// A record is stored whole or not at all: when it fails part way and the transaction still stands, the
// rows it had added go again (a table's new rows are those after its last rowid, as nothing is ever deleted
// but this way). A failure of the disk may make SQLite roll back the whole transaction, the records stored
// before with it: the run must not go on as if they were there.
bool TTirovaOrderSQLite::NoteLostTransaction()
{
    if (!m_run || (m_database->InTransaction() && m_itemDatabase->InTransaction()))
        return false;
    // what the other file took goes too
    m_run.reset();
    m_itemRun.reset();
    m_rowIds = m_committedRowIds;
    m_lost = m_recordsInRun > 0;
    return true;
}

void TTirovaOrderSQLite::NoteFailure(const TRowIds& before)
{
    if (NoteLostTransaction())
        return;
    try {
        for (std::size_t table = 0; table < m_rowIds.size(); ++table) {
            if (m_rowIds[table] == before[table])
                continue;
            TSQLiteDatabase& db = DatabaseOf(static_cast<TStoredRecord::TTable>(table));
            TSQLiteQuery& remove = Prepared(db, m_inserts.removes[table],
                                            u"DELETE FROM " + std::u16string(kTableNames[table]) + u" WHERE rowid>?");
            db.BindSQL(remove, 1, before[table]);
            db.ExecSQL(remove);
        }
        m_rowIds = before;
    } catch (const ESQLiteException&) {
        // rows of the record may have stayed
        m_lost = true;
    }
}

void TTirovaOrderSQLite::CommitRecords()
{
    AwaitPut();
    Database();
    if (!m_run)
        return;
    try {
        m_run->Commit();
        m_itemRun->Commit();
        m_run.reset();
        m_itemRun.reset();
        m_committedRowIds = m_rowIds;
    } catch (const ESQLiteException&) {
        NoteLostTransaction();
        throw;
    }
}

TSQLiteQuery& TTirovaOrderSQLite::Prepared(TSQLiteQuery& query, std::u16string_view sql)
{
    return Prepared(Database(), query, sql);
}

TSQLiteQuery& TTirovaOrderSQLite::Prepared(TSQLiteDatabase& db, TSQLiteQuery& query, std::u16string_view sql)
{
    if (!query.IsPrepared())
        query = db.PrepareSQL(sql);
    return query;
}

TSQLiteDatabase& TTirovaOrderSQLite::Database() const
{
    if (!m_unstored.empty())
        throw ESQLiteException(m_unstored, kSqliteAbort);
    if (!m_database)
        throw ESQLiteException(u"データベースが開かれていません。", kSqliteMisuse);
    if (m_lost)
        throw ESQLiteException(u"注文データベースへの書き込みに失敗し、この変換で保存した注文が失われました。",
                               kSqliteAbort);

    return *m_database;
}

TSQLiteDatabase& TTirovaOrderSQLite::DatabaseOf(TStoredRecord::TTable table) const
{
    return std::ranges::find(kItemTables, table) != kItemTables.end() ? *m_itemDatabase : *m_database;
}

void TTirovaOrderSQLite::CreateTables()
{
    Database();
    for (std::size_t table = 0; table < kCreateTables.size(); ++table)
        DatabaseOf(static_cast<TStoredRecord::TTable>(table)).ExecSQL(kCreateTables[table]);
}

bool TTirovaOrderSQLite::Exists(const std::u16string& number, const std::u16string& tableName)
{
    // the table name is part of the SQL text, so only the store's own tables are taken
    if (tableName != kOrders && tableName != kMobileEmailAddresses)
        throw EArgumentException(u"テーブル名が不正です: " + tableName);
    AwaitPut();
    return Stored(number, tableName);
}

bool TTirovaOrderSQLite::Stored(std::u16string_view number, std::u16string_view tableName)
{
    TSQLiteDatabase& db = Database();
    db.ExecSQL(tableName == kOrders ? kCreateOrdersIndex : kCreateMobileIndex);
    TSQLiteQuery& query
        = Prepared(tableName == kOrders ? m_inserts.existsOrder : m_inserts.existsMobile,
                   u"SELECT COUNT(*) AS cnt FROM " + std::u16string(tableName) + u" WHERE Number=:number");
    db.BindSQL(query, 1, number); // :number
    TSQLiteUniTable table = db.GetUniTable(query);
    return table.FieldAsInteger(table.FieldIndex(u"cnt")) > 0;
}

void TTirovaOrderSQLite::AddOrder(const TTirovaOrderItem& record)
{
    Add(TStoredRecord::Order(record, m_layout));
}

void TTirovaOrderSQLite::AddMobileOrder(const TTirovaMobileOrderItem& record)
{
    Add(TStoredRecord::MobileOrder(record));
}

void TTirovaOrderSQLite::AddCancel(const TTirovaCancelItem& record)
{
    Add(TStoredRecord::Cancel(record));
}

std::int64_t TTirovaOrderSQLite::InsertRows(const TStoredRecord& record)
{
    std::int64_t firstRowId = 0;
    for (const TStoredRecord::TRow& row : record.Rows()) {
        TSQLiteDatabase& db = DatabaseOf(row.table);
        TSQLiteQuery& query = Insert(row.table, 0);
        int index = 0;
        BindRow(db, query, index, record, row, firstRowId);
        db.ExecSQL(query);
        const std::int64_t rowId = db.LastInsertRowId();
        m_rowIds[static_cast<std::size_t>(row.table)] = rowId;
        if (&row == &record.Rows().front())
            firstRowId = rowId;
    }
    return firstRowId;
}

void TTirovaOrderSQLite::BindRow(TSQLiteDatabase& db, TSQLiteQuery& query, int& index, const TStoredRecord& record,
                                 const TStoredRecord::TRow& row, std::int64_t firstRowId)
{
    for (const TStoredRecord::TValue& value : record.Values(row)) {
        switch (value.type) {
        case TStoredRecord::TValue::TType::vtText:
            db.BindSQLUtf8(query, ++index, record.Text(value));
            break;
        case TStoredRecord::TValue::TType::vtInteger:
            db.BindSQL(query, ++index, value.integer);
            break;
        case TStoredRecord::TValue::TType::vtFirstRowId:
            db.BindSQL(query, ++index, firstRowId);
            break;
        }
    }
}

TSQLiteQuery& TTirovaOrderSQLite::Insert(TStoredRecord::TTable table, std::size_t size)
{
    TSQLiteQuery& query = m_inserts.rows[static_cast<std::size_t>(table)][size];
    if (query.IsPrepared())
        return query;
    // the row's values as often again as the statement takes rows
    const std::u16string_view sql = kInserts[static_cast<std::size_t>(table)];
    const std::u16string_view values = sql.substr(sql.rfind(u'('));
    std::u16string rows(sql);
    for (std::size_t more = (std::size_t{1} << size) - 1; more > 0; --more)
        rows.append(u",").append(values);
    return Prepared(DatabaseOf(table), query, rows);
}

void TTirovaOrderSQLite::MergeMobileEmailAddresses()
{
    AwaitPut();
    TSQLiteDatabase& db = Database();
    // Inside the transaction of the records, when it is still open: SQLite keeps no copy of the pages it
    // adds, whereas updating the orders after the commit would copy every page they fill.
    try {
        db.ExecSQL(kCreateMobileIndex);
        db.ExecSQL(
            u"UPDATE orders SET CustomerEmailAddress=(SELECT CustomerEmailAddress FROM mobile_email_adddresses  WHERE "
            u"orders.Number=mobile_email_adddresses.Number) WHERE Number=(SELECT Number FROM mobile_email_adddresses "
            u"WHERE orders.Number=mobile_email_adddresses.Number)");
    } catch (const ESQLiteException&) {
        NoteLostTransaction();
        throw;
    }
    CommitRecords();
}
