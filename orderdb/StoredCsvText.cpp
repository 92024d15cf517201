#include "orderdb/StoredCsvText.h"

#include "orderdb/CsvLayout.h"
#include "orderdb/StoredRecord.h"
#include "orderdb/Tcsvutility.h"

#include "base/Utf.h"
#include "order/OrderCommaText.h"
#include "order/OrderParser.h"

#include <algorithm>
#include <span>
#include <utility>
#include <vector>

using namespace OrderItem;

namespace {
using TTable = TStoredRecord::TTable;
using TValue = TStoredRecord::TValue;

constexpr std::u16string_view kLinefeed = u"\n";

// The values of the columns of one stored row, as the CSV files read them back: texts as UTF-16, integers
// in decimal.
class TStoredRow
{
public:
    TStoredRow(const TStoredRecord& record, std::span<const TValue> values)
        : m_record(record)
        , m_values(values)
    {
    }

    std::u16string Text(std::size_t column) const { return Utf8ToUtf16(m_record.Text(m_values[column])); }
    std::u16string Number(std::size_t column) const { return OrderCommaText::Number(m_values[column].integer); }

private:
    const TStoredRecord& m_record;
    std::span<const TValue> m_values;
};

// The cells of one CSV row as text.
std::string RowText(const std::vector<std::u16string>& cells)
{
    std::u16string text;
    TCsvUtility::AppendRowText(text, cells, kLinefeed, TCsvUtility::cqDefault);
    text += u"\r\n";
    return Utf16ToUtf8(text);
}

// The cells joined, each after a comma when after is set, else each followed by one.
std::string CellsText(std::span<const std::u16string> cells, bool after)
{
    std::u16string text;
    for (const std::u16string& cell : cells) {
        if (after)
            text += u',';
        TCsvUtility::AppendCellText(text, cell, kLinefeed, TCsvUtility::cqDefault);
        if (!after)
            text += u',';
    }
    return Utf16ToUtf8(text);
}

// One line "classification:name price円" per wrapping.
std::u16string WrappingCell(const TStoredRecord& record)
{
    std::u16string cell;
    for (const TStoredRecord::TRow& row : record.Rows()) {
        if (row.table != TTable::tbWrappings)
            continue;
        const TStoredRow wrapping(record, record.Values(row));
        cell += wrapping.Text(2) + u":" + wrapping.Text(3) + u" " + wrapping.Number(4) + u"円\r\n";
    }
    return OrderParser::Trim(cell);
}

// The cells of each product: name, code, its choices, the value of each item-choice column, price, amount,
// total and its ship-to columns.
std::vector<std::vector<std::u16string>> ProductCells(const TStoredRecord& record, const TCsvLayout& layout)
{
    std::vector<std::vector<std::u16string>> products;
    const auto& rows = record.Rows();
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (rows[i].table != TTable::tbProducts)
            continue;
        // by name in UTF-16 order; of a name that comes twice the first value
        std::vector<std::pair<std::u16string, std::u16string>> choices;
        for (std::size_t j = i + 1; j < rows.size() && rows[j].table == TTable::tbProductChoices; ++j) {
            const TStoredRow choice(record, record.Values(rows[j]));
            choices.emplace_back(choice.Text(3), choice.Text(4));
        }
        std::stable_sort(choices.begin(), choices.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
        choices.erase(std::unique(choices.begin(), choices.end(),
                                  [](const auto& a, const auto& b) { return a.first == b.first; }),
                      choices.end());
        std::u16string choicesCell;
        for (const auto& [name, value] : choices) {
            if (!choicesCell.empty())
                choicesCell += kLinefeed;
            choicesCell += name + u":" + value;
        }
        const TStoredRow product(record, record.Values(rows[i]));
        std::vector<std::u16string> cells{product.Text(2), product.Text(3), choicesCell};
        for (const std::u16string& key : layout.choiceKeys) {
            const auto found = std::ranges::find_if(choices, [&](const auto& choice) { return choice.first == key; });
            cells.push_back(found != choices.end() ? found->second : std::u16string());
        }
        for (std::size_t column = 4; column < 7; ++column)
            cells.push_back(product.Number(column));
        for (std::size_t column = 7; column < 14; ++column)
            cells.push_back(product.Text(column));
        products.push_back(std::move(cells));
    }
    return products;
}
} // namespace

namespace StoredCsvText {
TOrderText Order(const TStoredRecord& record, const TCsvLayout& layout)
{
    const TStoredRow order(record, record.Values(record.Rows().front()));
    // the columns of the orders table in the order of the CSV's header: number, date, name, reading, post
    // code, address, telephone; then the e-mail cell; then the rest
    const std::vector<std::u16string> head{order.Text(0), order.Text(1), order.Text(2), order.Text(3),
                                           order.Text(4), order.Text(5), order.Text(8)};
    std::vector<std::u16string> tail{order.Text(9), order.Text(10), order.Text(11), order.Text(12)};
    if (layout.deliveryDateTypes.contains(TTirovaOrderItem::ddtDay))
        tail.push_back(order.Text(13));
    if (layout.deliveryDateTypes.contains(TTirovaOrderItem::ddtTime))
        tail.push_back(order.Text(14));
    if (layout.deliveryDateTypes.contains(TTirovaOrderItem::ddtNote))
        tail.push_back(order.Text(15));
    for (const std::size_t column : {16, 17})
        tail.push_back(order.Text(column));
    for (const std::size_t column : {18, 19, 20})
        tail.push_back(order.Number(column));
    if (layout.fieldOptions.Has(TFieldOptions::foDeliveryCost))
        tail.push_back(order.Number(21));
    for (const std::size_t column : {22, 23})
        tail.push_back(order.Number(column));
    const bool wrapping = layout.fieldOptions.Has(TFieldOptions::foWrapping);
    const std::u16string wrappingCell = wrapping ? WrappingCell(record) : std::u16string();
    if (wrapping)
        tail.push_back(wrappingCell);

    TOrderText text;
    for (std::vector<std::u16string>& product : ProductCells(record, layout)) {
        std::vector<std::u16string> item{order.Text(0)};
        item.insert(item.end(), product.begin(), product.end());
        if (wrapping)
            item.push_back(wrappingCell);
        text.items += RowText(item);
        tail.insert(tail.end(), std::make_move_iterator(product.begin()), std::make_move_iterator(product.end()));
    }
    text.head = CellsText(head, false);
    text.tail = CellsText(tail, true) + "\r\n";
    return text;
}

std::string Cancel(const TStoredRecord& record)
{
    const TStoredRow cancel(record, record.Values(record.Rows().front()));
    // the columns of the cancel_orders table in the order of the CSV's header
    std::vector<std::u16string> cells;
    for (const std::size_t column : {0, 1, 2, 3, 4, 6, 5, 7, 8, 9, 11, 12, 13, 14, 15, 16})
        cells.push_back(cancel.Text(column));
    for (const TStoredRecord::TRow& row : record.Rows()) {
        if (row.table != TTable::tbCancelProducts)
            continue;
        const TStoredRow product(record, record.Values(row));
        for (std::size_t column = 2; column < 10; ++column)
            cells.push_back(product.Text(column));
    }
    return RowText(cells);
}

std::string EmailCell(std::u16string_view email)
{
    std::u16string cell;
    TCsvUtility::AppendCellText(cell, email, kLinefeed, TCsvUtility::cqDefault);
    return Utf16ToUtf8(cell);
}
} // namespace StoredCsvText
