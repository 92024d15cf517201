#pragma once

#include "orderdb/Tfieldoptions.h"
#include "orderdb/Tstringdynarray.h"

#include "order/Ttirovacancelitem.h"
#include "order/Ttirovamobileorderitem.h"
#include "order/Ttirovaorderitem.h"
#include "order/Ttirovawrappingitemlist.h"

#include "platform/codepage/CodePageNumber.h"
#include "platform/sqlite/Tsqlitequery.h"

#include <memory>
#include <string>
#include <vector>

class TSQLiteDatabase;
class TSQLiteTransaction;
class TCsvSaveFile;

// The orders of one conversion run, kept in an SQLite database on the run's temporary file, and the writer
// of the order, item and cancellation CSV files made from them. The database is private to the run: it is
// written without syncing, and the run throws the file away afterwards.
//
// Each record is stored whole or not at all: a record stored in part would make a later mail of the same
// order look like a duplicate. Database failures raise ESQLiteException, CSV file failures EArgumentException
// with the path.
class TTirovaOrderSQLite
{
public:
    using TDeliveryDateTypes = OrderItem::TTirovaOrderItem::TDeliveryDateTypes;

    TTirovaOrderSQLite(const std::u16string& fileName, const std::vector<std::u16string>& itemChoiceNames,
                       const TDeliveryDateTypes& deliveryDateTypes, const TFieldOptions& fieldOptions);
    ~TTirovaOrderSQLite();
    TTirovaOrderSQLite(const TTirovaOrderSQLite&) = delete;
    TTirovaOrderSQLite& operator=(const TTirovaOrderSQLite&) = delete;

    // Closes the database; the file stays.
    void Close();

    // Only the first record of an order number is stored.
    void AddOrder(const OrderItem::TTirovaOrderItem& record);
    // Only the first non-empty address of an order number is stored.
    void AddMobileOrder(const OrderItem::TTirovaMobileOrderItem& record);
    // Every cancellation is stored, also one of the same order number again.
    void AddCancel(const OrderItem::TTirovaCancelItem& record);
    // Whether the table, "orders" or "mobile_email_adddresses", has a row of the order number.
    bool Exists(const std::u16string& number, const std::u16string& tableName);
    // Gives each order the address of its mobile-order mail, when there was one.
    void MergeMobileEmailAddresses();

    // codePage 0 for ANSI, 65001 for UTF-8; isNew overwrites, otherwise the rows are appended. The header
    // row goes only into a new or empty file. Each file is written whole or not at all: a failure leaves it
    // as it was. The messages name the file and the system's reason.
    void SaveOrderCsv(const std::u16string& path, TCodePageNumber codePage, bool isNew);
    void SaveItemCsv(const std::u16string& path, TCodePageNumber codePage, bool isNew);
    void SaveCancelCsv(const std::u16string& path, TCodePageNumber codePage, bool isNew);
    // The same, but the file is left written beside its place, for files that go in place together:
    // FlushCsv each of them, then CommitCsv each; one dropped without CommitCsv changes nothing.
    std::unique_ptr<TCsvSaveFile> StageOrderCsv(const std::u16string& path, TCodePageNumber codePage, bool isNew);
    std::unique_ptr<TCsvSaveFile> StageItemCsv(const std::u16string& path, TCodePageNumber codePage, bool isNew);
    std::unique_ptr<TCsvSaveFile> StageCancelCsv(const std::u16string& path, TCodePageNumber codePage, bool isNew);
    static void FlushCsv(TCsvSaveFile& file);
    static void CommitCsv(TCsvSaveFile& file);

    static TStringDynArray MakeOrderCsvHeader(const std::vector<std::u16string>& itemChoiceNames,
                                              const TDeliveryDateTypes& deliveryDateTypes,
                                              const TFieldOptions& fieldOptions);
    static TStringDynArray MakeItemCsvHeader(const std::vector<std::u16string>& itemChoiceNames,
                                             const TFieldOptions& fieldOptions);
    static TStringDynArray MakeCancelCsvHeader();

private:
    class TProductCells;

    TSQLiteDatabase& Database() const;
    void CreateTables();
    void InsertOrder(const OrderItem::TTirovaOrderItem& record);
    static void InsertWrappings(TSQLiteDatabase& database, TSQLiteQuery& query, const std::u16string& number,
                                const OrderItem::TTirovaWrappingItemList& list);
    // the statement, prepared on its first use and kept until Close
    TSQLiteQuery& Prepared(TSQLiteQuery& query, std::u16string_view sql);
    void InsertProducts(const OrderItem::TTirovaOrderItem& record);
    // Stores one record whole or not at all, inside the transaction that holds the records of the run.
    template <typename TStore> void StoreRecord(TStore store);
    // Ends the transaction of the records, before the store is read as a whole or closed.
    void CommitRecords();
    void NoteFailure(const TSQLiteDatabase& db);

    std::unique_ptr<TCsvSaveFile> OpenCsv(const std::u16string& path, TCodePageNumber codePage, bool isNew) const;

    std::u16string m_fileName;
    std::vector<std::u16string> m_itemChoiceNames;
    TDeliveryDateTypes m_deliveryDateTypes;
    TFieldOptions m_fieldOptions;
    std::unique_ptr<TSQLiteDatabase> m_database;
    // each INSERT, and the duplicate test of each table, is prepared once for the whole run
    struct TInserts
    {
        TSQLiteQuery order;
        TSQLiteQuery wrapping;
        TSQLiteQuery product;
        TSQLiteQuery choice;
        TSQLiteQuery mobile;
        TSQLiteQuery existsOrder;
        TSQLiteQuery existsMobile;
        TSQLiteQuery cancel;
        TSQLiteQuery cancelProduct;
    };
    TInserts m_inserts;
    // one transaction for the records, a savepoint for each: a commit per record would write the file each time
    std::unique_ptr<TSQLiteTransaction> m_run;
    int m_recordsInRun = 0;
    // the transaction was lost with records in it: nothing the store gives may be taken for the run's orders
    bool m_lost = false;
};
