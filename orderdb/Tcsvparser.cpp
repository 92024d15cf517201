/*
 * Presents a CSV file as data rows whose cells are found by column name or index. LoadFromFile
 * reads the cells through TCsv and hands them to TCSVData, which builds the header from the first
 * row and numbers the rest from 0. GetRow joins a copy of one row to the shared header, so a
 * lookup by name goes through the header to an index and from there to the cell.
 */
#include "orderdb/Tcsvparser.h"

#include "orderdb/Tcsv.h"

#include "base/Exception.h"
#include "base/Utf.h"

#include <algorithm>
#include <string>

namespace {
const TStringDynArray kNoNames;

[[noreturn]] void RaiseNotFound()
{
    throw EListError(u"項目が見つかりません。");
}

[[noreturn]] void RaiseOutOfRange(std::int32_t index)
{
    throw EListError(u"リストのインデックスが範囲を超えています (" + Utf8ToUtf16(std::to_string(index)) + u")");
}
} // namespace

namespace TCSVParser {

THeader::THeader(const TStringDynArray& names)
{
    for (std::size_t i = 0; i < names.size(); ++i)
        m_cols.emplace(names[i], static_cast<std::int32_t>(i));
}

bool THeader::Contains(const std::vector<std::u16string>& columnNames) const
{
    return std::ranges::all_of(columnNames, [&](const std::u16string& name) { return m_cols.contains(name); });
}

std::int32_t THeader::GetCol(std::u16string_view columnName) const
{
    const auto found = m_cols.find(columnName);
    if (found == m_cols.end())
        RaiseNotFound();
    return found->second;
}

TRow::TRow(std::shared_ptr<const IHeader> header, TStringDynArray cells)
    : m_header(std::move(header))
    , m_cells(std::move(cells))
{
}

TRow TRow::New(std::shared_ptr<const IHeader> header, TStringDynArray cells)
{
    return TRow(std::move(header), std::move(cells));
}

const std::u16string& TRow::GetCell(std::int32_t col) const
{
    if (col < 0 || col >= static_cast<std::int32_t>(m_cells.size()))
        RaiseOutOfRange(col);
    return m_cells[static_cast<std::size_t>(col)];
}

const std::u16string& TRow::GetCell(std::u16string_view colName) const
{
    return GetCell(m_header->GetCol(colName));
}

TRowEnumerator::TRowEnumerator(std::shared_ptr<const ICSVData> csvData)
    : m_csvData(std::move(csvData))
{
}

bool TRowEnumerator::MoveNext()
{
    // With two data rows the index goes from -1 to 0 and 1 and then stays, so GetCurrent after the
    // end still gives the last row.
    if (m_index + 1 >= m_csvData->GetRowCount())
        return false;
    ++m_index;
    return true;
}

TRow TRowEnumerator::GetCurrent() const
{
    return m_csvData->GetRow(m_index);
}

// The header is read from rows before they are moved away: m_header is declared before m_rows, and
// members are initialised in that order.
TCSVData::TCSVData(std::vector<TStringDynArray> rows, std::u16string errorMessage)
    : m_header(std::make_shared<THeader>(rows.empty() ? kNoNames : rows.front()))
    , m_rows(std::move(rows))
    , m_errorMessage(std::move(errorMessage))
{
}

std::int32_t TCSVData::GetRowCount() const
{
    // A header alone gives 0; without the test, no rows at all would give -1.
    return m_rows.size() >= 2 ? static_cast<std::int32_t>(m_rows.size()) - 1 : 0;
}

TRow TCSVData::GetRow(std::int32_t row) const
{
    if (row < 0 || row >= GetRowCount())
        RaiseOutOfRange(row);
    // Data row 0 is m_rows[1]. The copied cells and the shared header let the row outlive this
    // object.
    return TRow::New(m_header, m_rows[static_cast<std::size_t>(row) + 1]);
}

bool TCSVData::IsHeaderContains(const std::vector<std::u16string>& columnNames) const
{
    return m_header->Contains(columnNames);
}

std::shared_ptr<const ICSVData> LoadFromFile(const std::u16string& fileName, std::int32_t headerRow)
{
    if (headerRow < 0)
        throw EArgumentException(u"見出し行の行番号が不正です。");
    TCsv csv;
    csv.LoadFromFile(fileName, headerRow);
    return std::make_shared<TCSVData>(csv.GetCells(), csv.GetErrorMessage());
}

} // namespace TCSVParser
