#pragma once

#include "orderdb/Tcsvutility.h"
#include "orderdb/Tstringdynarray.h"

#include "platform/codepage/CodePageNumber.h"

#include <memory>
#include <string>
#include <vector>

class TFileStream;

// Writes one CSV file row by row, creating it or appending to it. Each row goes to the file when it is given;
// failures are reported by the results, never raised. The caller builds the message for the user.
//
// Linux knows no mandatory locks: another program may have the file open meanwhile, and Open does not fail
// for that.
class TCsvSaveFile
{
public:
    // codePage 0 is the ANSI code page; linefeedCode stands for a line break inside a cell.
    TCsvSaveFile(std::u16string fileName, std::u16string linefeedCode, TCodePageNumber codePage,
                 TCsvUtility::TCellQuotation cellQuotation);
    virtual ~TCsvSaveFile();
    TCsvSaveFile(const TCsvSaveFile&) = delete;
    TCsvSaveFile& operator=(const TCsvSaveFile&) = delete;

    // With isNew, or when there is no file, the file is created (an old one emptied) and begins with the code
    // page's byte-order mark. Otherwise it is opened at its end; a last line without a line end is ended
    // first. False when the file cannot be created, opened or prepared (the byte-order mark or the line end
    // not written).
    bool Open(bool isNew);
    // One row, ended by CR LF, in the file's code page.
    bool Write(const TStringDynArray& cells);
    // Several rows; the first one only when WriteFirstLine says so. Stops at the first row that fails.
    bool Write(const std::vector<TStringDynArray>& rows, bool firstLineIsRowName, bool writeRowName);
    static bool WriteFirstLine(bool fileIsNew, bool firstLineIsRowName, bool writeRowName);
    void Close();
    // Copies the file to the same name with the extension ".bak"; true also when there is no file.
    bool Backup();

    // Created by Open, or found empty (or holding nothing but the byte-order mark): it needs its header row.
    bool IsNewFile() const { return m_isNewFile; }
    TCsvUtility::TCellQuotation GetCellQuotation() const { return m_cellQuotation; }
    void SetCellQuotation(TCsvUtility::TCellQuotation cellQuotation) { m_cellQuotation = cellQuotation; }
    const std::u16string& GetLinefeedCode() const { return m_linefeedCode; }
    void SetLinefeedCode(const std::u16string& linefeedCode) { m_linefeedCode = linefeedCode; }

private:
    bool Create();
    bool OpenAtEnd();
    bool WriteText(std::u16string_view text);
    bool WriteBytes(std::string_view bytes);

    std::u16string m_fileName;
    std::unique_ptr<TFileStream> m_fileStream;
    std::u16string m_linefeedCode;
    TCodePageNumber m_codePage;
    bool m_isNewFile = true;
    TCsvUtility::TCellQuotation m_cellQuotation;
};
