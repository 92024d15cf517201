#pragma once

#include "app/Tconvertaftertask.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

class TFileLock;

// What a run still has to do once its CSV files are written beside their places: rename them into place
// and hand the converted mail files to the end-of-run handling. It is on disk before the first rename and
// removed when all of it is done, so that a run killed in between is finished by the next start instead of
// leaving some files new and others old, or mails to be converted again. A journal stays locked while the
// run that wrote it lives.
//
// Journals are kept in the user's data folder, one file each, and hold file names as bytes; the next start
// renames only a staged file and handles only a mail file that are still the very files written down.
class TEndingJournal
{
public:
    struct TRename
    {
        std::filesystem::path staged;
        std::filesystem::path target;
    };
    struct TTask
    {
        TAfterTaskType type = attNone;
        std::u16string folder;
    };

    // Writes the journal and puts it on disk. Raises Exception with the system's reason when it cannot.
    TEndingJournal(const std::vector<TRename>& renames, const std::optional<TTask>& task, const TConvertedFiles& mails);
    // Without Finish the journal stays, for the next start.
    ~TEndingJournal();
    TEndingJournal(const TEndingJournal&) = delete;
    TEndingJournal& operator=(const TEndingJournal&) = delete;

    // All of it is done, or nothing of it is to be done: the journal goes.
    void Finish();
    // on disk for the next start until Finish (never without a home folder)
    bool IsWritten() const { return m_lock != nullptr; }

    // Finishes the journals of runs that ended before their ending did, for a start that is to use CSV files
    // or mail files: the log lines of what it did. A journal whose CSV files another run holds is left for
    // later. Raises Exception when a staged CSV file cannot be put in place; that journal stays.
    static std::vector<std::u16string> CompleteLeftOver();
    // where the journals are kept; empty when the user has no home folder
    static std::filesystem::path Folder();

private:
    std::filesystem::path m_path;
    std::unique_ptr<TFileLock> m_lock;
};
