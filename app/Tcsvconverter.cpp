#include "app/Tcsvconverter.h"

#include "app/EndingJournal.h"
#include "app/EndingTestPoint.h"
#include "app/MailReadAhead.h"
#include "app/Tconvertaftertask.h"
#include "app/PreparedMail.h"
#include "base/Exception.h"
#include "common/TutilityText.h"
#include "common/Ttempfile.h"
#include "mail/MailWarning.h"
#include "mail/Tcharnkfconv.h"
#include "orderdb/Tcsvsavefile.h"
#include "orderdb/Ttirovaordersqlite.h"
#include "system/FileLock.h"
#include "system/FreedMemory.h"
#include "platform/sqlite/Tsqlitedatabase.h"
#include "sources/Tbasicmailparser.h"

#include <algorithm>
#include <memory>
#include <thread>
#include <utility>

namespace {
constexpr std::string_view kRunFilePrefix = "tovren-run-";

int DefaultReadAheadThreads()
{
    return std::max(1, static_cast<int>(std::thread::hardware_concurrency())) - 1;
}
} // namespace

std::u16string JoinStrings(const std::vector<std::u16string>& strings, std::u16string_view separator)
{
    return TUtility::Join(strings, separator);
}

TCSVConverter::TCSVConverter(std::unique_ptr<TBasicMailParser> source, std::u16string attachmentFolder)
    : m_attachmentFolder(std::move(attachmentFolder))
    , m_source(std::move(source))
    , m_readAheadThreads(DefaultReadAheadThreads())
{
}

TCSVConverter::~TCSVConverter()
{
    // its threads use the source and the condition
    StopReadAhead();
    m_source.reset();
    m_afterTask.reset();
    m_convertedFiles.Clear();
    // the database is closed before its file is deleted
    m_orderDatabase.reset();
    m_databaseFile.reset();
    m_condition.reset();
}

void TCSVConverter::SetLoadCondition(const TLoadMailCondition& condition)
{
    StopReadAhead();
    m_condition = std::make_unique<TLoadMailCondition>(condition);
}

void TCSVConverter::SetReadAheadThreads(int threads)
{
    StopReadAhead();
    m_readAheadThreads = std::max(threads, 0);
}

void TCSVConverter::SetAfterTask(std::unique_ptr<IConvertAfterTask> afterTask)
{
    m_afterTask = std::move(afterTask);
}

void TCSVConverter::SetItemChoices(const std::vector<std::u16string>& itemChoices)
{
    m_itemChoices = itemChoices;
}

void TCSVConverter::SetFieldOptions(const TFieldOptions& fieldOptions, const TDeliveryDateTypes& deliveryDateTypes)
{
    StopReadAhead();
    m_fieldOptions = fieldOptions;
    m_deliveryDateTypes = deliveryDateTypes;
}

int TCSVConverter::GetCount()
{
    const std::lock_guard lock(m_sourceLock);
    return m_source->GetCount();
}

void TCSVConverter::Start()
{
    StopReadAhead();
    m_index = 0;
    m_runCount.reset();
    // a new database: the files of mails stored in an earlier one no longer stand for anything in it
    m_orderDatabase.reset();
    m_convertedFiles.Clear();
    m_finished = false;
    m_csvFailed = false;
    // the first mails are read while the database is made; a source that cannot count says so when the
    // run asks it
    m_countFailure = nullptr;
    try {
        StartReadAhead(TCsvLayout(m_itemChoices, m_deliveryDateTypes, m_fieldOptions));
    } catch (...) {
        m_countFailure = std::current_exception();
    }
    // what runs that were killed left there holds their customers' data
    TUtility::RemoveStaleTempFiles(kRunFilePrefix);
    m_databaseFile = TUtility::CreateLockedTempFile(kRunFilePrefix);
    m_orderDatabase = std::make_unique<TTirovaOrderSQLite>(m_databaseFile->GetFileName(), m_itemChoices,
                                                           m_deliveryDateTypes, m_fieldOptions);
}

// A source's count stands for the whole run, and while mails are read ahead the source's lock is rarely
// free: it is asked once a run.
bool TCSVConverter::IsEof()
{
    if (m_countFailure)
        std::rethrow_exception(std::exchange(m_countFailure, nullptr));
    if (!m_runCount)
        m_runCount = GetCount();
    return m_index >= *m_runCount;
}

void TCSVConverter::ConvertNext()
{
    TPreparedMail prepared = TakeMail();
    Convert(prepared);
    if (m_readAhead)
        m_readAhead->GiveBack(std::move(prepared));
}

TPreparedMail TCSVConverter::TakeMail()
{
    if (m_readAhead && m_readAhead->Next() != m_index)
        StopReadAhead();
    StartReadAhead(CsvLayout());
    if (m_readAhead) {
        if (std::optional<TPreparedMail> prepared = m_readAhead->Take())
            return std::move(*prepared);
        StopReadAhead();
    }
    std::unique_ptr<TBasicMail> mail;
    {
        const std::lock_guard lock(m_sourceLock);
        mail = m_source->CreateMail(m_index, m_attachmentFolder);
    }
    return PrepareMail(std::move(mail), m_condition.get(), CsvLayout());
}

// the columns that the run's store was made with; before a run starts no record can be stored
const TCsvLayout& TCSVConverter::CsvLayout() const
{
    static const TCsvLayout kNoStore;
    return m_orderDatabase ? m_orderDatabase->GetCsvLayout() : kNoStore;
}

// Writing attachments would touch the disk for mails that a cancelled run never reaches, and the NKF
// library decodes on one thread at a time.
bool TCSVConverter::ReadsAhead() const
{
    return m_readAheadThreads > 0 && m_attachmentFolder.empty() && !TCharNkfConv::IsUseNkf()
        && m_source->CanPrepareMails();
}

void TCSVConverter::StartReadAhead(TCsvLayout layout)
{
    if (!m_readAhead && ReadsAhead() && !IsEof()) {
        m_readAhead = std::make_unique<TMailReadAhead>(*m_source, m_sourceLock, m_attachmentFolder, m_condition.get(),
                                                       std::move(layout), m_readAheadThreads, m_index, *m_runCount);
    }
}

void TCSVConverter::StopReadAhead()
{
    m_readAhead.reset();
}

void TCSVConverter::Convert(TPreparedMail& prepared)
{
    for (const std::u16string& warning : prepared.warnings)
        TMailWarning::Show(warning);
    if (prepared.date && *prepared.date > m_newestDate)
        m_newestDate = *prepared.date;
    if (prepared.failure)
        std::rethrow_exception(prepared.failure);
    if (!prepared.record)
        return;
    // stored on the store's thread; a failure there fails the run's CSV files
    Database().Put(std::move(*prepared.record));
    if (!prepared.fileName.empty())
        m_convertedFiles.Add(prepared.fileName);
}

void TCSVConverter::Next()
{
    ++m_index;
}

void TCSVConverter::Finish()
{
    // the CSV files need neither the read-ahead's threads nor the memory the mails were made in
    StopReadAhead();
    Database().MergeMobileEmailAddresses();
    TFreedMemory::ReturnToSystem();
    m_finished = true;
}

void TCSVConverter::SaveOrderCsv(const std::u16string& path, TCodePageNumber codePage, bool isNew)
{
    SaveCsv([&](TTirovaOrderSQLite& database) { database.SaveOrderCsv(path, codePage, isNew); });
}

void TCSVConverter::SaveItemCsv(const std::u16string& path, TCodePageNumber codePage, bool isNew)
{
    SaveCsv([&](TTirovaOrderSQLite& database) { database.SaveItemCsv(path, codePage, isNew); });
}

void TCSVConverter::SaveCancelCsv(const std::u16string& path, TCodePageNumber codePage, bool isNew)
{
    SaveCsv([&](TTirovaOrderSQLite& database) { database.SaveCancelCsv(path, codePage, isNew); });
}

std::vector<std::u16string> TCSVConverter::SaveCsvFiles(const std::vector<TCsvOutput>& outputs)
{
    EndEnding();
    std::vector<std::u16string> failures;
    std::vector<TStagedCsv> staged = StageCsvFiles(outputs);
    for (TStagedCsv& file : staged) {
        if (file.fault)
            std::rethrow_exception(file.fault);
        if (!file.file)
            failures.push_back(std::move(file.failure));
    }
    if (failures.empty()) {
        try {
            BeginEnding(staged);
        } catch (const Exception& e) {
            failures.push_back(e.Message());
        }
    }
    if (!failures.empty()) {
        m_csvFailed = true;
        if (outputs.size() > 1)
            failures.push_back(u"CSVファイルを書き込めなかったため、どのCSVファイルも変更していません。");
        return failures;
    }
    int renamed = 0;
    TEndingTestPoint::Reach("renamed", 0);
    for (TStagedCsv& file : staged) {
        // once a file is in place the others follow it: now, or from the journal at the next start
        if (renamed == 1 && m_journal->IsWritten()) {
            for (TStagedCsv& other : staged)
                other.file->KeepStaged();
        }
        // each file stays locked until the mails of the run are handled
        m_endingLocks.push_back(file.file->TakeLock());
        try {
            TTirovaOrderSQLite::CommitCsv(*file.file);
            TEndingTestPoint::Reach("renamed", ++renamed);
        } catch (const Exception& e) {
            m_csvFailed = true;
            failures.push_back(e.Message());
            break;
        }
    }
    if (m_csvFailed && renamed > 0)
        LeaveEnding();
    // without mails to handle, or with no file in place, the ending is over
    else if (m_csvFailed || !m_afterTask)
        EndEnding();
    return failures;
}

// The journal of the ending is on disk before the first file is renamed.
void TCSVConverter::BeginEnding(const std::vector<TStagedCsv>& staged)
{
    std::vector<TEndingJournal::TRename> renames;
    for (const TStagedCsv& file : staged)
        renames.push_back({file.file->StagedPath(), file.file->Target()});
    std::optional<TEndingJournal::TTask> task;
    if (const auto* afterTask = dynamic_cast<const TConvertAfterTask*>(m_afterTask.get()))
        task = TEndingJournal::TTask{afterTask->GetType(), afterTask->GetFolder()};
    m_journal = std::make_unique<TEndingJournal>(renames, task, m_convertedFiles);
}

void TCSVConverter::EndEnding()
{
    if (m_journal)
        m_journal->Finish();
    m_journal.reset();
    m_endingLocks.clear();
}

// The CSV files stay held until the converter goes, as they would by a run that is still going.
void TCSVConverter::LeaveEnding()
{
    m_endingLeft = m_journal->IsWritten();
    m_journal.reset();
}

std::vector<TCSVConverter::TStagedCsv> TCSVConverter::StageCsvFiles(const std::vector<TCsvOutput>& outputs)
{
    std::vector<TStagedCsv> staged;
    for (TTirovaOrderSQLite::TStagedCsv& file : Database().StageCsvFiles(outputs)) {
        TStagedCsv& one = staged.emplace_back();
        one.file = std::move(file.file);
        if (!file.failure)
            continue;
        try {
            std::rethrow_exception(file.failure);
        } catch (const Exception& e) {
            one.failure = e.Message();
        } catch (...) {
            one.fault = std::current_exception();
        }
    }
    return staged;
}

TCSVConverter::TRecordCounts TCSVConverter::GetRecordCounts() const
{
    if (!m_orderDatabase)
        return {};
    using TTable = TStoredRecord::TTable;
    return {m_orderDatabase->RowCount(TTable::tbOrders), m_orderDatabase->RowCount(TTable::tbProducts),
            m_orderDatabase->RowCount(TTable::tbCancelOrders)};
}

std::u16string TCSVConverter::ExecuteAfterTask()
{
    if (!m_afterTask)
        return {};
    if (!m_finished)
        return u"変換処理が終わっていないため、変換したファイルの終了処理を行いませんでした。";
    if (m_csvFailed)
        return u"CSVファイルを保存できなかったため、変換したファイルの終了処理を行いませんでした。";
    const bool done = m_afterTask->Execute({m_convertedFiles, m_newestDate});
    EndEnding();
    if (done)
        return {};
    return m_afterTask->GetErrorText();
}

TTirovaOrderSQLite& TCSVConverter::Database() const
{
    if (!m_orderDatabase)
        throw Exception(u"変換処理が開始されていません。");
    return *m_orderDatabase;
}

template <typename TSave> void TCSVConverter::SaveCsv(TSave save)
{
    try {
        save(Database());
    } catch (...) {
        m_csvFailed = true;
        throw;
    }
}
