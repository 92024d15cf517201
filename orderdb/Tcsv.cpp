/*
 * Reads CSV text into rows of equal length. Each character passes Filter and goes to TCsvReader,
 * which splits cells and rows; Finish then cuts off the heading rows and evens the widths.
 * LoadFromFile reports a failure by false and a message, LoadFromString lets exceptions through,
 * and ReadFile raises one of its own. Row indexes count from 0 after the headings are cut.
 */
#include "orderdb/Tcsv.h"

#include "base/Exception.h"
#include "common/TfileutilsShell.h"
#include "common/TutilityConversion.h"
#include "base/Utf.h"

#include "platform/stream/Tfilestream.h"

#include <algorithm>

namespace {
// Carriage returns and the control characters but tab and line feed are dropped, also inside quotes; a
// vertical tab is a line feed.
bool Filter(char16_t& c)
{
    // Changed through the reference, so the reader sees a line feed, which ends the row unless
    // quotes are open.
    if (c == u'\v')
        c = u'\n';
    if (c > 0x80)
        return true;
    if (c == u'\t' || c == u'\n')
        return true;
    return c >= 0x20 && c < 0x7F;
}

// Rows and cells come into being only when a character is appended. A line feed at the end of the
// text thus adds no row, while an empty line between two others becomes an empty row.
class TCsvReader
{
public:
    void Read(char16_t c)
    {
        if (m_atCellStart) {
            m_atCellStart = false;
            // Only the first character decides: in ab"c the quote is ordinary text. A comma or
            // line feed here leaves the cell empty and starts the next one.
            m_plain = c != u'"';
            if (!m_plain) {
                m_insideQuotes = true; // the opening quote is not part of the cell
                return;
            }
        }
        if (m_plain) {
            ReadOutsideQuotes(c);
            return;
        }
        // Traced for "a""b": the first quote opens, the second closes, the third opens again and
        // is appended, the fourth closes, which gives a"b.
        if (c == u'"') {
            // of a doubled quote the second one goes back inside and stands for itself
            m_insideQuotes = !m_insideQuotes;
            if (m_insideQuotes)
                Append(c);
        } else if (m_insideQuotes) {
            Append(c);
        } else {
            // After the closing quote a comma or line feed ends the cell, and other text is still
            // added to it: "a"b gives ab.
            ReadOutsideQuotes(c);
        }
    }

    TCsv::TRows Finish(std::int32_t headerRow)
    {
        // headerRow is the number of rows to drop, at most those there are. The width is taken
        // after the cut, so a long heading does not widen the data; rows of 1 and 3 cells both
        // come out with 3.
        const auto drop = std::min<std::size_t>(static_cast<std::size_t>(headerRow), m_rows.size());
        m_rows.erase(m_rows.begin(), m_rows.begin() + static_cast<std::ptrdiff_t>(drop));
        std::size_t width = 0;
        for (const auto& row : m_rows)
            width = std::max(width, row.size());
        for (auto& row : m_rows)
            row.resize(width);
        return std::move(m_rows);
    }

private:
    void ReadOutsideQuotes(char16_t c)
    {
        if (c == u'\n')
            NextRow();
        else if (c == u',')
            NextCol();
        else
            Append(c);
    }
    void Append(char16_t c)
    {
        if (m_rows.size() <= m_row)
            m_rows.resize(m_row + 1);
        auto& row = m_rows[m_row];
        if (row.size() <= m_col)
            row.resize(m_col + 1);
        row[m_col] += c;
    }
    void NextRow()
    {
        ++m_row;
        m_col = 0;
        m_atCellStart = true;
    }
    void NextCol()
    {
        ++m_col;
        m_atCellStart = true;
    }

    TCsv::TRows m_rows;
    std::size_t m_row = 0;
    std::size_t m_col = 0;
    bool m_atCellStart = true;
    bool m_plain = true;
    bool m_insideQuotes = false;
};
} // namespace

void TCsv::Init()
{
    m_rowSize = 0;
    m_colSize = 0;
    m_data.clear();
}

// When the file cannot be read, the table loaded before stays. A negative headerRow is found only
// after Init and leaves the table empty.
bool TCsv::LoadFromFile(const std::u16string& fileName, std::int32_t headerRow)
{
    m_errorMessage.clear();
    try {
        std::u16string text;
        {
            TFileStream stream(TFileUtils::ToPath(fileName), TFileMode::fmOpenRead);
            text = TUtility::ToUnicode(stream);
        }
        return LoadFromString(text, headerRow);
    } catch (const Exception& e) {
        m_errorMessage = e.Message();
    } catch (const std::exception& e) {
        m_errorMessage = Utf8ToUtf16(e.what());
    }
    return false;
}

bool TCsv::LoadFromString(std::u16string_view text, std::int32_t headerRow)
{
    m_errorMessage.clear();
    Init();
    m_data = ReadData(text, headerRow);
    m_rowSize = static_cast<std::int32_t>(m_data.size());
    // Finish gave all rows the same length, so the first one stands for them all.
    m_colSize = m_data.empty() ? 0 : static_cast<std::int32_t>(m_data.front().size());
    return true;
}

TCsv::TRows TCsv::ReadData(std::u16string_view text, std::int32_t headerRow)
{
    // Finish casts the number to an unsigned type, where -1 would become huge and drop every row.
    if (headerRow < 0)
        throw EArgumentException(u"見出し行の行番号が不正です。");
    TCsvReader reader;
    for (char16_t c : text) {
        if (Filter(c))
            reader.Read(c);
    }
    return reader.Finish(headerRow);
}

TCsv::TRows TCsv::ReadFile(const std::u16string& fileName)
{
    TCsv csv;
    if (!csv.LoadFromFile(fileName))
        throw EFCreateError(u"ファイルの読み込みに失敗しました。" + fileName);
    return csv.m_data;
}

// Pairs by position up to the end of the shorter list: three numbers and two rows give two pairs.
std::vector<TCsv::TRowWithIndex> TCsv::CreateRowMapDynArray(const std::vector<std::int32_t>& rows, const TRows& data)
{
    std::vector<TRowWithIndex> result;
    const std::size_t count = std::min(rows.size(), data.size());
    result.reserve(count);
    for (std::size_t i = 0; i < count; ++i)
        result.emplace_back(rows[i], data[i]);
    return result;
}

std::u16string TCsv::GetCell(std::int32_t row, std::int32_t col) const
{
    // A place outside the table gives an empty text, whereas GetRow raises out_of_range, for a
    // negative row too, since the cast makes it a huge index.
    if (row < 0 || col < 0 || row >= static_cast<std::int32_t>(m_data.size()))
        return {};
    const TRow& cells = m_data[static_cast<std::size_t>(row)];
    return col < static_cast<std::int32_t>(cells.size()) ? cells[static_cast<std::size_t>(col)] : std::u16string();
}

const TCsv::TRow& TCsv::GetRow(std::int32_t row) const
{
    return m_data.at(static_cast<std::size_t>(row));
}

// Copies the rows in the order asked for, a repeated index giving its row again; one index outside
// the table raises.
TCsv::TRows TCsv::GetRows(const std::vector<std::int32_t>& rowIndex) const
{
    TRows rows;
    rows.reserve(rowIndex.size());
    for (const std::int32_t row : rowIndex)
        rows.push_back(GetRow(row));
    return rows;
}

std::vector<TCsv::TRowWithIndex> TCsv::GetRowsWithRow() const
{
    std::vector<TRowWithIndex> result;
    result.reserve(m_data.size());
    for (std::size_t i = 0; i < m_data.size(); ++i)
        result.emplace_back(static_cast<std::int32_t>(i), m_data[i]);
    return result;
}

std::vector<TCsv::TRowWithIndex> TCsv::GetRowsWithRow(const std::vector<std::int32_t>& rowIndex) const
{
    // GetRows gives one row per index, so both lists are equally long: 5 and 2 give row 5 with 5,
    // then row 2 with 2.
    return CreateRowMapDynArray(rowIndex, GetRows(rowIndex));
}
