// Feeds one CSV text to the readers of the CSV unit: the cell rectangle with 0 to 2 header rows skipped,
// the header-aware data walked row by row and cell by cell through the names of its header, and the rows
// written out again and read back. The bytes are decoded as a CSV file's bytes are, through code-page
// detection.
#include "base/Exception.h"
#include "common/TutilityConversion.h"
#include "orderdb/Tcsv.h"
#include "orderdb/Tcsvparser.h"
#include "orderdb/Tcsvutility.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::u16string text = TUtility::ToUnicode(std::string(reinterpret_cast<const char*>(data), size));
    for (std::int32_t headerRow = 0; headerRow <= 2; ++headerRow) {
        TCsv csv;
        csv.LoadFromString(text, headerRow);
        for (std::int32_t row = -1; row <= csv.GetRowSize(); ++row)
            (void)csv.GetCell(row, csv.GetColSize() - 1);
        if (csv.GetRowSize() > 0)
            (void)csv.GetRowsWithRow({0, csv.GetRowSize() - 1});
    }

    const TCsv::TRows rows = TCsv::ReadData(text, 0);
    const auto parsed = std::make_shared<TCSVParser::TCSVData>(rows, u"");
    if (!rows.empty()) {
        (void)parsed->IsHeaderContains(rows.front());
        TCSVParser::TRowEnumerator rowsOf = parsed->GetEnumerator();
        while (rowsOf.MoveNext()) {
            const TCSVParser::TRow row = rowsOf.GetCurrent();
            for (const std::u16string& name : rows.front()) {
                try {
                    (void)row.GetCell(name);
                } catch (const EListError&) {
                }
            }
        }
    }
    (void)TCsv::ReadData(TCsvUtility::CsvToText(rows, u"\n"), 0);
    return 0;
}
