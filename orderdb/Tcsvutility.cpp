/*
 * Turns cells into CSV text and column indexes into letter names and back. A row goes through
 * AppendRowText to AppendCellText, which first cleans the cell and then decides on quotes from the
 * cleaned text. The CommaText functions join their strings without that cleaning. Saving and
 * loading are left to TCsvSaveFile and TCsv. The full list of column names is built on first use
 * and kept in a global guarded by a mutex.
 */
#include "orderdb/Tcsvutility.h"

#include "orderdb/Tcsvsavefile.h"

#include "common/AsciiCase.h"
#include "base/Exception.h"
#include "common/CommaText.h"
#include "common/TutilityText.h"

#include <algorithm>
#include <mutex>

namespace {
// Lets CleanCell hand back an ordinary cell without copying it. A LF counts only when it has to
// become something else.
bool NeedsCleaning(std::u16string_view cell, std::u16string_view linefeed)
{
    for (const char16_t c : cell) {
        if (c == u'\0' || c == u'\r' || (c == u'\n' && linefeed != u"\n"))
            return true;
    }
    return false;
}

// The cell without NUL characters, CR LF and lone CR as LF, and LF as linefeed; into cleaned, reusing it.
std::u16string_view CleanCell(std::u16string_view cell, std::u16string_view linefeed, std::u16string& cleaned)
{
    // The result points into either cell or cleaned, so both must live, unchanged, as long as it
    // is used.
    if (!NeedsCleaning(cell, linefeed))
        return cell;
    cleaned.clear();
    for (std::size_t i = 0; i < cell.size(); ++i) {
        char16_t c = cell[i];
        if (c == u'\0')
            continue;
        if (c == u'\r') {
            // a NUL between CR and LF is gone before the pair is read
            std::size_t next = i + 1;
            while (next < cell.size() && cell[next] == u'\0')
                ++next;
            // Moving to the LF makes the pair one line break: CR, NUL, LF gives one linefeed,
            // while CR, CR, LF gives two.
            if (next < cell.size() && cell[next] == u'\n')
                i = next;
            c = u'\n';
        }
        if (c == u'\n')
            cleaned += linefeed;
        else
            cleaned += c;
    }
    return cleaned;
}

bool NeedsQuotes(std::u16string_view cell)
{
    for (const char16_t c : cell) {
        // The range covers the space, the tab and line breaks, so "a b" is quoted. An empty cell
        // is not.
        if (c == u'"' || c == u',' || (c >= 0x0001 && c <= 0x0020))
            return true;
    }
    return false;
}

void AppendQuoted(std::u16string& text, std::u16string_view cell)
{
    text += u'"';
    for (std::size_t start = 0;;) {
        const std::size_t quote = cell.find(u'"', start);
        // Copies up to and including the next quote, and the line after the test doubles it: a"b
        // becomes "a""b". Without another quote the rest is copied and the loop ends.
        text += cell.substr(start, quote == cell.npos ? cell.npos : quote + 1 - start);
        if (quote == cell.npos)
            break;
        text += u'"';
        start = quote + 1;
    }
    text += u'"';
}

// quoteEmpty matters only together with quote. For a, an empty string and b, the three callers
// give "a","","b" then "a",,"b" and a,,b.
std::u16string JoinQuoted(const std::vector<std::u16string>& cells, bool quoteEmpty, bool quote)
{
    std::u16string text;
    for (std::size_t i = 0; i < cells.size(); ++i) {
        if (i > 0)
            text += u',';
        if (quote && (quoteEmpty || !cells[i].empty()))
            AppendQuoted(text, cells[i]);
        else
            text += cells[i];
    }
    return text;
}

std::mutex g_allColNamesLock;
std::vector<std::u16string> g_allColNames;
} // namespace

namespace TCsvUtility {

std::u16string RowToText(const TStringDynArray& cells, std::u16string_view linefeed, TCellQuotation quotation)
{
    std::u16string text;
    AppendRowText(text, cells, linefeed, quotation);
    return text;
}

void AppendRowText(std::u16string& out, std::span<const std::u16string> cells, std::u16string_view linefeed,
                   TCellQuotation quotation)
{
    // as the comma text of the platform's lists: a row of one empty cell is a pair of quotes
    if (quotation == cqDefault && cells.size() == 1) {
        // A cell of nothing but NUL characters is cleaned to nothing and gets the quotes too. Two
        // empty cells need none, since their comma already shows the row.
        std::u16string scratch;
        if (CleanCell(cells.front(), linefeed, scratch).empty()) {
            out += u"\"\"";
            return;
        }
    }
    for (std::size_t i = 0; i < cells.size(); ++i) {
        if (i > 0)
            out += u',';
        AppendCellText(out, cells[i], linefeed, quotation);
    }
}

void AppendCellText(std::u16string& out, std::u16string_view cell, std::u16string_view linefeed,
                    TCellQuotation quotation)
{
    std::u16string scratch;
    const std::u16string_view cleaned = CleanCell(cell, linefeed, scratch);
    bool quote = false;
    switch (quotation) {
    case cqDefault:
        // Tested after cleaning: with "|" as linefeed, a LF b becomes a|b and needs no quotes,
        // while a kept LF does.
        quote = NeedsQuotes(cleaned);
        break;
    case cqAll:
        quote = true;
        break;
    case cqBlank:
        quote = !cleaned.empty();
        break;
    case cqNone:
        break;
    }
    if (quote)
        AppendQuoted(out, cleaned);
    else
        out += cleaned;
}

std::u16string CommaTextAllQuote(const std::vector<std::u16string>& strings)
{
    return JoinQuoted(strings, true, true);
}

std::u16string CommaTextBlankQuote(const std::vector<std::u16string>& strings)
{
    return JoinQuoted(strings, false, true);
}

std::u16string CommaTextNonQuote(const std::vector<std::u16string>& strings)
{
    return JoinQuoted(strings, false, false);
}

std::u16string CsvToText(const std::vector<TStringDynArray>& csvData, std::u16string_view linefeed)
{
    std::u16string text;
    for (const auto& row : csvData) {
        text += RowToText(row, linefeed, cqDefault);
        // The last row is ended as well, so the text can be continued with further rows; no rows
        // give an empty text.
        text += u"\r\n";
    }
    return text;
}

void SaveToFile(const std::u16string& fileName, const std::vector<TStringDynArray>& cells,
                const std::u16string& returnCode, bool isNew)
{
    // The first row of cells is taken as the column names and is left out when the file already
    // has rows. Commit is reached only if every row was accepted.
    TCsvSaveFile file(fileName, returnCode, 0, cqDefault);
    if (file.Open(isNew) && file.Write(cells, true, true))
        file.Commit();
}

TCsv LoadFromFile(const std::u16string& fileName)
{
    TCsv csv;
    if (!csv.LoadFromFile(fileName))
        throw EInOutError(u"CSVファイルの読み込みに失敗しました。");
    return csv;
}

std::u16string GetColName(std::int32_t index)
{
    if (index < 0 || index >= MAX_COL_COUNT)
        return {};
    std::u16string name;
    // bijective base 26: A is 1 ... Z is 26
    for (std::int32_t n = index + 1; n > 0; n = (n - 1) / 26)
        name.insert(name.begin(), static_cast<char16_t>(u'A' + (n - 1) % 26));
    return name;
}

std::int32_t GetColIndex(std::u16string_view colName)
{
    if (colName.empty())
        return -1;
    std::int32_t value = 0;
    for (const char16_t letter : colName) {
        const char16_t c = TAsciiCase::Upper(letter);
        if (c < u'A' || c > u'Z')
            return -1;
        // The reverse of GetColName, for small letters too: AB gives 1, then 1 * 26 + 2 = 28, so
        // index 27.
        value = value * 26 + (c - u'A' + 1);
        // Tested at each letter, so the value cannot go on growing with the length of the text.
        if (value > MAX_COL_COUNT)
            return -1;
    }
    return value - 1 < MAX_COL_COUNT ? value - 1 : -1;
}

std::vector<std::u16string> GetColNames(std::int32_t count, std::u16string_view prefix, std::u16string_view suffix)
{
    std::vector<std::u16string> names;
    GetColNames(count, names, prefix, suffix);
    return names;
}

void GetColNames(std::int32_t count, std::vector<std::u16string>& names, std::u16string_view prefix,
                 std::u16string_view suffix)
{
    // A negative count gives no names. What names already holds is kept, and the new ones are
    // added after it.
    count = std::clamp(count, 0, MAX_COL_COUNT);
    for (std::int32_t i = 0; i < count; ++i) {
        std::u16string name(prefix);
        name += GetColName(i);
        name += suffix;
        names.push_back(std::move(name));
    }
}

std::vector<std::u16string> GetAllColNames()
{
    const std::lock_guard lock(g_allColNamesLock);
    if (g_allColNames.empty())
        g_allColNames = GetColNames(MAX_COL_COUNT);
    // The copy is made while the lock is still held, so a later ClearAllColNames does not touch
    // the caller's list.
    return g_allColNames;
}

void ClearAllColNames()
{
    const std::lock_guard lock(g_allColNamesLock);
    g_allColNames.clear();
}

} // namespace TCsvUtility
