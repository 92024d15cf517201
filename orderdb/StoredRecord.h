#pragma once

#include "order/Ttirovacancelitem.h"
#include "order/Ttirovamobileorderitem.h"
#include "order/Ttirovaorderitem.h"
#include "orderdb/CsvLayout.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>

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
    // 16 bytes: a row's values are read one after the other
    struct TValue
    {
        enum class TType : std::uint8_t
        {
            vtText,
            vtInteger,
            // the rowid of the record's first row
            vtFirstRowId
        };
        struct TTextPlace
        {
            std::uint32_t offset;
            std::uint32_t size;
        };
        union {
            std::int64_t integer;
            TTextPlace text;
        };
        TType type;
    };
    struct TRow
    {
        TTable table;
        std::uint32_t first;
        std::uint32_t count;
        // where the row's texts are, one after the other
        std::uint32_t textOffset;
        std::uint32_t textSize;
    };

    // the delivery-date parts as the layout says
    static TStoredRecord Order(const OrderItem::TTirovaOrderItem& record, const TCsvLayout& layout);
    // no rows for a mail without an address, which would blank the order's own in the merge
    static TStoredRecord MobileOrder(const OrderItem::TTirovaMobileOrderItem& record);
    static TStoredRecord Cancel(const OrderItem::TTirovaCancelItem& record);

    TKind Kind() const { return m_kind; }
    std::u16string_view Number() const { return {reinterpret_cast<const char16_t*>(At(NumberOffset())), m_numberSize}; }
    std::span<const TRow> Rows() const { return {reinterpret_cast<const TRow*>(At(RowsOffset())), m_rowCount}; }
    std::span<const TValue> Values(const TRow& row) const
    {
        return {reinterpret_cast<const TValue*>(At(0)) + row.first, row.count};
    }
    std::string_view Text(const TValue& value) const
    {
        return {reinterpret_cast<const char*>(At(TextsOffset())) + value.text.offset, value.text.size};
    }
    // the texts of all the row's values
    std::string_view Texts(const TRow& row) const
    {
        return {reinterpret_cast<const char*>(At(TextsOffset())) + row.textOffset, row.textSize};
    }

private:
    class TDraft;
    TStoredRecord(TKind kind, std::u16string_view number, const TDraft& draft);
    const std::byte* At(std::size_t offset) const { return m_block.get() + offset; }
    std::size_t RowsOffset() const { return m_valueCount * sizeof(TValue); }
    std::size_t NumberOffset() const { return RowsOffset() + m_rowCount * sizeof(TRow); }
    std::size_t TextsOffset() const { return NumberOffset() + m_numberSize * sizeof(char16_t); }

    TKind m_kind;
    // The record in one block, which the thread that stores it frees at once: its values, then its rows, then
    // its number, then its texts.
    std::unique_ptr<std::byte[]> m_block;
    std::uint32_t m_valueCount = 0;
    std::uint32_t m_rowCount = 0;
    std::uint32_t m_numberSize = 0;
};
