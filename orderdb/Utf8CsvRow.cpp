#include "orderdb/Utf8CsvRow.h"

#include <array>
#include <charconv>

namespace {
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

// what a byte of a cell asks for: a NUL or CR is cleaned away, a quote, comma, blank or control character
// needs quotes
enum TByteNeed : unsigned char
{
    bnCleaning = 1,
    bnQuotes = 2
};

constexpr auto kByteNeeds = [] {
    std::array<unsigned char, 256> needs{};
    needs[0] = bnCleaning;
    for (unsigned char c = 0x01; c <= 0x20; ++c)
        needs[c] = bnQuotes;
    needs['\r'] = bnCleaning | bnQuotes;
    needs['"'] = bnQuotes;
    needs[','] = bnQuotes;
    return needs;
}();

unsigned char Needs(std::string_view cell)
{
    unsigned char needs = 0;
    for (const char c : cell)
        needs |= kByteNeeds[static_cast<unsigned char>(c)];
    return needs;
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
    unsigned char needs = Needs(cell);
    std::string cleaned;
    if ((needs & bnCleaning) != 0) {
        Clean(cell, cleaned);
        cell = cleaned;
        needs = Needs(cell);
    }
    if ((needs & bnQuotes) != 0)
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
