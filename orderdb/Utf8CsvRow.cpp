#include "orderdb/Utf8CsvRow.h"

#include <charconv>

namespace {
bool NeedsCleaning(std::string_view cell)
{
    return cell.find_first_of(std::string_view("\0\r", 2)) != std::string_view::npos;
}

// no NUL, CR LF and a lone CR as LF
void Clean(std::string_view cell, std::string& cleaned)
{
    for (std::size_t i = 0; i < cell.size(); ++i) {
        char c = cell[i];
        if (c == '\0')
            continue;
        if (c == '\r') {
            // a NUL between CR and LF is gone before the pair is read
            std::size_t next = i + 1;
            while (next < cell.size() && cell[next] == '\0')
                ++next;
            if (next < cell.size() && cell[next] == '\n')
                i = next;
            c = '\n';
        }
        cleaned += c;
    }
}

bool NeedsQuotes(std::string_view cell)
{
    for (const char c : cell) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == ',' || (byte >= 0x01 && byte <= 0x20))
            return true;
    }
    return false;
}

void AppendQuoted(std::string& out, std::string_view cell)
{
    out += '"';
    for (std::size_t start = 0;;) {
        const std::size_t quote = cell.find('"', start);
        out += cell.substr(start, quote == cell.npos ? cell.npos : quote + 1 - start);
        if (quote == cell.npos)
            break;
        out += '"';
        start = quote + 1;
    }
    out += '"';
}
} // namespace

void TUtf8CsvRow::AppendCell(std::string& out, std::string_view cell)
{
    std::string cleaned;
    if (NeedsCleaning(cell)) {
        Clean(cell, cleaned);
        cell = cleaned;
    }
    if (NeedsQuotes(cell))
        AppendQuoted(out, cell);
    else
        out += cell;
}

void TUtf8CsvRow::Separate()
{
    if (m_cells)
        m_text += ',';
    m_cells = true;
}

void TUtf8CsvRow::AddCell(std::string_view cell)
{
    Separate();
    AppendCell(m_text, cell);
}

void TUtf8CsvRow::AddNumber(std::int64_t value)
{
    Separate();
    char digits[24];
    const auto result = std::to_chars(digits, digits + sizeof digits, value);
    m_text.append(digits, result.ptr);
}

void TUtf8CsvRow::AddCells(std::string_view cells)
{
    Separate();
    m_text += cells;
}
