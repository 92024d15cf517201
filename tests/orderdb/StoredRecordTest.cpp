#include "orderdb/StoredRecord.h"

#include "TestRecords.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

using namespace TestRecords;

namespace {
using TTable = TStoredRecord::TTable;

// a row as the store binds it: its table, then each value, the texts as they are and the numbers in digits
std::vector<std::string> Bound(const TStoredRecord& record, const TStoredRecord::TRow& row)
{
    std::vector<std::string> values{std::to_string(static_cast<int>(row.table))};
    for (const TStoredRecord::TValue& value : record.Values(row)) {
        switch (value.type) {
        case TStoredRecord::TValue::TType::vtText:
            values.emplace_back(record.Text(value));
            break;
        case TStoredRecord::TValue::TType::vtInteger:
            values.push_back("#" + std::to_string(value.integer));
            break;
        case TStoredRecord::TValue::TType::vtFirstRowId:
            values.emplace_back("first rowid");
            break;
        }
    }
    return values;
}

std::vector<std::vector<std::string>> Bound(const TStoredRecord& record)
{
    std::vector<std::vector<std::string>> rows;
    for (const TStoredRecord::TRow& row : record.Rows())
        rows.push_back(Bound(record, row));
    return rows;
}

std::string Row(TTable table)
{
    return std::to_string(static_cast<int>(table));
}
} // namespace

// Each thread makes its records in a draft of its own that it reuses: a record keeps what it was made of when
// the thread makes the next one, and when the thread has ended.
TEST(StoredRecord, KeepsItsRowsWhenItsThreadMakesTheNextOneAndEnds)
{
    TOrder order;
    order.number = u"100-0001";
    order.products = {Product(u"A (A-1)")
                          .Choices({{u"色", u"赤"}})
                          .Wrappings({TTirovaWrappingItem(u"包装紙", u"花柄", -300, 1, -300)})};
    std::vector<TStoredRecord> records;
    std::thread maker([&] {
        records.push_back(TStoredRecord::Order(MakeOrder(order), TCsvLayout()));
        records.push_back(TStoredRecord::Cancel(MakeCancel(u"100-0002", {{u"B"}})));
        records.push_back(TStoredRecord::MobileOrder(TTirovaMobileOrderItem(u"100-0003", u"")));
    });
    maker.join();

    const TStoredRecord& stored = records[0];
    EXPECT_EQ(stored.Number(), u"100-0001");
    const auto rows = Bound(stored);
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[0][0], Row(TTable::tbOrders));
    EXPECT_EQ(rows[0][1], "100-0001");
    // the wrappings' numbers go into text columns
    EXPECT_EQ(
        rows[1],
        (std::vector<std::string>{Row(TTable::tbWrappings), "100-0001", "#0", "包装紙", "花柄", "-300", "1", "-300"}));
    EXPECT_EQ(rows[2][0], Row(TTable::tbProducts));
    EXPECT_EQ(rows[3], (std::vector<std::string>{Row(TTable::tbProductChoices), "100-0001", "#0", "#0", "色", "赤"}));
    for (const TStoredRecord::TRow& row : stored.Rows()) {
        std::string texts;
        for (const TStoredRecord::TValue& value : stored.Values(row))
            texts += value.type == TStoredRecord::TValue::TType::vtText ? std::string(stored.Text(value)) : "";
        EXPECT_EQ(stored.Texts(row), texts) << Row(row.table);
    }

    EXPECT_EQ(records[1].Number(), u"100-0002");
    EXPECT_EQ(Bound(records[1]).back(),
              (std::vector<std::string>{Row(TTable::tbCancelProducts), "100-0002", "#0", "B", "1,000", "1", "1,000",
                                        "山田 花子", "〒530-0001", "大阪府", "06-1111-2222", "first rowid"}));
    // a mobile-order mail without an address has no rows, but its number
    EXPECT_TRUE(records[2].Rows().empty());
    EXPECT_EQ(records[2].Number(), u"100-0003");
}
