#include "orderdb/Ttirovaordersqlite.h"

#include "orderdb/StoredText.h"
#include "orderdb/Tcsvsavefile.h"

#include "common/Exception.h"
#include "common/TfileutilsShell.h"
#include "common/TutilityText.h"
#include "order/OrderParser.h"

#include "platform/sqlite/Esqliteexception.h"
#include "platform/sqlite/Tsqlitedatabase.h"
#include "platform/sqlite/SQLiteSavepoint.h"
#include "platform/sqlite/SQLiteTransaction.h"

#include <array>
#include <initializer_list>
#include <utility>
#include <string_view>

using namespace OrderItem;

namespace {
constexpr int kSqliteMisuse = 21; // SQLITE_MISUSE
constexpr int kSqliteAbort = 4; // SQLITE_ABORT

constexpr std::u16string_view kOrders = u"orders";
constexpr std::u16string_view kMobileEmailAddresses = u"mobile_email_adddresses";

constexpr std::array<std::u16string_view, 7> kCreateTables = {
    u"CREATE TABLE orders (Number TEXT, Date TEXT, CustomerName TEXT, CustomerYomi TEXT, CustomerPost TEXT, "
    u"CustomerAddress TEXT, Pref TEXT, CustomerEmailAddress TEXT, CustomerTel TEXT, PaymentMethod TEXT, "
    u"PointMethod TEXT, DeliveryMethod TEXT, DeliveryDate TEXT, DeliveryDateDay TEXT, DeliveryDateTime TEXT, "
    u"DeliveryDateNote TEXT, Remarks TEXT, ShopName TEXT, Subtotal INTEGER, Tax INTEGER, ShippingCost INTEGER, "
    u"DeliveryCost INTEGER, PointUse INTEGER, Total INTEGER, Amount INTEGER)",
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
    u"CREATE TABLE wrappings (Number TEXT, RowNumber INTEGER, Classification TEXT, Name TEXT, Price TEXT, "
    u"Amount TEXT, Total TEXT)",
};

// the duplicate test of every mail and the merge look order numbers up through these; the CSV files read each
// table once in storage order
constexpr std::array<std::u16string_view, 2> kCreateIndexes = {
    u"CREATE INDEX orders_number ON orders (Number)",
    u"CREATE INDEX mobile_email_adddresses_number ON mobile_email_adddresses (Number)",
};

} // namespace

TTirovaOrderSQLite::TTirovaOrderSQLite(const std::u16string& fileName,
                                       const std::vector<std::u16string>& itemChoiceNames,
                                       const TDeliveryDateTypes& deliveryDateTypes, const TFieldOptions& fieldOptions)
    : m_fileName(fileName)
    , m_itemChoiceNames(itemChoiceNames)
    , m_deliveryDateTypes(deliveryDateTypes)
    , m_fieldOptions(fieldOptions)
    , m_database(std::make_unique<TSQLiteDatabase>(TFileUtils::ToPath(fileName), TSQLiteOpenMode::omPrivateTemporary))
{
    // nobody else opens the run's database: the lock is taken once, not for every record
    m_database->ExecSQL(u"PRAGMA locking_mode=EXCLUSIVE");
    CreateTables();
}

TTirovaOrderSQLite::~TTirovaOrderSQLite()
{
    Close();
}

void TTirovaOrderSQLite::Close()
{
    // what was stored stays in the file
    if (m_database && !m_lost) {
        try {
            CommitRecords();
        } catch (const ESQLiteException&) {
        }
    }
    m_run.reset();
    // the statements go first, so that the connection closes at once
    m_inserts = TInserts();
    m_database.reset();
}

template <typename TStore> void TTirovaOrderSQLite::StoreRecord(TStore store)
{
    TSQLiteDatabase& db = Database();
    if (!m_run) {
        m_run = std::make_unique<TSQLiteTransaction>(db);
        m_recordsInRun = 0;
    }
    try {
        TSQLiteSavepoint savepoint(db);
        store(db);
        savepoint.Release();
        ++m_recordsInRun;
    } catch (...) {
        NoteFailure(db);
        throw;
    }
}

void TTirovaOrderSQLite::NoteFailure(const TSQLiteDatabase& db)
{
    // a failure of the disk may make SQLite roll back the whole transaction, the records stored before with
    // it; the run must not go on as if they were there
    if (!db.InTransaction()) {
        m_run.reset();
        m_lost = m_recordsInRun > 0;
    }
}

void TTirovaOrderSQLite::CommitRecords()
{
    TSQLiteDatabase& db = Database();
    if (!m_run)
        return;
    try {
        m_run->Commit();
        m_run.reset();
    } catch (const ESQLiteException&) {
        NoteFailure(db);
        throw;
    }
}

TSQLiteQuery& TTirovaOrderSQLite::Prepared(TSQLiteQuery& query, std::u16string_view sql)
{
    if (!query.IsPrepared())
        query = Database().PrepareSQL(sql);
    return query;
}

TSQLiteDatabase& TTirovaOrderSQLite::Database() const
{
    if (!m_database)
        throw ESQLiteException(u"データベースが開かれていません。", kSqliteMisuse);
    if (m_lost)
        throw ESQLiteException(u"注文データベースへの書き込みに失敗し、この変換で保存した注文が失われました。",
                               kSqliteAbort);
    return *m_database;
}

void TTirovaOrderSQLite::CreateTables()
{
    TSQLiteDatabase& db = Database();
    for (const auto sql : kCreateTables)
        db.ExecSQL(sql);
    for (const auto sql : kCreateIndexes)
        db.ExecSQL(sql);
}

bool TTirovaOrderSQLite::Exists(const std::u16string& number, const std::u16string& tableName)
{
    // the table name is part of the SQL text, so only the store's own tables are taken
    if (tableName != kOrders && tableName != kMobileEmailAddresses)
        throw EArgumentException(u"テーブル名が不正です: " + tableName);
    TSQLiteDatabase& db = Database();
    TSQLiteQuery& query = Prepared(tableName == kOrders ? m_inserts.existsOrder : m_inserts.existsMobile,
                                   u"SELECT COUNT(*) AS cnt FROM " + tableName + u" WHERE Number=:number");
    db.BindSQL(query, 1, number); // :number
    TSQLiteUniTable table = db.GetUniTable(query);
    return table.FieldAsInteger(table.FieldIndex(u"cnt")) > 0;
}

void TTirovaOrderSQLite::AddOrder(const TTirovaOrderItem& record)
{
    StoreRecord([&](TSQLiteDatabase&) {
        if (Exists(record.GetNumber(), std::u16string(kOrders)))
            return;
        InsertOrder(record);
        InsertProducts(record);
    });
}

void TTirovaOrderSQLite::InsertOrder(const TTirovaOrderItem& record)
{
    TSQLiteDatabase& db = Database();
    const TTirovaOrderItem::TDeliveryDates parts = record.GetDeliveryDates(m_deliveryDateTypes);
    const auto part = [&](TTirovaOrderItem::TDeliveryDateType type) {
        const auto found = parts.find(type);
        return found != parts.end() ? found->second : std::u16string();
    };
    TSQLiteQuery& query = Prepared(
        m_inserts.order,
        u"INSERT INTO orders(Number,Date,CustomerName,CustomerYomi,CustomerPost,CustomerAddress,CustomerEmailAddress,"
        u"Pref,CustomerTel,PaymentMethod,PointMethod,DeliveryMethod,DeliveryDate,DeliveryDateDay,DeliveryDateTime,"
        u"DeliveryDateNote,Remarks,ShopName,Subtotal,Tax,ShippingCost,DeliveryCost,PointUse,Total,Amount) VALUES "
        u"(?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)");
    int index = 0;
    const auto text = [&](std::u16string_view value) { db.BindSQL(query, ++index, value); };
    const auto integer = [&](std::int64_t value) { db.BindSQL(query, ++index, value); };
    text(record.GetNumber());
    text(StoredText::FormatDate(record.GetDate()));
    text(record.GetCustomerName());
    text(record.GetCustomerYomi());
    text(record.GetCustomerPost());
    text(record.GetCustomerAddress());
    text(record.GetCustomerEmailAddress());
    text(record.GetPref());
    text(record.GetCustomerTel());
    text(record.GetPaymentMethod());
    text(record.GetPointMethod());
    text(record.GetDeliveryMethod());
    text(OrderParser::Trim(record.GetDeliveryDate()));
    text(part(TTirovaOrderItem::ddtDay));
    text(part(TTirovaOrderItem::ddtTime));
    text(part(TTirovaOrderItem::ddtNote));
    text(record.GetRemarks());
    text(record.GetShopName());
    integer(record.GetSubtotal());
    integer(record.GetTax());
    integer(record.GetShippingCost());
    integer(record.GetDeliveryCost());
    integer(record.GetPointUse());
    integer(record.GetTotal());
    integer(record.GetAmount());
    db.ExecSQL(query);

    const TTirovaReceiverList& receivers = record.GetReceivers();
    if (receivers.GetCount() > 0 && receivers.Items().front().GetWrappings().GetCount() > 0)
        InsertWrappings(db,
                        Prepared(m_inserts.wrapping,
                                 u"INSERT INTO wrappings (Number,RowNumber,Classification,Name,"
                                 u"Price,Amount,Total) values(?,?,?,?,?,?,?)"),
                        record.GetNumber(), receivers.Items().front().GetWrappings());
}

void TTirovaOrderSQLite::InsertWrappings(TSQLiteDatabase& database, TSQLiteQuery& query, const std::u16string& number,
                                         const TTirovaWrappingItemList& list)
{
    for (int i = 0; i < list.GetCount(); ++i) {
        const TTirovaWrappingItem& item = list.Items()[static_cast<std::size_t>(i)];
        database.BindSQL(query, 1, number);
        database.BindSQL(query, 2, std::int64_t{i});
        database.BindSQL(query, 3, item.GetClassification());
        database.BindSQL(query, 4, item.GetName());
        database.BindSQL(query, 5, std::int64_t{item.GetPrice()});
        database.BindSQL(query, 6, std::int64_t{item.GetAmount()});
        database.BindSQL(query, 7, std::int64_t{item.GetTotal()});
        database.ExecSQL(query);
    }
}

void TTirovaOrderSQLite::InsertProducts(const TTirovaOrderItem& record)
{
    TSQLiteDatabase& db = Database();
    TSQLiteQuery& products = Prepared(
        m_inserts.product,
        u"INSERT INTO products (Number,RowNumber,Name,Code,Price,Amount,Total,CustomerName,CustomerYomi,CustomerPost,"
        u"CustomerAddress,CustomerTel,CustomerGift,AcquisitionPoint) VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?)");
    TSQLiteQuery& choices = Prepared(
        m_inserts.choice, u"INSERT INTO product_choices (Number,RowNumber,ChoiceNumber,Name,Value) VALUES (?,?,?,?,?)");
    const TTirovaProductItemList& list = *record.GetProductItemList();
    for (int i = 0; i < list.GetCount(); ++i) {
        const TTirovaProductItem& item = list.GetItem(i);
        db.BindSQL(products, 1, record.GetNumber());
        db.BindSQL(products, 2, std::int64_t{i});
        db.BindSQL(products, 3, item.GetName());
        db.BindSQL(products, 4, item.GetCode());
        db.BindSQL(products, 5, std::int64_t{item.GetPrice()});
        db.BindSQL(products, 6, std::int64_t{item.GetAmount()});
        db.BindSQL(products, 7, std::int64_t{item.GetTotal()});
        db.BindSQL(products, 8, item.GetCustomerName());
        db.BindSQL(products, 9, item.GetCustomerYomi());
        db.BindSQL(products, 10, item.GetCustomerPost());
        db.BindSQL(products, 11, item.GetCustomerAddress());
        db.BindSQL(products, 12, item.GetCustomerTel());
        db.BindSQL(products, 13, item.GetCustomerGift());
        db.BindSQL(products, 14, item.GetAcquisitionPoint());
        db.ExecSQL(products);
        const TChoices itemChoices = item.GetChoices();
        for (std::size_t j = 0; j < itemChoices.size(); ++j) {
            db.BindSQL(choices, 1, record.GetNumber());
            db.BindSQL(choices, 2, std::int64_t{i});
            db.BindSQL(choices, 3, static_cast<std::int64_t>(j));
            db.BindSQL(choices, 4, TUtility::ToZenkaku(itemChoices[j].first));
            db.BindSQL(choices, 5, itemChoices[j].second);
            db.ExecSQL(choices);
        }
    }
}

void TTirovaOrderSQLite::AddMobileOrder(const TTirovaMobileOrderItem& record)
{
    // the merge would blank the order's own address with an empty one
    if (TUtility::Trim(record.GetCustomerEmailAddress()).empty())
        return;
    StoreRecord([&](TSQLiteDatabase& db) {
        if (Exists(record.GetNumber(), std::u16string(kMobileEmailAddresses)))
            return;
        TSQLiteQuery& query = Prepared(
            m_inserts.mobile, u"INSERT INTO mobile_email_adddresses (Number,CustomerEmailAddress) VALUES (?,?)");
        db.BindSQL(query, 1, record.GetNumber());
        db.BindSQL(query, 2, record.GetCustomerEmailAddress());
        db.ExecSQL(query);
    });
}

void TTirovaOrderSQLite::AddCancel(const TTirovaCancelItem& record)
{
    StoreRecord([&](TSQLiteDatabase& db) {
        TSQLiteQuery& cancel = Prepared(
            m_inserts.cancel,
            u"INSERT INTO cancel_orders(Number,Date,CustomerName,CustomerPost,CustomerAddress,CustomerEmailAddress,"
            u"CustomerTel,PaymentMethod,PointMethod,DeliveryMethod,DeliveryDate,Remarks,ShopName,Tax,ShippingCost,"
            u"PointUse,Total) values (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)");
        int index = 0;
        const auto text = [&](TSQLiteQuery& query, std::u16string_view value) { db.BindSQL(query, ++index, value); };
        text(cancel, record.GetNumber());
        text(cancel, StoredText::FormatDate(record.GetDate()));
        text(cancel, record.GetCustomerName());
        text(cancel, record.GetCustomerPost());
        text(cancel, record.GetCustomerAddress());
        text(cancel, record.GetCustomerEmailAddress());
        text(cancel, record.GetCustomerTel());
        text(cancel, record.GetPaymentMethod());
        text(cancel, record.GetPointMethod());
        text(cancel, record.GetDeliveryMethod());
        text(cancel, OrderParser::Trim(record.GetDeliveryDate()));
        text(cancel, record.GetRemarks());
        text(cancel, record.GetShopName());
        text(cancel, record.GetTax());
        text(cancel, record.GetShippingCost());
        text(cancel, record.GetPointUse());
        text(cancel, record.GetTotal());
        db.ExecSQL(cancel);
        const std::int64_t cancelRowId = db.LastInsertRowId();

        TSQLiteQuery& products = Prepared(
            m_inserts.cancelProduct,
            u"insert into cancel_products(Number,RowNumber,Name,Price,Amount,Total,CustomerName,CustomerPost,"
            u"CustomerAddress,CustomerTel,CancelRowId) values (?,?,?,?,?,?,?,?,?,?,?)");
        const TTirovaCancelProductItemList& list = *record.GetProductItemList();
        for (int i = 0; i < list.GetCount(); ++i) {
            const TTirovaCancelProductItem& item = list.GetItem(i);
            db.BindSQL(products, 1, record.GetNumber());
            db.BindSQL(products, 2, std::int64_t{i});
            index = 2;
            text(products, item.GetName());
            text(products, item.GetPrice());
            text(products, item.GetAmount());
            text(products, item.GetTotal());
            text(products, item.GetCustomerName());
            text(products, item.GetCustomerPost());
            text(products, item.GetCustomerAddress());
            text(products, item.GetCustomerTel());
            db.BindSQL(products, 11, cancelRowId);
            db.ExecSQL(products);
        }
    });
}

void TTirovaOrderSQLite::MergeMobileEmailAddresses()
{
    CommitRecords();
    Database().ExecSQL(
        u"UPDATE orders SET CustomerEmailAddress=(SELECT CustomerEmailAddress FROM mobile_email_adddresses  WHERE "
        u"orders.Number=mobile_email_adddresses.Number) WHERE Number=(SELECT Number FROM mobile_email_adddresses "
        u"WHERE orders.Number=mobile_email_adddresses.Number)");
}
