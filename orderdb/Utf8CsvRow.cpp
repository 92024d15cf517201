#include "orderdb/Utf8CsvRow.h"

#include <charconv>
#include <cstdint>
#include <cstring>

namespace {
// no NUL, CR LF and a lone CR as LF; the bytes between them go over as they stand
void Clean(std::string_view cell, std::string& cleaned)
{
    cleaned.reserve(cell.size());
    for (std::size_t i = 0; i < cell.size(); ++i) {
        std::size_t end = i;
        while (end < cell.size() && cell[end] != '\0' && cell[end] != '\r')
            ++end;
        cleaned += cell.substr(i, end - i);
        if (end == cell.size())
            break;
        if (cell[end] == '\r') {
            // a NUL between CR and LF is gone before the pair is read
            std::size_t next = end + 1;
            while (next < cell.size() && cell[next] == '\0')
                ++next;
            if (next < cell.size() && cell[next] == '\n')
                end = next;
            cleaned += '\n';
        }
        i = end;
    }
}

// A quote, comma, blank or control character (a NUL or CR among them) needs quotes. Most cells need
// nothing, so they are looked at eight bytes at a time: a byte below 0x21, or one that is 0 after the quote
// or the comma is taken away, sets its top bit (bytes of 0x80 and above never do).
bool NeedsQuotes(std::string_view cell)
{
    constexpr std::uint64_t kOnes = 0x0101010101010101u;
    constexpr std::uint64_t kTops = 0x8080808080808080u;
    const auto below = [](std::uint64_t eight, std::uint64_t n) { return (eight - kOnes * n) & ~eight & kTops; };
    std::size_t i = 0;
    for (std::uint64_t eight = 0; i + sizeof eight <= cell.size(); i += sizeof eight) {
        std::memcpy(&eight, cell.data() + i, sizeof eight);
        if ((below(eight, 0x21) | below(eight ^ (kOnes * '"'), 1) | below(eight ^ (kOnes * ','), 1)) != 0)
            return true;
    }
    for (; i < cell.size(); ++i) {
        const auto byte = static_cast<unsigned char>(cell[i]);
        if (byte <= 0x20 || byte == '"' || byte == ',')
            return true;
    }
    return false;
}

// a NUL or CR is cleaned away
bool NeedsCleaning(std::string_view cell)
{
    return cell.find('\0') != std::string_view::npos || cell.find('\r') != std::string_view::npos;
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
    if (!NeedsQuotes(cell)) {
        out += cell;
        return;
    }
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
