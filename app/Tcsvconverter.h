#pragma once

#include "app/Iconvertaftertask.h"
#include "app/Tloadmailcondition.h"
#include "common/DateTime.h"
#include "mail/Tbasicmail.h"
#include "order/Ttirovaorderitem.h"
#include "orderdb/CsvLayout.h"
#include "orderdb/CsvOutput.h"
#include "orderdb/Tfieldoptions.h"
#include "platform/codepage/CodePageNumber.h"

#include <exception>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class ITempFile;
class TBasicMailParser;
class TCsvSaveFile;
class TEndingJournal;
class TFileLock;
class TMailReadAhead;
class TTirovaOrderSQLite;
struct TPreparedMail;

// The items joined with the separator between them only.
std::u16string JoinStrings(const std::vector<std::u16string>& strings, std::u16string_view separator);

// One conversion run over one mail source: each mail that passes the condition and whose subject marks
// it as an order, mobile-order or cancellation mail is parsed and stored in the run's order database;
// the three CSV files are written from it at the end, and the end-of-run handling is run over the files
// of the mails converted. The converter keeps no log and shows nothing: a failure leaves it as an
// exception, also for a mail of a known subject that yields no record, so that no order mail is passed
// over unseen. Used by one thread from construction to deletion.
//
// Where the source allows it, threads of the converter's own read and parse the mails ahead of the one
// being converted, and ConvertNext takes them in the source's order: a mail is stored, counted for the
// newest date and named in the converted files only when ConvertNext reaches it, and a mail's warnings are
// shown then, on the calling thread. Mails are read ahead only when no attachment is written and no text
// goes through the NKF library.
class TCSVConverter
{
public:
    using TDeliveryDateTypes = OrderItem::TTirovaOrderItem::TDeliveryDateTypes;

    TCSVConverter(std::unique_ptr<TBasicMailParser> source, std::u16string attachmentFolder);
    virtual ~TCSVConverter();
    TCSVConverter(const TCSVConverter&) = delete;
    TCSVConverter& operator=(const TCSVConverter&) = delete;

    void SetLoadCondition(const TLoadMailCondition& condition);
    void SetAfterTask(std::unique_ptr<IConvertAfterTask> afterTask);
    void SetItemChoices(const std::vector<std::u16string>& itemChoices);
    void SetFieldOptions(const TFieldOptions& fieldOptions, const TDeliveryDateTypes& deliveryDateTypes);
    // The threads that read mails ahead; 0 makes each mail only when it is converted. By default one less
    // than the machine has processors.
    void SetReadAheadThreads(int threads);

    // the source's count, asked anew on every call
    int GetCount();
    // Index 0 and a new order database on a new temporary file.
    void Start();
    // whether the index has reached the source's count, which is asked once from Start on; what the count
    // raised in Start is raised here
    bool IsEof();
    // Converts the mail at the current index; the index stays. A failure raises; the converter stays
    // usable for the next mail.
    void ConvertNext();
    void Next();
    // Gives the orders the addresses of their mobile-order mails.
    void Finish();

    // codePage 0 for ANSI, 65001 for UTF-8; isNew overwrites, otherwise the rows are appended.
    void SaveOrderCsv(const std::u16string& path, TCodePageNumber codePage, bool isNew);
    void SaveItemCsv(const std::u16string& path, TCodePageNumber codePage, bool isNew);
    void SaveCancelCsv(const std::u16string& path, TCodePageNumber codePage, bool isNew);
    // Writes the run's CSV files together: each is written beside its place first, and they go in place
    // only when every one was written, so that a failure changes none of them and a retry writes no order
    // twice. One message per failure (naming the file and the system's reason, or that another run holds
    // it), then one saying that no file changed; empty when all were written. A journal of the renames and
    // of the mails to handle is on disk before the first rename, and the files stay locked, until the
    // end-of-run handling is done (TEndingJournal): a run that ends before is finished by the next start, and
    // so is one whose renames failed after a first file was in place (its mails are not handled meanwhile).
    std::vector<std::u16string> SaveCsvFiles(const std::vector<TCsvOutput>& outputs);
    // the renames failed after a first file was in place, and the journal keeps the rest for the next start
    bool IsEndingLeftToNextStart() const { return m_endingLeft; }

    // The orders, items and cancellations stored so far, the rows that each CSV file of the run gets.
    struct TRecordCounts
    {
        std::int64_t orders = 0;
        std::int64_t items = 0;
        std::int64_t cancels = 0;
    };
    TRecordCounts GetRecordCounts() const;

    // the newest mail date the date test read; 0 until one was read
    TDateTime GetNewestDate() const { return m_newestDate; }
    std::vector<std::u16string> GetConvertedFiles() const { return m_convertedFiles.ToVector(); }
    // without making the paths
    std::size_t GetConvertedFileCount() const { return m_convertedFiles.Size(); }
    IConvertAfterTask* GetAfterTask() const { return m_afterTask.get(); }
    // what the maker did to finish the endings of runs that ended before them, for the run log
    void SetLeftOverEndingLog(std::vector<std::u16string> log) { m_leftOverEndingLog = std::move(log); }
    const std::vector<std::u16string>& GetLeftOverEndingLog() const { return m_leftOverEndingLog; }
    // Runs the end-of-run handling: "" on success or when there is none, else its error text. It runs
    // only after Finish and when no CSV file failed, so that the mail files of a run whose orders did not
    // all reach their files stay where they are.
    std::u16string ExecuteAfterTask();

private:
    // the mail at the current index, made ahead or now
    TPreparedMail TakeMail();
    bool ReadsAhead() const;
    const TCsvLayout& CsvLayout() const;
    // from the current index, when the source allows it and has mails left
    void StartReadAhead(TCsvLayout layout);
    void StopReadAhead();
    void Convert(TPreparedMail& prepared);
    TTirovaOrderSQLite& Database() const;
    template <typename TSave> void SaveCsv(TSave save);
    // a staged CSV file, or the failure to stage it: a message, or what else it raised
    struct TStagedCsv
    {
        std::unique_ptr<TCsvSaveFile> file;
        std::u16string failure;
        std::exception_ptr fault;
    };
    std::vector<TStagedCsv> StageCsvFiles(const std::vector<TCsvOutput>& outputs);
    void BeginEnding(const std::vector<TStagedCsv>& staged);
    // the ending is over: its journal goes, its CSV files are no longer held
    void EndEnding();
    // Some files are in place and the rest failed: the journal stays, with the files still staged, for the
    // next start to finish.
    void LeaveEnding();

    std::u16string m_attachmentFolder;
    std::unique_ptr<TBasicMailParser> m_source;
    std::unique_ptr<TLoadMailCondition> m_condition;
    int m_index = 0;
    std::optional<int> m_runCount;
    // what the count raised in Start, for the first IsEof
    std::exception_ptr m_countFailure;
    TConvertedFiles m_convertedFiles;
    std::unique_ptr<IConvertAfterTask> m_afterTask;
    std::vector<std::u16string> m_itemChoices;
    TFieldOptions m_fieldOptions;
    TDeliveryDateTypes m_deliveryDateTypes;
    std::unique_ptr<TTirovaOrderSQLite> m_orderDatabase;
    std::shared_ptr<ITempFile> m_databaseFile;
    TDateTime m_newestDate = 0;
    bool m_finished = false;
    bool m_csvFailed = false;
    int m_readAheadThreads;
    // held whenever the source is asked, by this thread or by the read-ahead's
    std::mutex m_sourceLock;
    std::unique_ptr<TMailReadAhead> m_readAhead;
    // from the renames of the CSV files to the end-of-run handling: what the next start finishes when this
    // run ends before, and the CSV files, held meanwhile
    std::unique_ptr<TEndingJournal> m_journal;
    bool m_endingLeft = false;
    std::vector<std::unique_ptr<TFileLock>> m_endingLocks;
    std::vector<std::u16string> m_leftOverEndingLog;
};
