#include "orderdb/Tcsvutility.h"

#include "orderdb/Tcsvsavefile.h"

#include "common/AsciiCase.h"
#include "common/Exception.h"
#include "common/CommaText.h"
#include "common/TutilityText.h"

#include <algorithm>
#include <mutex>

namespace {
std::u16string CleanCell(std::u16string_view cell, std::u16string_view linefeed)
{
    std::u16string text
        = cell.find(u'\0') != std::u16string_view::npos ? TUtility::TrimNullText(cell) : std::u16string(cell);
    if (text.find(u'\r') == std::u16string::npos && (linefeed == u"\n" || text.find(u'\n') == std::u16string::npos))
        return text;
    std::u16string result;
    result.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        char16_t c = text[i];
        if (c == u'\r') {
            if (i + 1 < text.size() && text[i + 1] == u'\n')
                ++i;
            c = u'\n';
        }
        if (c == u'\n')
            result += linefeed;
        else
            result += c;
    }
    return result;
}

void AppendQuoted(std::u16string& text, std::u16string_view cell)
{
    text += u'"';
    for (const char16_t c : cell) {
        if (c == u'"')
            text += u'"';
        text += c;
    }
    text += u'"';
}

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
    std::vector<std::u16string> cleaned;
    cleaned.reserve(cells.size());
    for (const auto& cell : cells)
        cleaned.push_back(CleanCell(cell, linefeed));
    switch (quotation) {
    case cqAll:
        return CommaTextAllQuote(cleaned);
    case cqBlank:
        return CommaTextBlankQuote(cleaned);
    case cqNone:
        return CommaTextNonQuote(cleaned);
    case cqDefault:
        break;
    }
    return TCommaText::ToText(cleaned);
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
        text += u"\r\n";
    }
    return text;
}

void SaveToFile(const std::u16string& fileName, const std::vector<TStringDynArray>& cells,
                const std::u16string& returnCode, bool isNew)
{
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
        value = value * 26 + (c - u'A' + 1);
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
    return g_allColNames;
}

void ClearAllColNames()
{
    const std::lock_guard lock(g_allColNamesLock);
    g_allColNames.clear();
}

} // namespace TCsvUtility
