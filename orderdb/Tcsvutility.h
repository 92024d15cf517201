#pragma once

#include "orderdb/Tcsv.h"
#include "orderdb/Tstringdynarray.h"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// Rows of cells to CSV text, and spreadsheet column names (A, B, ..., XFD).
namespace TCsvUtility {

enum TCellQuotation
{
    cqDefault, // only cells holding a double quote, a comma or a character U+0001 to U+0020
    cqAll, // every cell, the empty ones too
    cqBlank, // every non-empty cell
    cqNone
};

// The row as one text without a row end. Each cell first loses its NUL characters and has CR LF and lone CR
// turned into LF, and LF into linefeed when that is not "\n".
std::u16string RowToText(const TStringDynArray& cells, std::u16string_view linefeed, TCellQuotation quotation);
// The same, appended to out.
void AppendRowText(std::u16string& out, std::span<const std::u16string> cells, std::u16string_view linefeed,
                   TCellQuotation quotation);
// One cell of a row of several, cleaned and quoted as RowToText does it, appended to out.
void AppendCellText(std::u16string& out, std::u16string_view cell, std::u16string_view linefeed,
                    TCellQuotation quotation);
std::u16string CommaTextAllQuote(const std::vector<std::u16string>& strings);
std::u16string CommaTextBlankQuote(const std::vector<std::u16string>& strings);
std::u16string CommaTextNonQuote(const std::vector<std::u16string>& strings);
// Every row as RowToText with cqDefault, each followed by CR LF.
std::u16string CsvToText(const std::vector<TStringDynArray>& csvData, std::u16string_view linefeed);
// Writes the rows in the ANSI code page, the first row only into a new or empty file, all or nothing;
// failures are not reported.
void SaveToFile(const std::u16string& fileName, const std::vector<TStringDynArray>& cells,
                const std::u16string& returnCode, bool isNew);
// Raises EInOutError "CSVファイルの読み込みに失敗しました。" when the file cannot be read.
TCsv LoadFromFile(const std::u16string& fileName);

inline constexpr std::int32_t MAX_COL_COUNT = 16384;

// Empty for an index below 0 or from MAX_COL_COUNT on.
std::u16string GetColName(std::int32_t index);
// Without regard to case; -1 for an empty name, a character outside A to Z or a column past the last.
std::int32_t GetColIndex(std::u16string_view colName);
// The names of the first count columns (count clamped to 0 ... MAX_COL_COUNT), each between prefix and suffix.
std::vector<std::u16string> GetColNames(std::int32_t count, std::u16string_view prefix = {},
                                        std::u16string_view suffix = {});
void GetColNames(std::int32_t count, std::vector<std::u16string>& names, std::u16string_view prefix = {},
                 std::u16string_view suffix = {});
// All MAX_COL_COUNT names, built on the first call and kept until ClearAllColNames.
std::vector<std::u16string> GetAllColNames();
void ClearAllColNames();

class TColumnName
{
public:
    static std::u16string Get(std::int32_t index) { return GetColName(index); }
};

} // namespace TCsvUtility
