#pragma once

#include "orderdb/Tcsvutility.h"
#include "orderdb/Tstringdynarray.h"

#include "platform/codepage/CodePageNumber.h"

#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <vector>

class TFileLock;
class TStagedFile;

// Writes one CSV file row by row, creating it or appending to it, all or nothing: the rows go into a copy
// beside the file (a new file, or the old one's bytes), which takes the file's place on Commit or Close. A
// failed write, or a writer dropped before, leaves the file exactly as it was. Failures are reported by the
// results, never raised; LastError gives the system's reason, and the caller builds the message.
//
// From Open until Commit or a failure the writer holds a lock beside the file that every writer of this
// program takes: Open fails, with InUse, while another writer holds it. Other programs know nothing of it, and Linux
// has no mandatory locks, so another program may have the file open meanwhile. A file that may not be written is
// refused, as writing it in place would be, and so is a link that another user put in a shared folder.
class TCsvSaveFile
{
public:
    // codePage 0 is the ANSI code page; linefeedCode stands for a line break inside a cell.
    TCsvSaveFile(std::u16string fileName, std::u16string linefeedCode, TCodePageNumber codePage,
                 TCsvUtility::TCellQuotation cellQuotation);
    virtual ~TCsvSaveFile();
    TCsvSaveFile(const TCsvSaveFile&) = delete;
    TCsvSaveFile& operator=(const TCsvSaveFile&) = delete;

    // With isNew, or when there is no file, the new content begins with the code page's byte-order mark (an
    // old file is replaced on Commit). Otherwise it begins with the old file's bytes, and a last line without a
    // line end is ended first. False when that cannot be prepared.
    bool Open(bool isNew);
    // One row, ended by CR LF, in the file's code page. The rows go to the disk in large pieces, so a
    // failure to write one may show only at a later row, at Flush or at Commit.
    bool Write(const TStringDynArray& cells);
    bool Write(std::span<const std::u16string> cells);
    // Rows that are CSV text already, UTF-8, each ended by CR LF, in the file's code page.
    bool WriteUtf8(std::string_view rows);
    // The same in two steps, the first on any thread: the rows' bytes in the file's code page appended to
    // bytes (false for a code page that cannot be written), and those bytes written.
    bool EncodeUtf8(std::string_view rows, std::string& bytes) const;
    bool WriteEncoded(std::string_view bytes);
    // Several rows; the first one only when WriteFirstLine says so. Stops at the first row that fails.
    bool Write(const std::vector<TStringDynArray>& rows, bool firstLineIsRowName, bool writeRowName);
    static bool WriteFirstLine(bool fileIsNew, bool firstLineIsRowName, bool writeRowName);
    // Puts what was written on disk beside the file; after it nothing more can be written. Files that go in
    // place together are flushed first, then committed.
    bool Flush();
    // Puts the written content in the file's place (flushing it first when Flush has not).
    bool Commit();
    // Commit, for a writer whose result is not looked at.
    void Close();
    // Copies the file to the same name with the extension ".bak"; true also when there is no file.
    bool Backup();

    // Created by Open, or found empty (or holding nothing but the byte-order mark): it needs its header row.
    bool IsNewFile() const { return m_isNewFile; }
    TCsvUtility::TCellQuotation GetCellQuotation() const { return m_cellQuotation; }
    void SetCellQuotation(TCsvUtility::TCellQuotation cellQuotation) { m_cellQuotation = cellQuotation; }
    const std::u16string& GetLinefeedCode() const { return m_linefeedCode; }
    // The errno value of the last failure; 0 when it had none from the system (an unknown code page).
    int LastError() const { return m_lastError; }
    // Open failed because another writer holds the file.
    bool InUse() const { return m_inUse; }
    // the file written beside the target until Commit, and the target with its links followed
    std::filesystem::path StagedPath() const;
    const std::filesystem::path& Target() const { return m_target; }
    // From now on the staged content stays beside the file when Commit fails or the writer goes before it, for
    // a caller that wrote down where it is and puts it in place later.
    void KeepStaged();
    // The lock, for a caller that keeps the file from other writers beyond Commit (until the lock goes).
    std::unique_ptr<TFileLock> TakeLock();
    // the lock file of a target (its links followed)
    static std::filesystem::path LockPath(const std::filesystem::path& target);
    const std::u16string& FileName() const { return m_fileName; }
    void SetLinefeedCode(const std::u16string& linefeedCode) { m_linefeedCode = linefeedCode; }

private:
    bool Lock();
    bool Create();
    bool OpenAtEnd();
    bool WriteText(std::u16string_view text);
    bool WritePending();
    bool WriteBytes(std::string_view bytes);
    // drops whatever was written
    void Drop();

    std::u16string m_fileName;
    std::filesystem::path m_target;
    std::unique_ptr<TFileLock> m_lock;
    std::unique_ptr<TStagedFile> m_staged;
    int m_lastError = 0;
    bool m_inUse = false;
    std::u16string m_linefeedCode;
    TCodePageNumber m_codePage;
    bool m_isNewFile = true;
    TCsvUtility::TCellQuotation m_cellQuotation;
    // the row being written, and the bytes of the rows not yet in the file
    std::u16string m_row;
    std::string m_pending;
};
