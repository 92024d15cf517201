#pragma once

#include "app/Tcsvconverter.h"
#include "platform/codepage/CodePageNumber.h"

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

class TMemIniFile;

// The three CSV outputs of a project: the order, the item and the cancellation CSV file, each with its
// path (empty: not written), its encoding and whether an existing file is overwritten or appended to.
class TTirovaCsvSaveType
{
public:
    struct TSaveType
    {
        std::u16string Path;
        // 0 the ANSI code page, 1 UTF-8; stored without a range test
        int Encoding = 0;
        // true overwrites an existing file, false appends to it
        bool IsNew = true;

        // 65001 for Encoding 1, otherwise 0 (ANSI)
        TCodePageNumber GetCodePage() const { return Encoding == 1 ? 65001 : 0; }
        bool operator==(const TSaveType&) const = default;
    };

    TSaveType Order;
    TSaveType Item;
    TSaveType Cancel;

    bool operator==(const TTirovaCsvSaveType&) const = default;

    // The outputs whose path is set, in the order order, item, cancellation, as a run writes them; a
    // relative path is taken inside the project's folder.
    std::vector<TCsvOutput> GetCsvOutputs(const std::filesystem::path& projectFolder = {}) const;

    // OrderPath, OrderEncoding, OrderIsNew, then the same for Item and Cancel.
    void SaveToIni(TMemIniFile& ini, std::u16string_view section) const;
    // A missing or unreadable key gives the default of its field.
    static TTirovaCsvSaveType LoadFromIni(const TMemIniFile& ini, std::u16string_view section);
};
