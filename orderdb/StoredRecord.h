#pragma once

#include "order/Ttirovacancelitem.h"
#include "order/Ttirovamobileorderitem.h"
#include "order/Ttirovaorderitem.h"
#include "orderdb/CsvLayout.h"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// The rows that one record adds to the order store, their texts already in the UTF-8 that the store writes:
// made from the record on any thread, so that storing it only binds and runs the store's statements. The
// rows come in the order in which the store inserts them.
class TStoredRecord
{
public:
    enum class TKind : std::uint8_t
    {
        rkOrder,
        rkMobileOrder,
        rkCancel
    };
    enum class TTable : std::uint8_t
    {
        tbOrders,
        tbWrappings,
        tbProducts,
        tbProductChoices,
        tbMobileEmailAddresses,
        tbCancelOrders,
        tbCancelProducts
    };
    static constexpr std::size_t kTableCount = 7;
    struct TValue
    {
        enum class TType : std::uint8_t
        {
            vtText,
            vtInteger,
            // the rowid of the record's first row
            vtFirstRowId
        };
        TType type;
        std::int64_t integer;
        std::uint32_t offset;
        std::uint32_t size;
    };
    struct TRow
    {
        TTable table;
        std::uint32_t first;
        std::uint32_t count;
    };

    // the delivery-date parts as the layout says
    static TStoredRecord Order(const OrderItem::TTirovaOrderItem& record, const TCsvLayout& layout);
    // no rows for a mail without an address, which would blank the order's own in the merge
    static TStoredRecord MobileOrder(const OrderItem::TTirovaMobileOrderItem& record);
    static TStoredRecord Cancel(const OrderItem::TTirovaCancelItem& record);

    TKind Kind() const { return m_kind; }
    const std::u16string& Number() const { return m_number; }
    const std::vector<TRow>& Rows() const { return m_rows; }
    std::span<const TValue> Values(const TRow& row) const { return {m_values.data() + row.first, row.count}; }
    std::string_view Text(const TValue& value) const
    {
        return std::string_view(m_texts).substr(value.offset, value.size);
    }

private:
    TStoredRecord(TKind kind, std::u16string number);
    void BeginRow(TTable table);
    void AddText(std::u16string_view text);
    void AddInteger(std::int64_t value);
    void AddFirstRowId();

    TKind m_kind;
    std::u16string m_number;
    std::vector<TRow> m_rows;
    std::vector<TValue> m_values;
    std::string m_texts;
};
