/*
 * Checks what the store keeps in its database: which rows a record becomes, which duplicates are
 * dropped, and what happens when storing fails or the disk fills up. Most tests add records, close
 * or destroy the store and then look at the tables with SQL of their own, because the records need
 * not be in the file before that. The last tests compare Put, which stores later and on another
 * thread, with Add, and check that a lost record stops the CSV files from being written.
 */
#include "StoreFixture.h"
#include "TestRecords.h"

#include "order/Ttirovamobileorderitem.h"

#include "base/Exception.h"

#include "platform/sqlite/Esqliteexception.h"

#include "support/FullFileSystem.h"

#include <filesystem>
#include <fstream>
#include <iterator>

namespace {
using namespace TestRecords;

class OrderStore : public StoreFixture
{
};

TEST_F(OrderStore, StoresAnOrderWithItsRows)
{
    TOrder order;
    order.date = EncodeDateTime(2024, 1, 2, 0, 5, 0);
    // The line breaks at the end are not stored; the lines before them are day, time and note.
    order.deliveryDate = u"1月10日(水)\r\n午前中\r\n置き配\r\n\r\n";
    order.email = u"";
    order.products = {
        Product(u"ギフト (G-1)").Price(1980, 2).ShipTo(u"山田 花子"),
        Product(u"タオル (T-9)").Choices({{u"ｶﾗｰ", u"ｱｶ"}, {u"サイズ", u"L"}}),
        Product(u"菓子 (S-3)").ShipTo(u"佐藤 次郎").Wrappings({TTirovaWrappingItem(u"包装紙", u"無地", 200, 1, 200)}),
    };
    const TTirovaOrderItem record = MakeOrder(order);
    // The time is left out on purpose, so its column must stay empty although the mail has a time
    // line.
    const TTirovaOrderItem::TDeliveryDateTypes types{TTirovaOrderItem::ddtDay, TTirovaOrderItem::ddtNote};
    const auto parts = record.GetDeliveryDates(types);
    ASSERT_EQ(parts.at(TTirovaOrderItem::ddtDay), u"1月10日(水)");
    auto store = MakeStore({}, types);
    store->AddOrder(record);
    // Close comes before the queries: after it the file holds all the tables, the products among
    // them.
    store->Close();
    // Pref is taken from the front of the address, 東京都 here. The amount and the note are expected
    // as the record itself gives them, so this checks the storing and not the parsing.
    EXPECT_EQ(Query(u"SELECT Number, Date, CustomerEmailAddress, Pref, DeliveryDate, DeliveryDateDay, "
                    u"DeliveryDateTime, DeliveryDateNote, Subtotal, DeliveryCost, Total, Amount FROM orders"),
              (TTable{{u"100-0001", u"2024-01-02 00:05:00", u"", u"東京都", u"1月10日(水)\r\n午前中\r\n置き配",
                       u"1月10日(水)", u"", parts.at(TTirovaOrderItem::ddtNote), u"1000", u"330", u"1910",
                       Utf8ToUtf16(std::to_string(record.GetAmount()))}}));
    // The towel belongs to the first ship-to group, but its row keeps the empty name it came with.
    EXPECT_EQ(Query(u"SELECT RowNumber, Code, Price, Amount, Total, CustomerName FROM products ORDER BY rowid"),
              (TTable{{u"0", u"G-1", u"1980", u"2", u"3960", u"山田 花子"},
                      {u"1", u"T-9", u"1000", u"1", u"1000", u""},
                      {u"2", u"S-3", u"1000", u"1", u"1000", u"佐藤 次郎"}}));
    // choice names are stored full-width, their values as they came
    EXPECT_EQ(Query(u"SELECT RowNumber, ChoiceNumber, Name, Value FROM product_choices ORDER BY rowid"),
              (TTable{{u"1", u"0", u"カラー", u"ｱｶ"}, {u"1", u"1", u"サイズ", u"L"}}));
    // the first ship-to group takes the wrappings of its last product, the second group's are not kept
    EXPECT_EQ(Query(u"SELECT RowNumber, Classification, Name, Price, typeof(Price) FROM wrappings"), TTable{});
    // An empty e-mail address or remark is stored as empty text and not as NULL, which SQL would
    // compare differently.
    EXPECT_EQ(Query(u"SELECT typeof(CustomerEmailAddress), typeof(Remarks) FROM orders"), (TTable{{u"text", u"text"}}));
}

TEST_F(OrderStore, StoresTheWrappingsOfTheFirstShipToGroupOnly)
{
    TOrder order;
    order.products = {
        Product(u"A (A-1)")
            .ShipTo(u"山田 花子")
            .Wrappings(
                {TTirovaWrappingItem(u"包装紙", u"花柄", 300, 1, 300), TTirovaWrappingItem(u"のし", u"御祝", 0, 2, 0)}),
        Product(u"B (B-1)").ShipTo(u"佐藤 次郎").Wrappings({TTirovaWrappingItem(u"包装紙", u"無地", 200, 1, 200)}),
    };
    // The store is a temporary and is destroyed at the end of this statement, so the rows are in
    // the file when the query opens it.
    MakeStore()->AddOrder(MakeOrder(order));
    // The wrappings of the first group's product are numbered from 0, and those of the second
    // group are missing. Price is held as text although the record has a number.
    EXPECT_EQ(
        Query(u"SELECT RowNumber, Classification, Name, Price, Amount, typeof(Price) FROM wrappings"),
        (TTable{{u"0", u"包装紙", u"花柄", u"300", u"1", u"text"}, {u"1", u"のし", u"御祝", u"0", u"2", u"text"}}));
}

TEST_F(OrderStore, KeepsTheFirstMailOfAnOrderNumber)
{
    TOrder first;
    first.products = {Product().Choices({{u"色", u"赤"}})};
    TOrder second = first;
    second.products = {Product(u"別 (X-1)"), Product(u"別 (X-2)")};
    // Gives the repeated mail a different delivery cost, so that MIN below would show 0 if it had
    // replaced the first or been added to it.
    second.deliveryCost = 0;
    auto store = MakeStore();
    store->AddOrder(MakeOrder(first));
    store->AddOrder(MakeOrder(second));
    EXPECT_TRUE(store->Exists(u"100-0001", u"orders"));
    // The number must match exactly: a blank at its end makes it another order.
    EXPECT_FALSE(store->Exists(u"100-0001 ", u"orders"));
    store->Close();
    EXPECT_EQ(Query(u"SELECT COUNT(*), MIN(DeliveryCost) FROM orders"), (TTable{{u"1", u"330"}}));
    // A repeated order leaves no trace in the other tables either: neither X-1 nor X-2 is there.
    EXPECT_EQ(Query(u"SELECT Code FROM products"), (TTable{{u"P-1"}}));
    EXPECT_EQ(Query(u"SELECT COUNT(*) FROM product_choices"), (TTable{{u"1"}}));
}

// An order whose products cannot be read once its orders row is written.
class TBrokenOrder : public TTirovaOrderItem
{
public:
    // Copies a complete order, so that nothing but the product list can fail.
    explicit TBrokenOrder(const TTirovaOrderItem& order)
        : TTirovaOrderItem(order)
    {
    }
    const TTirovaProductItemList* GetProductItemList() const override { throw EArgumentException(u"broken"); }
};

TEST_F(OrderStore, StoresNothingOfARecordThatFailsHalfWay)
{
    TOrder order;
    order.products = {Product().Choices({{u"色", u"赤"}}).Wrappings({TTirovaWrappingItem(u"a", u"b", 1, 1, 1)})};
    auto store = MakeStore();
    // The exception must reach the caller as it is, after what was written of the order has been
    // taken back.
    EXPECT_THROW(store->AddOrder(TBrokenOrder(MakeOrder(order))), EArgumentException);
    EXPECT_FALSE(store->Exists(order.number, u"orders"));
    // a later mail of the same order is no duplicate
    store->AddOrder(MakeOrder(order));
    store->Close();
    // One row in each table: a rest of the failed try would raise a count to 2, or make the second
    // try a duplicate and leave the products out.
    EXPECT_EQ(Query(u"SELECT (SELECT COUNT(*) FROM orders), (SELECT COUNT(*) FROM wrappings), "
                    u"(SELECT COUNT(*) FROM products), (SELECT COUNT(*) FROM product_choices)"),
              (TTable{{u"1", u"1", u"1", u"1"}}));
}

TEST_F(OrderStore, MergesTheFirstNonEmptyMobileAddress)
{
    TOrder withMobile;
    TOrder withEmptyMobile;
    withEmptyMobile.number = u"100-0002";
    TOrder withoutMobile;
    withoutMobile.number = u"100-0003";
    {
        auto store = MakeStore();
        // the mobile mail may come before its order
        store->AddMobileOrder(TTirovaMobileOrderItem(u"100-0001", u""));
        store->AddMobileOrder(TTirovaMobileOrderItem(u"100-0001", u"first@mobile.jp"));
        store->AddOrder(MakeOrder(withMobile));
        store->AddMobileOrder(TTirovaMobileOrderItem(u"100-0001", u"second@mobile.jp"));
        store->AddOrder(MakeOrder(withEmptyMobile));
        // An address of one blank counts as empty, so this order keeps its own.
        store->AddMobileOrder(TTirovaMobileOrderItem(u"100-0002", u" "));
        store->AddOrder(MakeOrder(withoutMobile));
        // A mobile mail without an order is kept in its table but must not create an order in the
        // merge.
        store->AddMobileOrder(TTirovaMobileOrderItem(u"999-9999", u"lonely@mobile.jp"));
        // Comes after all the records, since it works on the orders that are stored by then.
        store->MergeMobileEmailAddresses();
    }
    EXPECT_EQ(Query(u"SELECT Number, CustomerEmailAddress FROM orders ORDER BY rowid"),
              (TTable{{u"100-0001", u"first@mobile.jp"},
                      {u"100-0002", u"buyer@example.jp"},
                      {u"100-0003", u"buyer@example.jp"}}));
    // One row for an order number and none for 100-0002, whose mobile address was blank.
    EXPECT_EQ(Query(u"SELECT Number, CustomerEmailAddress FROM mobile_email_adddresses ORDER BY rowid"),
              (TTable{{u"100-0001", u"first@mobile.jp"}, {u"999-9999", u"lonely@mobile.jp"}}));
}

TEST_F(OrderStore, StoresEveryCancellationWithItsOwnProducts)
{
    auto store = MakeStore();
    store->AddCancel(MakeCancel(u"100-0001", {{u"A"}, {u"B"}}));
    // The same order number again: unlike orders, cancellations are not dropped as duplicates.
    store->AddCancel(MakeCancel(u"100-0001", {{u"C"}}));
    store->AddCancel(MakeCancel(u"100-0002", {}));
    store->Close();
    EXPECT_EQ(Query(u"SELECT rowid, Number, Date, DeliveryDate, Total FROM cancel_orders ORDER BY rowid"),
              (TTable{{u"1", u"100-0001", u"2024-01-06 10:00:00", u"1月10日", u"1,500"},
                      {u"2", u"100-0001", u"2024-01-06 10:00:00", u"1月10日", u"1,500"},
                      {u"3", u"100-0002", u"2024-01-06 10:00:00", u"1月10日", u"1,500"}}));
    // CancelRowId ties a product to its cancellation, 1 or 2 here, as the number is the same for
    // both. RowNumber starts at 0 again for each cancellation.
    EXPECT_EQ(Query(u"SELECT CancelRowId, Number, RowNumber, Name, Price FROM cancel_products ORDER BY rowid"),
              (TTable{{u"1", u"100-0001", u"0", u"A", u"1,000"},
                      {u"1", u"100-0001", u"1", u"B", u"1,000"},
                      {u"2", u"100-0001", u"0", u"C", u"1,000"}}));
}

// the indexes are made by the first look-up that needs them, not kept up to date with every record
TEST_F(OrderStore, LooksOrderNumbersUpByIndex)
{
    {
        auto store = MakeStore();
        store->AddOrder(MakeOrder(TOrder{}));
        // The answer is not the point: this look-up and the merge below are the calls that make
        // the indexes, and without them the plans would show scans.
        EXPECT_FALSE(store->Exists(u"1", u"orders"));
        store->MergeMobileEmailAddresses();
    }
    // A connection of its own after the store is gone, so it sees the indexes that are kept in the
    // file.
    TSQLiteDatabase db(m_folder / "run.db");
    const std::u16string queries[] = {
        u"SELECT COUNT(*) AS cnt FROM orders WHERE Number=:number",
        u"SELECT COUNT(*) AS cnt FROM mobile_email_adddresses WHERE Number=:number",
        u"UPDATE orders SET CustomerEmailAddress=(SELECT CustomerEmailAddress FROM mobile_email_adddresses  WHERE "
        u"orders.Number=mobile_email_adddresses.Number) WHERE Number=(SELECT Number FROM mobile_email_adddresses "
        u"WHERE orders.Number=mobile_email_adddresses.Number)",
    };
    for (const auto& sql : queries) {
        SCOPED_TRACE(Utf16ToUtf8(sql));
        // Bound only where the statement has the parameter; the update has none.
        if (sql.find(u":number") != std::u16string::npos)
            db.AddParamText(u":number", u"1");
        std::u16string plan;
        // A plan is one row for each step; they are joined line by line so that one search covers
        // them all.
        for (TSQLiteUniTable table = db.GetUniTable(u"EXPLAIN QUERY PLAN " + sql); !table.Eof(); table.Next())
            plan += table.FieldAsString(table.FieldIndex(u"detail")) + u"\n";
        // the update goes over the orders once; every look-up inside it uses an index
        const bool scansOrdersOnce = plan.starts_with(u"SCAN orders\n");
        // With "SCAN orders" at the front the search starts at 5, behind that first word, so any
        // further SCAN still fails the test.
        EXPECT_EQ(plan.find(u"SCAN", scansOrdersOnce ? 5 : 0), std::u16string::npos) << Utf16ToUtf8(plan);
    }
}

TEST_F(OrderStore, RefusesTablesOfOthers)
{
    auto store = MakeStore();
    // A table name cannot be bound as a parameter, so the store has to turn down names it does not
    // expect. Even products, a table of its own, is refused here.
    EXPECT_THROW(store->Exists(u"1", u"orders; DROP TABLE orders"), EArgumentException);
    EXPECT_THROW(store->Exists(u"1", u"products"), EArgumentException);
    // an order number is a value, never SQL
    EXPECT_FALSE(store->Exists(u"' OR '1'='1", u"orders"));
}

TEST_F(OrderStore, ClosesSoThatTheFileCanGo)
{
    auto store = MakeStore();
    store->AddOrder(MakeOrder(TOrder{}));
    store->Close();
    // A second Close must do nothing, as the destructor may also follow an explicit one.
    store->Close();
    // A closed store must fail loudly and not drop the order in silence.
    EXPECT_THROW(store->AddOrder(MakeOrder(TOrder{})), ESQLiteException);
    // remove gives true only if the file was there and could be deleted.
    EXPECT_TRUE(std::filesystem::remove(m_folder / "run.db"));
    store.reset();
    // Destroying the store after its file has gone must not make the file again.
    EXPECT_FALSE(std::filesystem::exists(m_folder / "run.db"));
}

// The products go into a second file beside the first, which holds the customers' data as well: it is the
// user's alone, made anew in place of whatever was at its name, and goes with the store.
TEST_F(OrderStore, KeepsTheSecondFileTheUsersAloneAndRemovesIt)
{
    const std::filesystem::path items = m_folder / "run.db-items";
    const std::filesystem::path elsewhere = m_folder / "elsewhere";
    // The stream is a temporary, so the 15 bytes are written and the file closed before the next
    // line.
    std::ofstream(elsewhere) << "not the store's";
    // The link lies at the second file's name before the store is made. A store that opened it
    // would write the customers' data into the other file.
    std::filesystem::create_symlink(elsewhere, items);
    auto store = MakeStore();
    TOrder order;
    order.products = {Product(u"商品 (P-7)")};
    store->AddOrder(MakeOrder(order));
    // Saving the item file makes the store use its second file before that is looked at.
    store->SaveItemCsv(File("item.csv"), 65001, true);
    store->Close();
    EXPECT_EQ(Query(u"SELECT Code FROM products"), (TTable{{u"P-7"}}));
    // Still the 15 bytes it began with: nothing was written through the link.
    EXPECT_EQ(std::filesystem::file_size(elsewhere), 15u);
    EXPECT_FALSE(std::filesystem::is_symlink(items));
    // Reading and writing for the owner and nothing for the group or others. The second file is
    // still there after Close; it goes when the store is destroyed.
    EXPECT_EQ(std::filesystem::status(items).permissions(),
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    store.reset();
    EXPECT_FALSE(std::filesystem::exists(items));
    EXPECT_TRUE(std::filesystem::exists(m_folder / "run.db"));
}
} // namespace

// The records of a run are written to the file only now and then. When the disk fills up meanwhile, the store
// may lose what it had taken; it must then refuse the CSV files for good, also once there is room again,
// and never write one that lacks an order it took.
TEST_F(OrderStore, AFullDiskNeverLeavesACsvFileWithoutAnOrderItTook)
{
    TFullFileSystem disk;
    // Made directly and not with MakeStore, because the database has to lie on the disk that will
    // be filled. This comes before Fill, as making the tables needs room.
    auto store = std::make_unique<TTirovaOrderSQLite>(PathText(disk.Folder() / "run.db"), std::vector<std::u16string>{},
                                                      TTirovaOrderSQLite::TDeliveryDateTypes{}, TFieldOptions());
    disk.Fill();
    std::vector<std::u16string> taken;
    // Notes a number only once AddOrder has returned, so taken holds exactly the orders the store
    // accepted. An ESQLiteException is a refusal; any other exception fails the test.
    const auto add = [&](int n) {
        TOrder order;
        order.number = u"200-" + Utf8ToUtf16(std::to_string(n));
        // The long name makes each record large, so that the writes to the file come sooner.
        order.products = {Product(u"商品 " + std::u16string(200, u'あ') + u" (P-1)"), Product()};
        try {
            store->AddOrder(MakeOrder(order));
            taken.push_back(order.number);
            return true;
        } catch (const ESQLiteException&) {
            return false;
        }
    };
    int n = 0;
    // The limit ends the loop should the disk not fill up; the check below then reports that.
    while (n < 20000 && add(n))
        ++n;
    ASSERT_LT(n, 20000) << "the disk never ran full";
    disk.Empty();
    // With room again the store may accept or refuse these orders, but those it accepts count just
    // as the earlier ones do.
    for (int more = 0; more < 10; ++more)
        add(++n);
    // Two results are right: the save throws, or the file has all the orders taken. A file that
    // lacks one is the failure looked for.
    try {
        store->SaveOrderCsv(File("order.csv"), 65001, true);
    } catch (const ESQLiteException&) {
        // the orders taken are lost: refused
        return;
    }
    std::ifstream in(m_folder / "order.csv", std::ios::binary);
    const std::u16string csv = Utf8ToUtf16(std::string(std::istreambuf_iterator<char>(in), {}));
    // The comma ends the number, so that 200-1 is not found in 200-10.
    for (const std::u16string& number : taken)
        ASSERT_NE(csv.find(number + u","), std::u16string::npos) << Utf16ToUtf8(number);
}

// Records put go in batches, many rows of a table in one statement: the tables come out as when each record
// is added alone, the duplicates, the empty mobile addresses and the cancellations' own products with them.
TEST_F(OrderStore, RecordsPutFillTheTablesAsRecordsAddedOneByOne)
{
    // Makes the same record for the same n, so both stores get equal input. n % 5 picks the kind:
    // 0 to 2 an order, 3 a cancellation, 4 a mobile mail. Numbers repeat after 900, a multiple of
    // 5, so n = 900 is again an order with the number of n = 0 and thus a real duplicate.
    const auto record = [](int n) {
        const std::u16string number = u"400-" + Utf8ToUtf16(std::to_string(n % 900));
        if (n % 5 == 3) {
            std::vector<TCancelProduct> products(static_cast<std::size_t>(n % 4), TCancelProduct{u"C"});
            return TStoredRecord::Cancel(MakeCancel(number, products));
        }
        if (n % 5 == 4)
            return TStoredRecord::MobileOrder(TTirovaMobileOrderItem(number, n % 3 == 0 ? u"" : u"m@mobile.jp"));
        TOrder order;
        order.number = number;
        order.products.assign(static_cast<std::size_t>(1 + n % 6), Product(u"商品 " + number));
        order.products.front().Choices({{u"色", u"赤"}, {u"サイズ", u"L"}});
        // The group takes the wrappings of its last product, so these are stored just for orders
        // of one product: n = 0 has one, while n = 2 has three and its wrapping is dropped.
        if (n % 2 == 0)
            order.products.front().Wrappings({TTirovaWrappingItem(u"包装", u"花柄", 300, 1, 300)});
        return TStoredRecord::Order(MakeOrder(order), TCsvLayout());
    };
    const std::filesystem::path put = m_folder / "put.db";
    auto added = MakeStore();
    // On a file of its own beside the other store's, as both are open at the same time.
    TTirovaOrderSQLite putStore(PathText(put), {}, {}, TFieldOptions());
    for (int n = 0; n < 1500; ++n) {
        added->Add(record(n));
        // Add stores the record before it returns, while Put hands it over to be stored in a
        // batch; the tables must not show the difference.
        putStore.Put(record(n));
    }
    // the CSV files read the records in pieces of records
    for (const char* prefix : {"added-", "put-"}) {
        TTirovaOrderSQLite& store = prefix == std::string("put-") ? putStore : *added;
        store.SaveOrderCsv(File((prefix + std::string("order.csv")).c_str()), 65001, true);
        store.SaveItemCsv(File((prefix + std::string("item.csv")).c_str()), 65001, true);
        store.SaveCancelCsv(File((prefix + std::string("cancel.csv")).c_str()), 65001, true);
    }
    added->Close();
    putStore.Close();
    const auto bytes = [&](const std::string& name) {
        std::ifstream in(m_folder / name, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    for (const char* csv : {"order.csv", "item.csv", "cancel.csv"}) {
        // Without a least size, two empty files would count as equal.
        EXPECT_GT(bytes(std::string("put-") + csv).size(), 1000u) << csv;
        EXPECT_EQ(bytes(std::string("put-") + csv), bytes(std::string("added-") + csv)) << csv;
    }
    for (const char16_t* table : {u"orders", u"wrappings", u"products", u"product_choices", u"mobile_email_adddresses",
                                  u"cancel_orders", u"cancel_products"}) {
        // Selecting the rowid as well compares the order in which the rows were stored and not
        // just their contents.
        const std::u16string sql = u"SELECT rowid, * FROM " + std::u16string(table) + u" ORDER BY rowid";
        const TTable rows = Query(sql, put);
        // Makes sure that the input reached each table, since two empty tables would be equal too.
        EXPECT_FALSE(rows.empty()) << Utf16ToUtf8(table);
        EXPECT_EQ(rows, Query(sql)) << Utf16ToUtf8(table);
    }
}

// Records put are stored on the store's thread, in the order put; one that cannot be stored fails every
// reading of the store after it, so that no CSV file is written without it.
TEST_F(OrderStore, RecordsPutAreStoredInOrderAndAFailureStopsTheCsvFiles)
{
    TCsvLayout layout;
    {
        auto store = MakeStore();
        // 1000 orders with 700 numbers: those from n = 700 on repeat 300-0 to 300-299 and must be
        // dropped.
        for (int n = 0; n < 1000; ++n) {
            TOrder order;
            order.number = u"300-" + Utf8ToUtf16(std::to_string(n % 700));
            store->Put(TStoredRecord::Order(MakeOrder(order), layout));
        }
        store->Put(TStoredRecord::Cancel(MakeCancel(u"300-1", {{u"A"}})));
        // Asked right after the last Put, so the look-up has to wait until the records put before
        // it are stored.
        EXPECT_TRUE(store->Exists(u"300-699", u"orders"));
        EXPECT_EQ(store->RowCount(TStoredRecord::TTable::tbOrders), 700);
        EXPECT_EQ(store->RowCount(TStoredRecord::TTable::tbCancelOrders), 1);
    }
    // Row 1 is the first order put and row 700 the last new one, which shows that the order was
    // kept across the thread.
    EXPECT_EQ(Query(u"SELECT Number FROM orders WHERE rowid IN (1, 700)"), (TTable{{u"300-0"}, {u"300-699"}}));
    {
        TTirovaOrderSQLite closedStore(File("closed.db"), {}, {}, TFieldOptions());
        TTirovaOrderSQLite* closed = &closedStore;
        closed->Close();
        // Put itself does not throw, although the store is closed; it stands outside the try
        // block, so a throw here would fail the test.
        closed->Put(TStoredRecord::Order(MakeOrder(TOrder{}), layout));
        try {
            // The first reading after the failed record has to report it.
            closed->Exists(u"100-0001", u"orders");
            ADD_FAILURE() << "no failure of the record put";
        } catch (const ESQLiteException& e) {
            // The message names the order's number, so that the user can find the mail that was
            // not stored.
            EXPECT_TRUE(e.Message().starts_with(u"注文番号 100-0001 のメールの注文を保存できなかった"))
                << Utf16ToUtf8(e.Message());
        }
    }

    TFullFileSystem disk;
    auto store = std::make_unique<TTirovaOrderSQLite>(PathText(disk.Folder() / "run.db"), std::vector<std::u16string>{},
                                                      TTirovaOrderSQLite::TDeliveryDateTypes{}, TFieldOptions());
    disk.Fill();
    for (int n = 0; n < 20000; ++n) {
        TOrder order;
        order.number = u"200-" + Utf8ToUtf16(std::to_string(n));
        order.products = {Product(u"商品 " + std::u16string(200, u'あ') + u" (P-1)"), Product()};
        // Not guarded: running out of room must not come out of Put, but has to wait for the next
        // reading.
        store->Put(TStoredRecord::Order(MakeOrder(order), layout));
    }
    disk.Empty();
    // the record that failed, or the records that SQLite lost with it
    EXPECT_THROW(store->MergeMobileEmailAddresses(), ESQLiteException);
    // A second try must be refused as well, though there is room again and the failure was already
    // reported once.
    EXPECT_THROW(store->SaveOrderCsv(File("order.csv"), 65001, true), ESQLiteException);
    // The refusal has to come before a file is made at the target's name.
    EXPECT_FALSE(std::filesystem::exists(m_folder / "order.csv"));
}
