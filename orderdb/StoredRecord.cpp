/*
 * Turns an order, a mobile-order address or a cancellation into the table rows that the store
 * inserts. Each factory method takes its thread's draft, begins a row and adds the values in
 * column order, the texts as UTF-8 into one shared buffer; the constructor then copies the draft
 * into a single block. Values carry no column names, so StoredCsvText finds them by position, and
 * a column moved here has to move there too. All records of a thread share one draft, so a record
 * must be finished before the next one begins.
 */
#include "orderdb/StoredRecord.h"

#include "orderdb/StoredText.h"

#include "common/TutilityText.h"
#include "base/Utf.h"
#include "order/OrderParser.h"

#include <array>
#include <charconv>
#include <cstring>
#include <initializer_list>
#include <string_view>
#include <vector>

using namespace OrderItem;

namespace {
// the texts of a row, each read where it stands
using TTexts = std::initializer_list<std::u16string_view>;
} // namespace

// A record is made in the draft of its thread, whose buffers stay from record to record, then copied into
// one block of its own.
class TStoredRecord::TDraft
{
public:
    // the thread's draft, empty
    static TDraft& Begin();
    // Must come before the row's values, since each value is counted into the row begun last.
    void BeginRow(TTable table);
    void AddText(std::u16string_view text);
    // a number for a text column, in the digits SQLite would give it
    void AddDecimal(std::int64_t number);
    void AddInteger(std::int64_t number);
    // A mark in place of a number, for the rowid is not known while the record is being made.
    void AddFirstRowId();

    // A row names its values by index and its texts by byte offset, never by pointer, so these
    // buffers may move as they grow.
    std::vector<TValue> values;
    std::vector<TRow> rows;
    std::string texts;

private:
    // A text must already stand in texts, for the row's text size is taken from the end of that
    // buffer.
    void AddValue(TValue value);
};

TStoredRecord::TDraft& TStoredRecord::TDraft::Begin()
{
    // One draft per thread lets several threads make records at once without a lock. Clearing at
    // the start also discards what was left when making the record before raised an exception.
    thread_local TDraft draft;
    draft.values.clear();
    draft.rows.clear();
    draft.texts.clear();
    return draft;
}

void TStoredRecord::TDraft::BeginRow(TTable table)
{
    // Starts at the present ends of both buffers with two zeros that AddValue raises. After the 25
    // values of an orders row, the next row gets first = 25.
    rows.push_back({table, static_cast<std::uint32_t>(values.size()), 0, static_cast<std::uint32_t>(texts.size()), 0});
}

void TStoredRecord::TDraft::AddValue(TValue value)
{
    values.push_back(value);
    TRow& row = rows.back();
    ++row.count;
    // Measured from the row's start to the end of the buffer: texts of 3 and 5 bytes give 3, then
    // 8. Integers add no bytes and leave the size as it is.
    if (value.type == TValue::TType::vtText)
        row.textSize = static_cast<std::uint32_t>(texts.size()) - row.textOffset;
}

void TStoredRecord::TDraft::AddText(std::u16string_view text)
{
    // Taken before appending, so that it is the place of the first byte. An empty text still
    // becomes a value, of size 0, and the columns after it keep their positions.
    const auto offset = static_cast<std::uint32_t>(texts.size());
    // as the store writes any text: a surrogate half without its partner becomes U+FFFD
    AppendUtf8(texts, text, "\xEF\xBF\xBD");
    AddValue({.text = {offset, static_cast<std::uint32_t>(texts.size() - offset)}, .type = TValue::TType::vtText});
}

void TStoredRecord::TDraft::AddDecimal(std::int64_t number)
{
    const auto offset = static_cast<std::uint32_t>(texts.size());
    // An int64 takes at most 20 characters with its sign, so to_chars has room enough. It writes
    // no terminating zero, which is why end bounds the append.
    std::array<char, 24> digits{};
    char* end = std::to_chars(digits.data(), digits.data() + digits.size(), number).ptr;
    texts.append(digits.data(), end);
    AddValue({.text = {offset, static_cast<std::uint32_t>(texts.size() - offset)}, .type = TValue::TType::vtText});
}

void TStoredRecord::TDraft::AddInteger(std::int64_t number)
{
    AddValue({.integer = number, .type = TValue::TType::vtInteger});
}

void TStoredRecord::TDraft::AddFirstRowId()
{
    AddValue({.integer = 0, .type = TValue::TType::vtFirstRowId});
}

// Copies everything out of the draft, which is free for the next record afterwards. The offset
// methods compute from the three counts, so these must be set before the body runs.
TStoredRecord::TStoredRecord(TKind kind, std::u16string_view number, const TDraft& draft)
    : m_kind(kind)
    , m_valueCount(static_cast<std::uint32_t>(draft.values.size()))
    , m_rowCount(static_cast<std::uint32_t>(draft.rows.size()))
    , m_numberSize(static_cast<std::uint32_t>(number.size()))
{
    // For a mobile address with a number of 10 characters, 2 values take 32 bytes and 1 row 20, so
    // the number starts at 52 and the texts at 72.
    const std::size_t size = TextsOffset() + draft.texts.size();
    // A mobile mail with neither address nor number has nothing to keep; its block stays null.
    if (size == 0)
        return;
    // The bytes start uninitialised, as the four copies below fill the block completely.
    m_block = std::make_unique_for_overwrite<std::byte[]>(size);
    // an empty part may have no place at all
    const auto copy = [this](std::size_t offset, const void* part, std::size_t bytes) {
        if (bytes != 0)
            std::memcpy(m_block.get() + offset, part, bytes);
    };
    // The parts stand by falling alignment (8, 4, 2 and 1 bytes), so each starts aligned without
    // padding between them. Another order could break the casts in the accessors.
    copy(0, draft.values.data(), draft.values.size() * sizeof(TValue));
    copy(RowsOffset(), draft.rows.data(), draft.rows.size() * sizeof(TRow));
    copy(NumberOffset(), number.data(), number.size() * sizeof(char16_t));
    copy(TextsOffset(), draft.texts.data(), draft.texts.size());
}

// Adds the orders row, then the wrappings, then each product directly followed by its choices.
// StoredCsvText::Order relies on this: it takes the front row as the order and gives a product the
// choice rows right behind it.
TStoredRecord TStoredRecord::Order(const TTirovaOrderItem& record, const TCsvLayout& layout)
{
    TDraft& draft = TDraft::Begin();
    const TTirovaOrderItem::TDeliveryDates parts = record.GetDeliveryDates(layout.deliveryDateTypes);
    // A part that is missing gives an empty text, so its column is still written. The views point
    // into parts, which has to outlive the loop below.
    const auto part = [&](TTirovaOrderItem::TDeliveryDateType type) {
        const auto found = parts.find(type);
        return found != parts.end() ? std::u16string_view(found->second) : std::u16string_view();
    };
    draft.BeginRow(TTable::tbOrders);
    // The list below holds only views, so these two strings need names: as temporaries inside it
    // they could be gone before the loop reads them.
    const std::u16string date = StoredText::FormatDate(record.GetDate());
    const std::u16string deliveryDate = OrderParser::Trim(record.GetDeliveryDate());
    for (const std::u16string_view text :
         TTexts{record.GetNumber(), date, record.GetCustomerName(), record.GetCustomerYomi(), record.GetCustomerPost(),
                record.GetCustomerAddress(), record.GetCustomerEmailAddress(), record.GetPref(),
                record.GetCustomerTel(), record.GetPaymentMethod(), record.GetPointMethod(), record.GetDeliveryMethod(),
                deliveryDate, part(TTirovaOrderItem::ddtDay), part(TTirovaOrderItem::ddtTime),
                part(TTirovaOrderItem::ddtNote), record.GetRemarks(), record.GetShopName()})
        draft.AddText(text);
    // These follow the 18 texts as columns 18 to 24; the delivery cost, fourth here, is column 21.
    for (const std::int32_t value :
         {record.GetSubtotal(), record.GetTax(), record.GetShippingCost(), record.GetDeliveryCost(),
          record.GetPointUse(), record.GetTotal(), record.GetAmount()})
        draft.AddInteger(value);

    // the wrappings of the first ship-to group only
    const TTirovaReceiverList& receivers = record.GetReceivers();
    // front() needs at least one receiver; an order without any gets no wrappings rows.
    if (receivers.GetCount() > 0) {
        const TTirovaWrappingItemList& wrappings = receivers.Items().front().GetWrappings();
        for (int i = 0; i < wrappings.GetCount(); ++i) {
            const TTirovaWrappingItem& item = wrappings.Items()[static_cast<std::size_t>(i)];
            draft.BeginRow(TTable::tbWrappings);
            draft.AddText(record.GetNumber());
            draft.AddInteger(i);
            draft.AddText(item.GetClassification());
            draft.AddText(item.GetName());
            // text columns, which SQLite would give the numbers' digits
            draft.AddDecimal(item.GetPrice());
            draft.AddDecimal(item.GetAmount());
            draft.AddDecimal(item.GetTotal());
        }
    }

    // The record must have a list, though it may be empty; then no product rows follow.
    const TTirovaProductItemList& list = *record.GetProductItemList();
    for (int i = 0; i < list.GetCount(); ++i) {
        const TTirovaProductItem& item = list.GetItem(i);
        draft.BeginRow(TTable::tbProducts);
        draft.AddText(record.GetNumber());
        // The position counts from 0 and is repeated in each choice row, so that number and
        // position together tie a choice to its product.
        draft.AddInteger(i);
        draft.AddText(item.GetName());
        draft.AddText(item.GetCode());
        // Three integers as columns 4 to 6, then seven texts as 7 to 13, the ranges that
        // ProductCells reads.
        draft.AddInteger(item.GetPrice());
        draft.AddInteger(item.GetAmount());
        draft.AddInteger(item.GetTotal());
        for (const std::u16string_view text :
             TTexts{item.GetCustomerName(), item.GetCustomerYomi(), item.GetCustomerPost(), item.GetCustomerAddress(),
                    item.GetCustomerTel(), item.GetCustomerGift(), item.GetAcquisitionPoint()})
            draft.AddText(text);
        const TChoices& choices = item.GetChoices();
        // The product's values must be complete here, since later ones would go to the choice row.
        // Names that come twice are both stored; the CSV text keeps the first value.
        for (std::size_t j = 0; j < choices.size(); ++j) {
            draft.BeginRow(TTable::tbProductChoices);
            draft.AddText(record.GetNumber());
            draft.AddInteger(i);
            draft.AddInteger(static_cast<std::int64_t>(j));
            // ProductCells compares the layout's choice keys with this converted name, so a key in
            // another form finds no value.
            draft.AddText(TUtility::ToZenkaku(choices[j].first));
            draft.AddText(choices[j].second);
        }
    }
    return {TKind::rkOrder, record.GetNumber(), draft};
}

TStoredRecord TStoredRecord::MobileOrder(const TTirovaMobileOrderItem& record)
{
    TDraft& draft = TDraft::Begin();
    // An address of blanks alone counts as none, and the record then carries only its number.
    // Trimming serves just this test; the address is stored as it came.
    if (TUtility::Trim(record.GetCustomerEmailAddress()).empty())
        return {TKind::rkMobileOrder, record.GetNumber(), draft};
    draft.BeginRow(TTable::tbMobileEmailAddresses);
    draft.AddText(record.GetNumber());
    draft.AddText(record.GetCustomerEmailAddress());
    return {TKind::rkMobileOrder, record.GetNumber(), draft};
}

TStoredRecord TStoredRecord::Cancel(const TTirovaCancelItem& record)
{
    TDraft& draft = TDraft::Begin();
    draft.BeginRow(TTable::tbCancelOrders);
    // A list of strings, not views: it owns what FormatDate and Trim return for as long as the
    // loop runs. The amounts are texts here as well, in columns 13 to 16.
    for (const std::u16string& text :
         {record.GetNumber(), StoredText::FormatDate(record.GetDate()), record.GetCustomerName(),
          record.GetCustomerPost(), record.GetCustomerAddress(), record.GetCustomerEmailAddress(),
          record.GetCustomerTel(), record.GetPaymentMethod(), record.GetPointMethod(), record.GetDeliveryMethod(),
          OrderParser::Trim(record.GetDeliveryDate()), record.GetRemarks(), record.GetShopName(), record.GetTax(),
          record.GetShippingCost(), record.GetPointUse(), record.GetTotal()})
        draft.AddText(text);
    // the products of a cancellation mail are those of its own row, also when another mail has the same order
    // number
    const TTirovaCancelProductItemList& list = *record.GetProductItemList();
    for (int i = 0; i < list.GetCount(); ++i) {
        const TTirovaCancelProductItem& item = list.GetItem(i);
        draft.BeginRow(TTable::tbCancelProducts);
        draft.AddText(record.GetNumber());
        draft.AddInteger(i);
        for (const std::u16string& text :
             {item.GetName(), item.GetPrice(), item.GetAmount(), item.GetTotal(), item.GetCustomerName(),
              item.GetCustomerPost(), item.GetCustomerAddress(), item.GetCustomerTel()})
            draft.AddText(text);
        // Column 10, after the eight texts in 2 to 9. The record's first row is its cancel_orders
        // row, so this ties the product to its own mail even when order numbers repeat.
        draft.AddFirstRowId();
    }
    return {TKind::rkCancel, record.GetNumber(), draft};
}
