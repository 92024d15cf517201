#pragma once

#include "orderdb/Tstringdynarray.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// CSV files whose first row names the columns.
namespace TCSVParser {

class IHeader
{
public:
    virtual ~IHeader() = default;
    // true when every name is a column name
    virtual bool Contains(const std::vector<std::u16string>& columnNames) const = 0;
    // Raises EListError when there is no column of that name.
    virtual std::int32_t GetCol(std::u16string_view columnName) const = 0;
};

// Each name of the row with its index; a name that comes again keeps its first index.
class THeader : public IHeader
{
public:
    explicit THeader(const TStringDynArray& names);
    bool Contains(const std::vector<std::u16string>& columnNames) const override;
    std::int32_t GetCol(std::u16string_view columnName) const override;

private:
    std::map<std::u16string, std::int32_t, std::less<>> m_cols;
};

// One data row with the header it is read by.
class TRow
{
public:
    static TRow New(std::shared_ptr<const IHeader> header, TStringDynArray cells);
    // Raise EListError for a column that does not exist.
    const std::u16string& GetCell(std::int32_t col) const;
    const std::u16string& GetCell(std::u16string_view colName) const;

private:
    TRow(std::shared_ptr<const IHeader> header, TStringDynArray cells);

    std::shared_ptr<const IHeader> m_header;
    TStringDynArray m_cells;
};

class ICSVData;

// Runs over the data rows: MoveNext before each GetCurrent.
class TRowEnumerator
{
public:
    explicit TRowEnumerator(std::shared_ptr<const ICSVData> csvData);
    bool MoveNext();
    TRow GetCurrent() const;

private:
    std::shared_ptr<const ICSVData> m_csvData;
    std::int32_t m_index = -1;
};

class ICSVData : public std::enable_shared_from_this<ICSVData>
{
public:
    virtual ~ICSVData() = default;
    // the rows after the header row
    virtual std::int32_t GetRowCount() const = 0;
    virtual TRow GetRow(std::int32_t row) const = 0;
    TRowEnumerator GetEnumerator() const { return TRowEnumerator(shared_from_this()); }
    virtual const std::u16string& GetErrorMessage() const = 0;
    virtual bool GetIsOk() const = 0;
    virtual bool IsHeaderContains(const std::vector<std::u16string>& columnNames) const = 0;
};

class TCSVData : public ICSVData
{
public:
    // rows: the header row first
    TCSVData(std::vector<TStringDynArray> rows, std::u16string errorMessage);
    std::int32_t GetRowCount() const override;
    // Raises EListError for a row that does not exist.
    TRow GetRow(std::int32_t row) const override;
    const std::u16string& GetErrorMessage() const override { return m_errorMessage; }
    bool GetIsOk() const override { return m_errorMessage.empty(); }
    bool IsHeaderContains(const std::vector<std::u16string>& columnNames) const override;

private:
    std::shared_ptr<const IHeader> m_header;
    std::vector<TStringDynArray> m_rows;
    std::u16string m_errorMessage;
};

// A file that cannot be read gives data without rows whose GetErrorMessage says why. Raises
// EArgumentException "見出し行の行番号が不正です。" for a negative headerRow.
std::shared_ptr<const ICSVData> LoadFromFile(const std::u16string& fileName, std::int32_t headerRow = 0);

} // namespace TCSVParser
