#pragma once

#include "orderdb/CsvLayout.h"
#include "orderdb/CsvOutput.h"
#include "orderdb/NumberHashes.h"
#include "orderdb/RecordWriter.h"
#include "orderdb/StoredRecord.h"
#include "orderdb/Tfieldoptions.h"
#include "orderdb/Tstringdynarray.h"

#include "order/Ttirovacancelitem.h"
#include "order/Ttirovamobileorderitem.h"
#include "order/Ttirovaorderitem.h"
#include "order/Ttirovawrappingitemlist.h"

#include "platform/codepage/CodePageNumber.h"
#include "platform/sqlite/Tsqlitequery.h"

#include <array>
#include <cstdint>
#include <exception>
#include <memory>
#include <span>
#include <string_view>
#include <utility>
#include <string>
#include <vector>

class TSQLiteDatabase;
class TSQLiteTransaction;
class TTaskThread;
class TCsvSaveFile;

// The orders of one conversion run, kept in an SQLite database on the run's temporary file, and the writer
// of the order, item and cancellation CSV files made from them. The database is private to the run: it is
// written without syncing, and the run throws the file away afterwards. The products and their choices, and
// the cancellations, are in a second file beside it ("<file>-items"), which the store makes and removes, so
// that the rows of both files are written at the same time; each connection that reads sees the second file's
// tables as its own.
//
// Each record is stored whole or not at all: a record stored in part would make a later mail of the same
// order look like a duplicate. The CSV files are read back from the tables. Database failures raise
// ESQLiteException, CSV file failures EArgumentException with the path. The store is used by one thread at
// a time; records put (Put) are stored on a thread of its own, which every other operation waits for.
class TTirovaOrderSQLite
{
public:
    using TDeliveryDateTypes = OrderItem::TTirovaOrderItem::TDeliveryDateTypes;

    TTirovaOrderSQLite(const std::u16string& fileName, const std::vector<std::u16string>& itemChoiceNames,
                       const TDeliveryDateTypes& deliveryDateTypes, const TFieldOptions& fieldOptions);
    ~TTirovaOrderSQLite();
    TTirovaOrderSQLite(const TTirovaOrderSQLite&) = delete;
    TTirovaOrderSQLite& operator=(const TTirovaOrderSQLite&) = delete;

    // Closes the database; the files stay until the store goes.
    void Close();

    // Only the first record of an order number is stored.
    void AddOrder(const OrderItem::TTirovaOrderItem& record);
    // Only the first non-empty address of an order number is stored.
    void AddMobileOrder(const OrderItem::TTirovaMobileOrderItem& record);
    // Every cancellation is stored, also one of the same order number again.
    void AddCancel(const OrderItem::TTirovaCancelItem& record);
    // A record whose rows were made on another thread, stored as the Add of its kind stores it.
    void Add(const TStoredRecord& record);
    // The same on the store's own thread, after the records put before, so that the caller goes on at once.
    // A record that fails is stored not at all, and the next operation that reads the store raises its
    // failure, as does every one after it: no CSV file is written without a record put.
    void Put(TStoredRecord record);
    // the columns of the CSV files, which records made on other threads need too
    const TCsvLayout& GetCsvLayout() const { return m_layout; }
    // Whether the table, "orders" or "mobile_email_adddresses", has a row of the order number.
    bool Exists(const std::u16string& number, const std::u16string& tableName);
    // Gives each order the address of its mobile-order mail, when there was one.
    void MergeMobileEmailAddresses();
    // The rows stored in a table so far (its last rowid: rows only ever go at the end).
    std::int64_t RowCount(TStoredRecord::TTable table);

    // codePage 0 for ANSI, 65001 for UTF-8; isNew overwrites, otherwise the rows are appended. The header
    // row goes only into a new or empty file. Each file is written whole or not at all: a failure leaves it
    // as it was. The messages name the file and the system's reason.
    void SaveOrderCsv(const std::u16string& path, TCodePageNumber codePage, bool isNew);
    void SaveItemCsv(const std::u16string& path, TCodePageNumber codePage, bool isNew);
    void SaveCancelCsv(const std::u16string& path, TCodePageNumber codePage, bool isNew);
    // The same for several files, but each is left written beside its place, for files that go in place
    // together: CommitCsv each of them. One dropped without CommitCsv changes nothing. The files are written
    // at the same time, each on a thread of its own; what staging a file raised is given in its place.
    struct TStagedCsv
    {
        std::unique_ptr<TCsvSaveFile> file;
        std::exception_ptr failure;
    };
    std::vector<TStagedCsv> StageCsvFiles(const std::vector<TCsvOutput>& outputs);
    static void CommitCsv(TCsvSaveFile& file);

    static TStringDynArray MakeOrderCsvHeader(const std::vector<std::u16string>& itemChoiceNames,
                                              const TDeliveryDateTypes& deliveryDateTypes,
                                              const TFieldOptions& fieldOptions);
    static TStringDynArray MakeItemCsvHeader(const std::vector<std::u16string>& itemChoiceNames,
                                             const TFieldOptions& fieldOptions);
    static TStringDynArray MakeCancelCsvHeader();

    // The CSV files are read in pieces of this many records stored, on several threads.
    static constexpr int kRecordsAPiece = 250;

private:
    TSQLiteDatabase& Database() const;
    // the connection that writes the table
    TSQLiteDatabase& DatabaseOf(TStoredRecord::TTable table) const;
    // Exists, on any thread
    bool Stored(std::u16string_view number, std::u16string_view tableName);
    // waits for the records put; raises when one of them failed
    void AwaitPut();
    void Store(const TStoredRecord& record);
    std::pair<TNumberHashes*, std::u16string_view> FirstOnly(TStoredRecord::TKind kind);
    void StoreBatch(std::span<const TStoredRecord> records, const TRecordWriter::TNoteFailure& noteFailure);
    // false when the records are to go one by one, with nothing of them stored; raises when SQLite lost the
    // transaction
    bool StoreTogether(std::span<const TStoredRecord> records);
    void FetchAhead(std::span<const TStoredRecord> records, std::size_t at);
    void AddPending(const TStoredRecord& record);
    static bool InBatch(std::span<const TStoredRecord> before, const TStoredRecord& record);
    // the rows added since, in INSERTs of many rows, the second file's on a thread of their own meanwhile
    void InsertPending();
    void InsertPending(TSQLiteDatabase& db, std::span<const TStoredRecord::TTable> tables);
    void CreateTables();
    // the rowid of the record's first row
    std::int64_t InsertRows(const TStoredRecord& record);
    // the statement, prepared on its first use and kept until Close
    TSQLiteQuery& Prepared(TSQLiteQuery& query, std::u16string_view sql);
    static TSQLiteQuery& Prepared(TSQLiteDatabase& db, TSQLiteQuery& query, std::u16string_view sql);
    // the row's values from index + 1 on
    static void BindRow(TSQLiteDatabase& db, TSQLiteQuery& query, int& index, const TStoredRecord& record,
                        const TStoredRecord::TRow& row, std::int64_t firstRowId);
    // the INSERT of 2^size rows of the table
    TSQLiteQuery& Insert(TStoredRecord::TTable table, std::size_t size);
    static constexpr std::size_t kInsertSizes = 6;
    // the last rowid of each table, by TStoredRecord::TTable
    using TRowIds = std::array<std::int64_t, TStoredRecord::kTableCount>;
    // a record stored, with its tables' last rowids after it
    void CountRecord(const TRowIds& last);
    // the last rowids the tables will have when the rows waiting are inserted
    TRowIds PendingLastRowIds() const;
    void BeginRun();
    // the rows of a piece of the records in each table: those after the rowids of after, up to those of upTo
    struct TRowRange
    {
        TRowIds after;
        TRowIds upTo;
    };
    // the records in pieces of kRecordsAPiece, each read on its own when the CSV files are written
    std::vector<TRowRange> RecordPieces() const;

    // Ends the transaction of the records, before the store is read as a whole or closed.
    void CommitRecords();
    // the connection, with every record committed and the indexes of the CSV files' queries made
    TSQLiteDatabase& ReadyForReading();
    void NoteFailure(const TRowIds& before);
    // true when SQLite has rolled back the transaction of the records in either file
    bool NoteLostTransaction();
    // a connection that reads the tables of both files
    TSQLiteDatabase OpenReader() const;
    static void AttachItems(TSQLiteDatabase& db, const std::u16string& itemFileName);

    std::unique_ptr<TCsvSaveFile> OpenCsv(const std::u16string& path, TCodePageNumber codePage, bool isNew) const;
    void SaveCsv(const TCsvOutput& output);
    // the files written and flushed beside their place, from the records as the connection reads them: an order
    // and an item file together, or a cancellation file
    void StageCsvGroup(TSQLiteDatabase& db, std::span<const TCsvOutput* const> outputs,
                       std::span<TStagedCsv* const> staged) const;
    static void NoteWriteFailure(TStagedCsv& staged);
    void WriteHeader(TCsvOutput::TKind kind, TCsvSaveFile& file) const;
    void WriteOrderAndItemRows(TSQLiteDatabase& db, std::span<const TCsvOutput::TKind> kinds,
                               std::span<TStagedCsv* const> files) const;
    // the rows of the records of the range, as CSV text
    void AppendRows(TSQLiteDatabase& db, const TRowRange& range, std::string* order, std::string* item) const;
    // the rows of every piece of the records, made on several threads when there are several pieces and
    // written in their order, each file's rows into the file
    template <typename TAppendRows>
    void WritePieces(TSQLiteDatabase& db, std::span<TStagedCsv* const> files, TAppendRows appendRows) const;
    static void WriteCancelCsv(TSQLiteDatabase& db, TCsvSaveFile& file);

    std::u16string m_fileName;
    std::u16string m_itemFileName;
    TCsvLayout m_layout;
    std::unique_ptr<TSQLiteDatabase> m_database;
    // the connection that writes the second file's tables
    std::unique_ptr<TSQLiteDatabase> m_itemDatabase;
    // where the second file's rows go in, from the first batch put
    std::unique_ptr<TTaskThread> m_itemThread;
    // whether m_database reads the second file's tables too
    bool m_itemsAttached = false;
    // each INSERT, and the duplicate test of each table, is prepared once for the whole run
    struct TInserts
    {
        // by TStoredRecord::TTable, then by the log2 of the rows they take
        std::array<std::array<TSQLiteQuery, kInsertSizes>, TStoredRecord::kTableCount> rows;
        TSQLiteQuery existsOrder;
        TSQLiteQuery existsMobile;
        std::array<TSQLiteQuery, TStoredRecord::kTableCount> removes;
    };
    TInserts m_inserts;
    // one transaction for the records of the run: a commit per record would write the file each time
    std::unique_ptr<TSQLiteTransaction> m_run;
    std::unique_ptr<TSQLiteTransaction> m_itemRun;
    int m_recordsInRun = 0;
    TRowIds m_rowIds{};
    // the rows of a batch not yet inserted, by table, with the rowid of their record's first row
    struct TPendingRow
    {
        const TStoredRecord* record;
        const TStoredRecord::TRow* row;
        std::int64_t firstRowId;
        // what binding the row reads, made on another thread: fetched into the cache ahead of it
        std::span<const TStoredRecord::TValue> values;
        std::string_view texts;
    };
    std::array<std::vector<TPendingRow>, TStoredRecord::kTableCount> m_pending;
    TRowIds m_committedRowIds{};
    // the last rowids after every kRecordsAPiece-th record stored
    std::vector<TRowIds> m_pieceEnds;
    int m_recordsSincePieceEnd = 0;
    // the numbers stored in orders and in mobile_email_adddresses, as hashes: the database answers for a
    // number whose hash is there
    TNumberHashes m_orderNumbers;
    TNumberHashes m_mobileNumbers;
    // the transaction was lost with records in it: nothing the store gives may be taken for the run's orders
    bool m_lost = false;
    // the thread of Put, from the first record put
    std::unique_ptr<TRecordWriter> m_writer;
    // why a record put could not be stored: nothing the store gives may be taken for the run's orders
    std::u16string m_unstored;
};
