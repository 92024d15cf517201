/*
 * Checks the order, item and cancellation CSV files that the store writes from the records it was
 * given. A test makes a store, adds records, saves the files and then reads them back, as cells
 * through TCsv or as raw bytes where quoting, line ends or the byte order mark matter. The column
 * positions in the expectations follow from the store's settings: choice names, delivery-date
 * parts and field options each widen the rows. The later tests cover failing writes, where a file
 * must be whole or stay untouched.
 */
#include "StoreFixture.h"
#include "TestRecords.h"

#include "orderdb/Tcsv.h"
#include "orderdb/Tcsvsavefile.h"

#include "base/Exception.h"
#include "common/TutilityConversion.h"
#include "order/Ttirovamobileorderitem.h"
#include "support/FullFileSystem.h"

namespace {
using namespace TestRecords;

class OrderCsv : public StoreFixture
{
protected:
    // Reads a saved file back as cells, the header being row 0. A load error is recorded with its
    // message and the test goes on, because the ASSERT macros cannot be used in a function that
    // returns a value.
    TCsv::TRows Rows(const char* name) const
    {
        TCsv csv;
        EXPECT_TRUE(csv.LoadFromFile(File(name))) << Utf16ToUtf8(csv.GetErrorMessage());
        return csv.GetCells();
    }
};

const TFieldOptions kBothOptions({TFieldOptions::foWrapping, TFieldOptions::foDeliveryCost});

TEST_F(OrderCsv, WritesOrderCellsThenProductSlots)
{
    TOrder order;
    order.deliveryDate = u"1月10日\r\n午前中";
    order.products = {
        Product(u"ギフト (G-1)")
            .Price(1980, 2)
            .Choices({{u"色", u"赤"}, {u"カラー", u"青"}, {u"色", u"白"}, {u"ｻｲｽﾞ", u"L"}}),
        // a ship-to group takes the wrappings of its last product
        Product(u"タオル").Wrappings(
            {TTirovaWrappingItem(u"包装紙", u"花柄", 300, 1, 300), TTirovaWrappingItem(u"のし", u"御祝", 0, 1, 0)}),
    };
    {
        // Each setting adds columns: three choice names make a product slot 13 + 3 = 16 cells
        // wide, and three date parts and two options make the order part 19 + 3 + 2 = 24. The
        // third choice name matches no product and must still keep its column.
        auto store
            = MakeStore({u"色", u"ｻｲｽﾞ", u"なし"},
                        {TTirovaOrderItem::ddtDay, TTirovaOrderItem::ddtTime, TTirovaOrderItem::ddtNote}, kBothOptions);
        store->AddOrder(MakeOrder(order));
        // 65001 is the UTF-8 code page and 0 the ANSI one; true starts the file anew with a
        // header, false appends to what is there.
        store->SaveOrderCsv(File("order.csv"), 65001, true);
    }
    const auto rows = Rows("order.csv");
    ASSERT_EQ(rows.size(), 2u);
    // The header has ten product slots however few products there are: 24 + 160 = 184 cells.
    EXPECT_EQ(rows[0].size(), 24u + 10 * 16);
    const TStringDynArray& row = rows[1];
    // The delivery date comes back with LF for the CRLF it was given, and its first two lines fill
    // the day and time cells; there is no third line, so the note is empty.
    EXPECT_EQ(TStringDynArray(row.begin(), row.begin() + 24),
              (TStringDynArray{u"100-0001",
                               u"2024-01-05 09:07:30",
                               u"山田 太郎",
                               u"ヤマダ タロウ",
                               u"〒100-0001",
                               u"東京都千代田区千代田1-1",
                               u"03-1234-5678",
                               u"buyer@example.jp",
                               u"代金引換",
                               u"利用しない",
                               u"宅配便",
                               u"1月10日\n午前中",
                               u"1月10日",
                               u"午前中",
                               u"",
                               u"",
                               u"テストショップ",
                               u"1000",
                               u"80",
                               u"500",
                               u"330",
                               u"0",
                               u"1910",
                               u"包装紙:花柄 300円\nのし:御祝 0円"}));
    // choices by name in UTF-16 order, the first value of a name; the configured half-width name finds the
    // choice stored in full width
    EXPECT_EQ(TStringDynArray(row.begin() + 24, row.begin() + 24 + 16),
              (TStringDynArray{u"ギフト (G-1)", u"G-1", u"カラー:青\nサイズ:L\n色:赤", u"赤", u"L", u"", u"1980", u"2",
                               u"3960", u"", u"", u"", u"", u"", u"", u"10"}));
    // the file's rows are read as equally long: the header's ten slots
    EXPECT_TRUE(std::all_of(row.begin() + 56, row.end(), [](const auto& cell) { return cell.empty(); }));
    // The second slot starts at 24 + 16 = 40. Its wrappings are not in the slot but in the last
    // cell of the order part.
    EXPECT_EQ(TStringDynArray(row.begin() + 40, row.begin() + 56),
              (TStringDynArray{u"タオル", u"", u"", u"", u"", u"", u"1000", u"1", u"1000", u"", u"", u"", u"", u"", u"",
                               u"10"}));
}

TEST_F(OrderCsv, CountsCellsBySettingsAndProducts)
{
    TOrder none;
    none.products = {};
    TOrder twelve;
    twelve.number = u"100-0002";
    // Two more products than the header has slots, to show that a row grows past the header and no
    // product is dropped.
    twelve.products.assign(12, Product(u"小物"));
    {
        auto store = MakeStore();
        store->AddOrder(MakeOrder(none));
        store->AddOrder(MakeOrder(twelve));
        store->SaveOrderCsv(File("order.csv"), 0, true);
    }
    // without options and delivery-date parts the order part has 19 cells; no empty slots are added
    const auto rows = Rows("order.csv");
    // Counts the cells up to the last filled one, because the reader pads all rows to the longest.
    // This works here as both the order part and a product slot end in a filled cell, 1910 and 10.
    const auto cellCount = [](const TStringDynArray& row) {
        std::size_t count = row.size();
        while (count > 0 && row[count - 1].empty())
            --count;
        return count;
    };
    // 12 * 13 + 19 = 175, more than the 149 cells that ten slots would take.
    EXPECT_EQ(rows[0].size(), 12u * 13 + 19); // the longest row
    EXPECT_EQ(cellCount(rows[1]), 19u);
    EXPECT_EQ(cellCount(rows[2]), 19u + 12 * 13);
    // The twelfth product's name stands at 19 + 11 * 13 = 162.
    EXPECT_EQ(rows[2][19 + 11 * 13], u"小物");
}

TEST_F(OrderCsv, WritesRowsInTheOrderOfTheMails)
{
    {
        auto store = MakeStore();
        // Neither ascending nor descending, so a file sorted by number in either direction would
        // give a different text below.
        for (const auto number : {u"300", u"100", u"200"}) {
            TOrder order;
            order.number = number;
            store->AddOrder(MakeOrder(order));
        }
        store->SaveOrderCsv(File("order.csv"), 0, true);
        store->SaveItemCsv(File("item.csv"), 0, true);
    }
    for (const char* name : {"order.csv", "item.csv"}) {
        SCOPED_TRACE(name);
        const auto rows = Rows(name);
        ASSERT_EQ(rows.size(), 4u);
        // Joining the numbers of the three rows checks their order in one comparison; row 0 is the
        // header.
        EXPECT_EQ(rows[1][0] + rows[2][0] + rows[3][0], u"300100200");
    }
}

// Many records are read in pieces on several threads: every row still comes once, in the order of the mails,
// with its own products, choices and wrappings, also where a piece ends with an order without products and
// with records of other kinds and duplicates between the orders.
TEST_F(OrderCsv, ManyRecordsComeInTheOrderOfTheMails)
{
    // More orders than two pieces can hold, so the rows have to be joined across piece borders,
    // and the last piece is not a full one.
    constexpr int kOrders = 2 * TTirovaOrderSQLite::kRecordsAPiece + 500;
    // The numbers fall as the mails go on, so rows sorted by order number would come out reversed
    // and fail.
    const auto number = [](int i) { return Utf8ToUtf16(std::to_string(900000 - i)); };
    const auto productName
        = [](int i, int j) { return Utf8ToUtf16("商品 " + std::to_string(i) + "-" + std::to_string(j)); };
    {
        auto store = MakeStore({}, {}, TFieldOptions({TFieldOptions::foWrapping}));
        for (int i = 0; i < kOrders; ++i) {
            TOrder order;
            order.number = number(i);
            order.products.clear();
            // From none to three products an order, by i % 4, so that orders without products turn
            // up all through the run.
            for (int j = 0; j < i % 4; ++j) {
                TProduct product = Product(productName(i, j));
                // Only the second product gets a choice, which shows whether choices stay with
                // their own product.
                if (j == 1)
                    product.Choices({{u"色", Utf8ToUtf16(std::to_string(i))}});
                // All the products of such an order get the same wrapping, so the last product,
                // whose wrappings count for the group, has it too.
                if (i % 5 == 0)
                    product.Wrappings({TTirovaWrappingItem(u"のし", Utf8ToUtf16(std::to_string(i)), 0, 1, 0)});
                order.products.push_back(product);
            }
            store->AddOrder(MakeOrder(order));
            // Cancellations, mobile mails and repeated orders fall between the orders at steps of
            // 7, 5 and 9. They take up places among the records but must add no row to the order
            // and item files.
            if (i % 7 == 0)
                store->AddCancel(MakeCancel(number(i), {{productName(i, 0)}}));
            if (i % 5 == 0)
                store->AddMobileOrder(TTirovaMobileOrderItem(number(i), u"mobile@example.jp"));
            if (i % 9 == 0)
                store->AddOrder(MakeOrder(order));
        }
        // the three files at the same time, as a run writes them
        auto staged = store->StageCsvFiles({{TCsvOutput::TKind::ckOrder, File("order.csv"), 0, true},
                                            {TCsvOutput::TKind::ckItem, File("item.csv"), 65001, true},
                                            {TCsvOutput::TKind::ckCancel, File("cancel.csv"), 65001, true}});
        for (TTirovaOrderSQLite::TStagedCsv& file : staged) {
            // A staged entry holds a file only if its writing succeeded, so this is checked before
            // it is dereferenced and committed.
            ASSERT_TRUE(file.file);
            TTirovaOrderSQLite::CommitCsv(*file.file);
        }
    }
    const auto orders = Rows("order.csv");
    const auto items = Rows("item.csv");
    ASSERT_EQ(orders.size(), kOrders + 1u);
    // Runs on through the whole item file across the orders, starting behind the header, so a
    // missing or extra row shifts all that follow.
    std::size_t item = 1;
    for (int i = 0; i < kOrders; ++i) {
        SCOPED_TRACE(i);
        const TStringDynArray& row = orders[i + 1];
        ASSERT_EQ(row[0], number(i));
        // An order without products has no wrapping either: i = 5 has one product and gives "のし:5
        // 0円", while i = 20 has none and gives an empty cell.
        const std::u16string wrapping
            = i % 5 == 0 && i % 4 != 0 ? u"のし:" + Utf8ToUtf16(std::to_string(i)) + u" 0円" : u"";
        // foWrapping adds one cell to the 19 of the order part: the wrapping is at 19 and the
        // first product slot at 20.
        EXPECT_EQ(row[19], wrapping);
        for (int j = 0; j < 10; ++j) {
            // Slots are 13 cells wide with the choices in their third cell, so for the second
            // product the name is at 33 and the choices at 35. Slots past the order's products
            // must be empty.
            EXPECT_EQ(row[20 + 13 * j], j < i % 4 ? productName(i, j) : u"");
            EXPECT_EQ(row[22 + 13 * j], j == 1 && i % 4 > 1 ? u"色:" + Utf8ToUtf16(std::to_string(i)) : u"");
        }
        for (int j = 0; j < i % 4; ++j, ++item) {
            ASSERT_LT(item, items.size());
            EXPECT_EQ(items[item][0], number(i));
            EXPECT_EQ(items[item][1], productName(i, j));
            EXPECT_EQ(items[item].back(), wrapping);
        }
    }
    // No row may be left over, such as one from a repeated order.
    EXPECT_EQ(item, items.size());
    const auto cancels = Rows("cancel.csv");
    // One cancellation for each i divisible by 7, rounded up, and the header: 8 orders would give
    // i = 0 and 7, and (8 + 6) / 7 = 2.
    ASSERT_EQ(cancels.size(), (kOrders + 6) / 7 + 1u);
    for (std::size_t k = 1; k < cancels.size(); ++k)
        EXPECT_EQ(cancels[k][0], number(static_cast<int>(k - 1) * 7));
}

TEST_F(OrderCsv, WritesTheHeaderRowOnlyIntoANewOrEmptyFile)
{
    // The earlier text has no line break at its end, yet the new order must start a row of its
    // own.
    WriteBytes(m_folder / "append.csv", "earlier,row");
    WriteBytes(m_folder / "empty.csv", "");
    {
        auto store = MakeStore();
        store->AddOrder(MakeOrder(TOrder{}));
        store->SaveOrderCsv(File("append.csv"), 0, false);
        store->SaveOrderCsv(File("empty.csv"), 65001, false);
    }
    const auto appended = Rows("append.csv");
    ASSERT_EQ(appended.size(), 2u);
    EXPECT_EQ(appended[0][0], u"earlier");
    EXPECT_EQ(appended[1][0], u"100-0001");
    // Looks at the raw bytes, since a mark would not show in the cells. Appending to an empty file
    // writes the header without a byte order mark, unlike a UTF-8 file started anew.
    const auto bytes = ReadBytes(m_folder / "empty.csv");
    EXPECT_TRUE(bytes.starts_with("\xE6\xB3\xA8\xE6\x96\x87\xE7\x95\xAA\xE5\x8F\xB7,")) << "注文番号 without a mark";
}

TEST_F(OrderCsv, ItemCsvHasARowPerProduct)
{
    // An order without products has no row in the item file, so the header and the three products
    // of the other order make four rows.
    TOrder none;
    none.number = u"100-0000";
    none.products = {};
    TOrder three;
    three.products = {Product(u"A").Choices({{u"ｻｲｽﾞ", u"S"}}), Product(u"B"),
                      Product(u"C").Wrappings({TTirovaWrappingItem(u"包装紙", u"花柄", 300, 1, 300),
                                               TTirovaWrappingItem(u"のし", u"御祝", 0, 1, 0)})};
    {
        auto store = MakeStore({u"ｻｲｽﾞ"}, {}, kBothOptions);
        store->AddOrder(MakeOrder(none));
        store->AddOrder(MakeOrder(three));
        store->SaveItemCsv(File("item.csv"), 65001, true);
    }
    const auto rows = Rows("item.csv");
    ASSERT_EQ(rows.size(), 4u);
    // 14 cells, one for the choice name and one for the wrappings. foDeliveryCost adds nothing
    // here, as it belongs to the order file.
    EXPECT_EQ(rows[0].size(), 16u);
    EXPECT_EQ(rows[1],
              (TStringDynArray{u"100-0001", u"A", u"", u"サイズ:S", u"S", u"1000", u"1", u"1000", u"", u"", u"", u"",
                               u"", u"", u"10", u"包装紙:花柄 300円\nのし:御祝 0円"}));
    // No product has a ship-to name, so the three form one group, and the wrappings given to C
    // appear on the rows of A and B too.
    for (std::size_t i = 1; i < 4; ++i)
        EXPECT_EQ(rows[i].back(), u"包装紙:花柄 300円\nのし:御祝 0円");
    EXPECT_EQ(rows[2][1], u"B");
    EXPECT_EQ(rows[2][4], u"");
}

TEST_F(OrderCsv, ItemCsvWithoutChoiceNames)
{
    {
        auto store = MakeStore({}, {}, TFieldOptions({TFieldOptions::foWrapping}));
        store->AddOrder(MakeOrder(TOrder{}));
        store->SaveItemCsv(File("wrapping.csv"), 0, true);
    }
    {
        // Both stores use the same database name, so the first one's file is removed to let the
        // second begin without its records.
        std::filesystem::remove(m_folder / "run.db");
        auto store = MakeStore();
        store->AddOrder(MakeOrder(TOrder{}));
        store->SaveItemCsv(File("plain.csv"), 0, true);
    }
    // The wrapping option accounts for the one cell of difference; with no choice names set, there
    // are no choice columns.
    EXPECT_EQ(Rows("wrapping.csv")[1].size(), 15u);
    EXPECT_EQ(Rows("plain.csv")[1].size(), 14u);
    EXPECT_EQ(Rows("plain.csv")[1][13], u"10");
}

TEST_F(OrderCsv, CancelCsvListsEachCancellationsOwnProducts)
{
    {
        auto store = MakeStore();
        // Two cancellations of one order number: both are kept, and the products must not mix,
        // though the number alone cannot tell them apart.
        store->AddCancel(MakeCancel(u"100-0001", {{u"A"}, {u"B"}}));
        store->AddCancel(MakeCancel(u"100-0001", {{u"C"}}));
        store->AddCancel(MakeCancel(u"100-0002", {}, u"12,345"));
        store->SaveCancelCsv(File("cancel.csv"), 0, true);
    }
    const auto rows = Rows("cancel.csv");
    ASSERT_EQ(rows.size(), 4u);
    // 16 cells for the cancellation and ten slots of 8 for its products.
    EXPECT_EQ(rows[0].size(), 96u);
    EXPECT_EQ(TStringDynArray(rows[1].begin(), rows[1].begin() + 16),
              (TStringDynArray{u"100-0001", u"2024-01-06 10:00:00", u"山田 太郎", u"〒100-0001", u"東京都千代田区",
                               u"03-1234-5678", u"buyer@example.jp", u"代金引換", u"利用しない", u"宅配便", u"",
                               u"テストショップ", u"80", u"500", u"0", u"1,500"}));
    EXPECT_EQ(
        TStringDynArray(rows[1].begin() + 16, rows[1].begin() + 24),
        (TStringDynArray{u"A", u"1,000", u"1", u"1,000", u"山田 花子", u"〒530-0001", u"大阪府", u"06-1111-2222"}));
    EXPECT_EQ(rows[1][24], u"B");
    EXPECT_EQ(rows[2][16], u"C");
    // The second cancellation has one product; B, of the first one with the same number, must not
    // slip into its next slot.
    EXPECT_EQ(rows[2][24], u"");
    EXPECT_EQ(rows[3][15], u"12,345");
    EXPECT_EQ(rows[3][16], u"");
    // The total holds a comma and is therefore quoted. The row ends right behind it: no empty
    // slots are written for a cancellation without products.
    EXPECT_NE(ReadBytes(m_folder / "cancel.csv").find(",\"12,345\"\r\n"), std::string::npos);
}

// The rows are written from the text each record was stored with: its cells cleaned and quoted as when
// they were read back, a text of the store's (a surrogate half alone becomes U+FFFD), and the order's
// e-mail cell as the merge left it.
TEST_F(OrderCsv, StoredRowsKeepEveryCellAsTheDatabaseHoldsIt)
{
    using namespace std::string_literals;
    TOrder order;
    order.email = u"own@x";
    // The s suffix keeps the length of the literal, so the NUL and the x after it are part of the
    // text; without it the string would end at the NUL.
    order.address = u"東京都,千代田区\r\n1-1\r2\0x"s;
    order.products = {Product(u"\xD800名 \"A\" (P-1)")};
    TOrder other;
    other.number = u"100-0002";
    // The tab is there to show that it makes a cell quoted, just as a comma does.
    other.email = u"a\tb@x";
    {
        auto store = MakeStore();
        store->AddOrder(MakeOrder(order));
        store->AddOrder(MakeOrder(other));
        store->AddMobileOrder(TTirovaMobileOrderItem(u"100-0001", u"m,obile@x"));
        // Comes before the files are saved, since the e-mail cell has to show the merged address
        // and not own@x.
        store->MergeMobileEmailAddresses();
        store->SaveOrderCsv(File("order.csv"), 65001, true);
        store->SaveOrderCsv(File("order-ansi.csv"), 0, true);
        store->SaveItemCsv(File("item.csv"), 65001, true);
    }
    // CRLF and a lone CR both become LF, and the NUL is dropped; the comma and the line breaks
    // call for the quotes.
    const std::string address = "\"東京都,千代田区\n1-1\n2x\"";
    // The three bytes are U+FFFD in UTF-8, in place of the lone surrogate, and the quotes inside
    // the cell are doubled.
    const std::string name = "\"\xEF\xBF\xBD名 \"\"A\"\" (P-1)\"";
    const std::string csv = ReadBytes(m_folder / "order.csv");
    // Cells with a blank are quoted too, such as the date and the names, while the postal code
    // stays bare.
    EXPECT_NE(csv.find("\r\n100-0001,\"2024-01-05 09:07:30\",\"山田 太郎\",\"ヤマダ タロウ\",〒100-0001," + address
                       + ",03-1234-5678,\"m,obile@x\",代金引換,"),
              std::string::npos)
        << csv;
    // The product's code P-1 is still found, although the name before it was changed by the
    // cleaning.
    EXPECT_NE(csv.find(",1910," + name + ",P-1,"), std::string::npos) << csv;
    EXPECT_NE(csv.find("\r\n100-0002,"), std::string::npos);
    EXPECT_NE(csv.find(",03-1234-5678,\"a\tb@x\",代金引換,"), std::string::npos) << "an address without mobile mail";
    // the same cells in the ANSI code page, where U+FFFD has no character
    const std::string ansi = ReadBytes(m_folder / "order-ansi.csv");
    EXPECT_NE(ansi.find(TUtility::UnicodeToAnsi(u",1910,\"?名 \"\"A\"\" (P-1)\",P-1,", 0)), std::string::npos);
    EXPECT_NE(ansi.find(TUtility::UnicodeToAnsi(u",03-1234-5678,\"m,obile@x\",", 0)), std::string::npos);
    const std::string items = ReadBytes(m_folder / "item.csv");
    EXPECT_NE(items.find("\r\n100-0001," + name + ",P-1,"), std::string::npos) << items;
}

TEST_F(OrderCsv, EmptyRunGivesTheHeaderRowOnly)
{
    {
        auto store = MakeStore();
        store->SaveCancelCsv(File("cancel.csv"), 65001, true);
        store->SaveOrderCsv(File("order.csv"), 0, true);
    }
    const std::string cancel = ReadBytes(m_folder / "cancel.csv");
    // A UTF-8 file started anew begins with the byte order mark.
    EXPECT_TRUE(cancel.starts_with(kUtf8Bom + "注文番号,注文日時,"));
    // Ends with the last header cell of the tenth slot and a line end: nothing follows when there
    // are no records.
    EXPECT_TRUE(cancel.ends_with("送付先電話番号10\r\n"));
    EXPECT_EQ(Rows("order.csv").size(), 1u);
}

TEST_F(OrderCsv, FailuresNameTheFile)
{
    auto store = MakeStore();
    store->AddOrder(MakeOrder(TOrder{}));
    // The folder does not exist, so opening fails for appending as well as for a new file.
    const std::u16string missing = PathText(m_folder / "none" / "order.csv");
    // Turns the exception into its text for comparing. An exception of another type passes through
    // and fails the test, and a save that succeeds gives a text that matches no expected message.
    const auto message = [](const auto& save) -> std::u16string {
        try {
            save();
        } catch (const EArgumentException& e) {
            return e.Message();
        }
        return u"no exception";
    };
    const std::u16string reason = u" (No such file or directory)";
    EXPECT_EQ(message([&] { store->SaveOrderCsv(missing, 0, false); }),
              u"ファイルのオープンに失敗しました。" + missing + reason);
    EXPECT_EQ(message([&] { store->SaveItemCsv(missing, 0, true); }),
              u"ファイルのオープンに失敗しました。" + missing + reason);
    EXPECT_EQ(message([&] { store->SaveCancelCsv(missing, 0, true); }),
              u"ファイルのオープンに失敗しました。" + missing + reason);

    // a full disk: the rows do not fit, and the old files stay as they were
    TFullFileSystem disk;
    const std::u16string order = PathText(disk.Folder() / "order.csv");
    const std::u16string cancel = PathText(disk.Folder() / "cancel.csv");
    // Written before the disk is filled, as it needs room itself.
    WriteBytes(disk.Folder() / "order.csv", "old order\r\n");
    disk.Fill();
    const std::u16string full = u" (" + SystemErrorText(disk.ExpectedError()) + u")";
    EXPECT_EQ(message([&] { store->SaveOrderCsv(order, 0, true); }),
              u"ファイルの書き込みに失敗しました。" + order + full);
    EXPECT_EQ(message([&] { store->SaveCancelCsv(cancel, 0, true); }),
              u"ファイルの書き込みに失敗しました。" + cancel + full);
    // The failed save must neither shorten nor replace the old file, and where there was none, no
    // part of a new one may be left.
    EXPECT_EQ(ReadBytes(disk.Folder() / "order.csv"), "old order\r\n");
    EXPECT_FALSE(std::filesystem::exists(disk.Folder() / "cancel.csv"));
}

// The order and the item file come from one reading of the records: the one that cannot be written fails
// alone, with its own message, and the other is written whole.
TEST_F(OrderCsv, AFileThatFailsLeavesTheOtherWhole)
{
    // Three full pieces, so that reading has to go on for the item file well after the order file
    // has failed.
    constexpr int kOrders = 3 * TTirovaOrderSQLite::kRecordsAPiece;
    const auto number = [](int i) { return Utf8ToUtf16(std::to_string(500000 + i)); };
    auto store = MakeStore();
    for (int i = 0; i < kOrders; ++i) {
        TOrder order;
        order.number = number(i);
        // rows enough that the order file's writes fail before its end
        order.address = std::u16string(200, u'住');
        store->AddOrder(MakeOrder(order));
    }
    TFullFileSystem disk;
    const std::u16string missing = PathText(m_folder / "none" / "order.csv");
    const std::u16string full = PathText(disk.Folder() / "order.csv");
    const struct
    {
        std::u16string path;
        bool onFullDisk;
        std::u16string message;
    } cases[] = {
        {missing, false, u"ファイルのオープンに失敗しました。" + missing + u" (No such file or directory)"},
        {full, true,
         u"ファイルの書き込みに失敗しました。" + full + u" (" + SystemErrorText(disk.ExpectedError()) + u")"},
    };
    for (const auto& one : cases) {
        SCOPED_TRACE(Utf16ToUtf8(one.path));
        // without a small file system of its own the limit would hold for the item file too
        if (one.onFullDisk && !disk.IsSmallFileSystem())
            continue;
        if (one.onFullDisk)
            disk.Fill();
        // The results are read below in the order of the requests: staged[0] is the order file and
        // staged[1] the item file.
        auto staged = store->StageCsvFiles({{TCsvOutput::TKind::ckOrder, one.path, 0, true},
                                            {TCsvOutput::TKind::ckItem, File("item.csv"), 65001, true}});
        // Gives the room back for the next steps; the failure is already held in the staged entry.
        disk.Empty();
        ASSERT_EQ(staged.size(), 2u);
        EXPECT_FALSE(staged[0].file);
        // The failure comes as a stored exception and is not thrown by StageCsvFiles, as a throw
        // would take the item file's result with it. It is rethrown here to compare its message.
        ASSERT_TRUE(staged[0].failure);
        try {
            std::rethrow_exception(staged[0].failure);
        } catch (const EArgumentException& e) {
            EXPECT_EQ(e.Message(), one.message);
        }
        ASSERT_TRUE(staged[1].file);
        EXPECT_FALSE(staged[1].failure);
        TTirovaOrderSQLite::CommitCsv(*staged[1].file);
        const auto items = Rows("item.csv");
        // item.csv has the same name in both rounds, so this count also shows that the second
        // commit replaces the file and does not append.
        ASSERT_EQ(items.size(), kOrders + 1u);
        for (int i = 0; i < kOrders; ++i)
            ASSERT_EQ(items[i + 1][0], number(i));
        EXPECT_FALSE(std::filesystem::exists(disk.Folder() / "order.csv"));
    }
}
} // namespace
