/*
 * Checks the order, mobile order and cancellation records as values: the prefecture and amount
 * they derive, cloning, equality, ordering by date, number masking and the splitting of delivery
 * texts. The helpers Product, Products and Order fill the long constructors with fixed data, so
 * that a test states only the fields it varies. Larger sets of inputs are tables run in a loop,
 * with a trace that tells which case failed.
 */
#include "common/DateTime.h"
#include "base/Exception.h"
#include "order/Ttirovacancelitem.h"
#include "order/Ttirovamobileorderitem.h"
#include "order/Ttirovaorderitem.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

using namespace OrderItem;

std::unique_ptr<TTirovaProductItem> Product(const std::u16string& name, const std::u16string& shipTo = u"",
                                            std::vector<TTirovaWrappingItem> wrappings = {})
{
    return std::make_unique<TTirovaProductItem>(name, 100, 2, 200, TChoices{{u"色", u"赤"}}, u"2", shipTo, u"", u"",
                                                u"", u"", u"", TTirovaWrappingItemList(wrappings));
}

// Takes the products over: they are held by unique_ptr, so the vector can only be moved along.
TTirovaProductItemList Products(std::vector<std::unique_ptr<TTirovaProductItem>> items)
{
    return TTirovaProductItemList(std::move(items));
}

// The date counts days with the time of day as the fraction, so the default falls at noon.
std::unique_ptr<TTirovaOrderItem> Order(const std::u16string& address, std::int32_t pointUse, std::int32_t total,
                                        const TTirovaProductItemList& products, double date = 45296.5)
{
    return std::make_unique<TTirovaOrderItem>(date, u"N-1", u"山田", u"ヤマダ", u"100-0001", address, u"03", u"a@x.jp",
                                              u"代金引換", u"利用しない", u"宅配便", u"", u"", u"店", 1000, 80, 500,
                                              330, pointUse, total, products);
}

TEST(OrderItem, PrefectureIsCutAtItsSuffixes)
{
    struct TCase
    {
        std::u16string address;
        std::u16string pref;
    };
    // Two addresses hold both 都 and 府, in opposite order, and in both the earlier one decides.
    // Looking for 都 first wherever it stands would cut the Osaka address at 大阪府大阪市都. Without any
    // suffix the result is "---".
    const TCase cases[] = {
        {u"東京都府中市", u"東京都"},     {u"大阪府大阪市都島区", u"大阪府"}, {u"北海道札幌市", u"北海道"},
        {u"神奈川県横浜市", u"神奈川県"}, {u"札幌市中央区", u"---"},          {u"", u"---"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.address.begin(), c.address.end()));
        EXPECT_EQ(Order(c.address, 0, 0, TTirovaProductItemList())->GetPref(), c.pref);
        // Cutting a value that is already cut must change nothing, and "---" must stay "---".
        EXPECT_EQ(PrefectureOf(PrefectureOf(c.address)), PrefectureOf(c.address));
    }
}

TEST(OrderItem, AmountIsPointUseAndTotalWithoutOverflow)
{
    EXPECT_EQ(Order(u"", 100, 2980, TTirovaProductItemList())->GetAmount(), 3080);
    const auto max = std::numeric_limits<std::int32_t>::max();
    const auto min = std::numeric_limits<std::int32_t>::min();
    // One past either limit stays at the limit. A plain 32-bit signed addition would overflow
    // here, which is undefined in C++.
    EXPECT_EQ(Order(u"", max, 1, TTirovaProductItemList())->GetAmount(), max);
    EXPECT_EQ(Order(u"", min, -1, TTirovaProductItemList())->GetAmount(), min);
}

TEST(OrderItem, CloneEqualsTheOriginalAndSharesNothing)
{
    // Built in a lambda because an initializer list would have to copy the unique_ptrs, which
    // cannot be copied.
    auto order = Order(u"東京都千代田区", 0, 1000, Products([] {
                           std::vector<std::unique_ptr<TTirovaProductItem>> items;
                           items.push_back(Product(u"A", u"X", {TTirovaWrappingItem(u"k", u"n", 1, 1, 1)}));
                           items.push_back(Product(u"B"));
                           return items;
                       }()));
    const auto clone = order->Clone();
    EXPECT_TRUE(*clone == *order);
    EXPECT_FALSE(*clone != *order);
    const auto* copy = dynamic_cast<const TTirovaOrderItem*>(clone.get());
    // Stops the test here, since the lines below dereference the pointer.
    ASSERT_NE(copy, nullptr);
    // Equal content is not enough: the products must be separate objects, both in the order's own
    // list and in the lists held by its receivers.
    EXPECT_NE(&copy->GetProductItemList()->GetItem(0), &order->GetProductItemList()->GetItem(0));
    EXPECT_NE(&copy->GetReceivers().Items()[0].GetProducts().GetItem(0),
              &order->GetReceivers().Items()[0].GetProducts().GetItem(0));
    // With the original gone, the checks below can succeed only on data the clone owns.
    order.reset();
    EXPECT_EQ(copy->GetProductItemList()->GetItem(0).GetWrappings().GetCount(), 1);
    EXPECT_EQ(copy->GetPref(), u"東京都");
}

TEST(OrderItem, EqualityComparesEveryField)
{
    const auto a = Order(u"東京都", 0, 1000, TTirovaProductItemList());
    EXPECT_FALSE(*a == *Order(u"東京都", 0, 1001, TTirovaProductItemList()));
    EXPECT_FALSE(*a == *Order(u"大阪府", 0, 1000, TTirovaProductItemList()));
    // the same to the millisecond
    EXPECT_TRUE(*a == *Order(u"東京都", 0, 1000, TTirovaProductItemList(), 45296.5 + 0.1 / kMSecsPerDay));
    // One whole millisecond apart is unequal, where the tenth of one above still counted as equal.
    EXPECT_FALSE(*a == *Order(u"東京都", 0, 1000, TTirovaProductItemList(), 45296.5 + 1.0 / kMSecsPerDay));
    // The number and mail address agree, so it is the kind of record that makes the two unequal.
    EXPECT_FALSE(*a == TTirovaMobileOrderItem(u"N-1", u"a@x.jp"));
}

TEST(OrderItem, LaterDateComparesGreater)
{
    const auto early = Order(u"", 0, 0, TTirovaProductItemList(), 100);
    const auto late = Order(u"", 0, 0, TTirovaProductItemList(), 101);
    EXPECT_TRUE(*late > *early);
    EXPECT_FALSE(*early > *late);
    // Equal dates: the comparison is strict, so neither order is greater.
    EXPECT_FALSE(*early > *Order(u"", 0, 0, TTirovaProductItemList(), 100));
}

TEST(OrderItem, MasksTheNumber)
{
    struct TCase
    {
        const char* name;
        std::u16string number;
        TNumberMask mask;
        std::u16string expected;
    };
    // Mode 0 leaves the first 16 digits and the last count digits readable. With 24 digits and a
    // count of 4, positions 17 to 20 become stars; a count of 8 leaves nothing to mask, and a
    // negative one acts like 0. Mode 1 masks the last count digits instead, but leaves the number
    // whole if the count is negative or longer than the number. Any other mode changes nothing.
    const std::u16string n24 = u"123456789012345678901234";
    const TCase cases[] = {
        {"mode0_count4", n24, {4, 0}, u"1234567890123456****1234"},
        {"mode0_count8", n24, {8, 0}, n24},
        {"mode0_count0", n24, {0, 0}, u"1234567890123456********"},
        {"mode0_negative_count_stops_at_the_end", n24, {-5, 0}, u"1234567890123456********"},
        {"mode0_count_beyond_the_number", n24, {100, 0}, n24},
        {"mode0_short_number", u"1234567890123456", {0, 0}, u"1234567890123456"},
        {"mode1_count4", n24, {4, 1}, u"12345678901234567890****"},
        {"mode1_count_longer_than_number", u"123", {4, 1}, u"123"},
        {"mode1_negative_count", u"123", {-1, 1}, u"123"},
        {"other_mode", n24, {4, 2}, n24},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A mobile order and a cancellation run through the same table and must mask alike.
        EXPECT_EQ(TTirovaMobileOrderItem(c.number, u"").GetMaskedNumber(c.mask), c.expected);
        EXPECT_EQ(TTirovaCancelItem(c.number, u"", u"", {}).GetMaskedNumber(c.mask), c.expected);
    }
}

TEST(OrderItem, MobileRecordHasFixedBaseFields)
{
    // This record knows just a number and a mail address, so the date, prefecture, amount and
    // product list have fixed values.
    const TTirovaMobileOrderItem mobile(u"N", u"E");
    EXPECT_EQ(mobile.GetDate(), 0);
    EXPECT_EQ(mobile.GetPref(), u"---");
    EXPECT_EQ(mobile.GetAmount(), 0);
    EXPECT_EQ(mobile.GetItems().GetCount(), 0);
    EXPECT_TRUE(*mobile.Clone() == mobile);
    EXPECT_TRUE(mobile != TTirovaMobileOrderItem(u"N", u"F"));
    // Kind 3, version 1, then the two fields; unlike a cancellation's text, it has no date,
    // prefecture or amount.
    EXPECT_EQ(mobile.ToCommaText(), u"3,1,N,E");
}

TEST(OrderItem, CancelRecords)
{
    // This constructor takes neither an address nor a total, which is why the prefecture is "---"
    // and the amount 0. The clone must carry both over.
    const TTirovaCancelItem shortNotice(45000, u"N", u"E", u"P", u"PM", u"DM", u"R", u"S");
    EXPECT_EQ(shortNotice.GetPref(), u"---");
    EXPECT_EQ(shortNotice.GetAmount(), 0);
    const auto clone = shortNotice.Clone();
    EXPECT_EQ(clone->GetPref(), u"---");
    EXPECT_EQ(clone->GetAmount(), 0);
    EXPECT_TRUE(*clone == shortNotice);
    // the texts take no part in the equality of cancellations
    EXPECT_TRUE(shortNotice == TTirovaCancelItem(45000, u"N", u"E", u"P", u"PM", u"DM", u"R", u"other shop"));

    // Given names alone, the record still builds a product list, and the other texts of each
    // product, such as the price, are empty.
    const TTirovaCancelItem named(u"N", u"E", u"S", {u"A", u"B"});
    ASSERT_NE(named.GetProductItemList(), nullptr);
    ASSERT_EQ(named.GetProductItemList()->GetCount(), 2);
    EXPECT_EQ(named.GetProductItemList()->GetItem(1).GetName(), u"B");
    EXPECT_EQ(named.GetProductItemList()->GetItem(1).GetPrice(), u"");

    // amounts written with thousands separators still add up
    const TTirovaCancelItem full(45000, u"N", u"C", u"P", u"大阪府大阪市", u"T", u"E", u"PM", u"PO", u"DM", u"", u"R",
                                 u"S", u"80", u"500", u"100", u"1,234", TTirovaCancelProductItemList());
    // The 100 points used and the total "1,234" make 1334. Only the sum drops the separator;
    // GetTotal returns the text as it was given.
    EXPECT_EQ(full.GetAmount(), 1334);
    EXPECT_EQ(full.GetPref(), u"大阪府");
    EXPECT_EQ(full.GetTotal(), u"1,234");
    EXPECT_TRUE(*full.Clone() == full);
}

TEST(OrderItem, ProductListOfAnotherKindIsUnequal)
{
    const TTirovaMobileOrderItem mobile(u"N", u"");
    const TTirovaCancelItem cancel(u"N", u"", u"", {});
    // Neither record has any products, so the lists can differ only in their kind.
    EXPECT_FALSE(mobile.GetItems() == cancel.GetItems());
}

TEST(OrderItem, DeliveryDatesSplitIntoTheWantedParts)
{
    using T = TTirovaOrderItem;
    struct TCase
    {
        const char* name;
        std::u16string text;
        T::TDeliveryDateTypes wanted;
        T::TDeliveryDates expected;
    };
    const std::u16string abc = u"A\r\nB\r\nC\r\n";
    // The wanted parts are served in the order day, time, note. Day and time take one line each,
    // and the note takes all that is left: with day and note wanted, "A" is the day and "B", "C"
    // are the note. A part that finds no line is left out of the result, trailing empty lines are
    // dropped, and a lone CR or LF also ends a line.
    const TCase cases[] = {
        {"all", abc, {T::ddtDay, T::ddtTime, T::ddtNote}, {{T::ddtDay, u"A"}, {T::ddtTime, u"B"}, {T::ddtNote, u"C"}}},
        {"day_and_note", abc, {T::ddtDay, T::ddtNote}, {{T::ddtDay, u"A"}, {T::ddtNote, u"B\r\nC"}}},
        {"time_alone_takes_the_first_line", abc, {T::ddtTime}, {{T::ddtTime, u"A"}}},
        {"note_alone", abc, {T::ddtNote}, {{T::ddtNote, u"A\r\nB\r\nC"}}},
        {"one_line", u"A\r\n", {T::ddtDay, T::ddtTime, T::ddtNote}, {{T::ddtDay, u"A"}}},
        {"empty_text", u"", {T::ddtDay, T::ddtTime, T::ddtNote}, {}},
        {"nothing_wanted", abc, {}, {}},
        {"trailing_blank_lines",
         u"A\r\nB\r\n\r\n\r\n",
         {T::ddtDay, T::ddtNote},
         {{T::ddtDay, u"A"}, {T::ddtNote, u"B"}}},
        {"lone_breaks",
         u"A\nB\rC",
         {T::ddtDay, T::ddtTime, T::ddtNote},
         {{T::ddtDay, u"A"}, {T::ddtTime, u"B"}, {T::ddtNote, u"C"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The delivery text is the only argument that matters here; the rest is filler.
        auto order = std::make_unique<T>(0, u"N", u"", u"", u"", u"", u"", u"", u"", u"", u"", c.text, u"", u"", 0, 0,
                                         0, 0, 0, 0, TTirovaProductItemList());
        EXPECT_EQ(order->GetDeliveryDates(c.wanted), c.expected);
    }
}

TEST(OrderItem, DeliveryDateTypesAsText)
{
    using T = TTirovaOrderItem;
    // Day, time and note are written as 0, 1 and 2. The unknown 7 and the non-number x are skipped
    // without an error, and the order of the input does not matter.
    EXPECT_EQ(DeliveryDateTypesFromString(u"2,0,7,x"), (T::TDeliveryDateTypes{T::ddtDay, T::ddtNote}));
    EXPECT_EQ(DeliveryDateTypesToString({T::ddtDay, T::ddtNote}), u"0,2");
    // The text comes out in ascending order, however the types were listed.
    EXPECT_EQ(DeliveryDateTypesToString({T::ddtNote, T::ddtTime, T::ddtDay}), u"0,1,2");
    EXPECT_EQ(DeliveryDateTypesToString({}), u"");
    EXPECT_EQ(DeliveryDateTypesFromString(u""), T::TDeliveryDateTypes{});
    EXPECT_EQ(DeliveryDateTypesFromString(u"1,1"), T::TDeliveryDateTypes{T::ddtTime});
    // Quotes are removed as in any comma text, so "1" in quotes still counts, while -1 is out of
    // range and skipped.
    EXPECT_EQ(DeliveryDateTypesFromString(u"\"1\",-1"), T::TDeliveryDateTypes{T::ddtTime});
}

} // namespace
