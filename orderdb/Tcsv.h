#pragma once

#include "orderdb/Tstringdynarray.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// CSV text read into a rectangle of cells: every row as long as the longest one.
class TCsv
{
public:
    using TRow = TStringDynArray;
    using TRows = std::vector<TRow>;
    // a row with its index among the rows
    using TRowWithIndex = std::pair<std::int32_t, TRow>;

    void Init();
    // The first headerRow rows are dropped. The file's code page is detected from its bytes. False, with the
    // message in GetErrorMessage, when the file cannot be read.
    bool LoadFromFile(const std::u16string& fileName, std::int32_t headerRow = 0);
    bool LoadFromString(std::u16string_view text, std::int32_t headerRow);

    // Raises EArgumentException "見出し行の行番号が不正です。" for a negative headerRow.
    static TRows ReadData(std::u16string_view text, std::int32_t headerRow);
    // Raises EFCreateError "ファイルの読み込みに失敗しました。<name>" when the file cannot be read.
    static TRows ReadFile(const std::u16string& fileName);
    static std::vector<TRowWithIndex> CreateRowMapDynArray(const std::vector<std::int32_t>& rows, const TRows& data);

    std::int32_t GetRowSize() const { return m_rowSize; }
    std::int32_t GetColSize() const { return m_colSize; }
    const TRows& GetCells() const { return m_data; }
    // The empty text outside the data.
    std::u16string GetCell(std::int32_t row, std::int32_t col) const;
    // The indexes must lie inside the data.
    const TRow& GetRow(std::int32_t row) const;
    TRows GetRows(const std::vector<std::int32_t>& rowIndex) const;
    std::vector<TRowWithIndex> GetRowsWithRow() const;
    std::vector<TRowWithIndex> GetRowsWithRow(const std::vector<std::int32_t>& rowIndex) const;
    const std::u16string& GetErrorMessage() const { return m_errorMessage; }

private:
    std::int32_t m_rowSize = 0;
    std::int32_t m_colSize = 0;
    TRows m_data;
    std::u16string m_errorMessage;
};
