#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// One row of CSV text in UTF-8, cell by cell, cleaned and quoted as TCsvUtility::AppendCellText does with
// cqDefault and the line feed "\n" inside a cell: the bytes that matter are all ASCII, so UTF-8 is
// written as it comes.
class TUtf8CsvRow
{
public:
    void Clear()
    {
        m_text.clear();
        m_cells = false;
    }
    // a cell after a comma, unless it is the row's first
    void AddCell(std::string_view cell);
    void AddNumber(std::int64_t value);
    // cells that are CSV text already, each after a comma when the row has cells before them
    void AddCells(std::string_view cells);
    // the row end, CR LF
    void End() { m_text += "\r\n"; }
    const std::string& Text() const { return m_text; }

    // the cell as AddCell writes it, without a comma
    static void AppendCell(std::string& out, std::string_view cell);

private:
    void Separate();

    std::string m_text;
    bool m_cells = false;
};
