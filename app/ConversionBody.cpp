/*
 * Runs one conversion from the receive step to the post-conversion programs and reports its
 * progress through m_events. Execute drives it: the maker builds a converter, a loop takes it
 * through the mails, then SaveCsvFiles, RunAfterTask and RunPrograms follow in that order. The
 * mail files are handed to the end-of-run handling only after the CSV files were written. Failures
 * gather in one error flag, which opens the error window at the end. The maker is given up during
 * Execute, so an object serves for a single run.
 */
#include "app/ConversionBody.h"

#include "app/Tcommandexec.h"
#include "app/Tcsvconverter.h"
#include "app/Tcsvconvertermaker.h"
#include "app/Tproject.h"
#include "base/Exception.h"
#include "common/TfileutilsShell.h"
#include "system/RunCancel.h"

#include <filesystem>
#include <string>
#include <vector>

namespace {
// Widens the digits one by one, which works because to_string gives only ASCII characters.
std::u16string Number(std::int64_t value)
{
    const std::string digits = std::to_string(value);
    return std::u16string(digits.begin(), digits.end());
}

// What a run did: the mails read and those that failed, the CSV files set and the records written.
struct TSummary
{
    int mailsRead = 0;
    int mailsFailed = 0;
    std::vector<TCsvOutput> outputs;
    bool written = false;
    TCSVConverter::TRecordCounts records;

    // one line for the log and the status bar
    std::u16string Text() const;
};

// With 12 mails read, 1 failed, an order and a cancel output, 30 orders and 2 cancels, this gives
// "メール12件を読み込みました（うちエラー1件）。注文30件、キャンセル2件を保存しました。" The kinds appear in the order of outputs.
std::u16string TSummary::Text() const
{
    std::u16string text = u"メール" + Number(mailsRead) + u"件を読み込みました";
    if (mailsFailed > 0)
        text += u"（うちエラー" + Number(mailsFailed) + u"件）";
    text += u"。";
    // Asked before written, because SaveCsvFiles answers true when there is nothing to save.
    if (outputs.empty())
        return text + std::u16string(TConversionBody::kNoCsvFile);
    if (!written)
        return text + u"CSVファイルは保存していません。";
    std::vector<std::u16string> saved;
    for (const TCsvOutput& output : outputs) {
        switch (output.kind) {
        case TCsvOutput::TKind::ckOrder:
            saved.push_back(u"注文" + Number(records.orders) + u"件");
            break;
        case TCsvOutput::TKind::ckItem:
            saved.push_back(u"商品" + Number(records.items) + u"件");
            break;
        case TCsvOutput::TKind::ckCancel:
            saved.push_back(u"キャンセル" + Number(records.cancels) + u"件");
            break;
        }
    }
    return text + JoinStrings(saved, u"、") + u"を保存しました。";
}
} // namespace

// Takes over the maker but keeps only references to the project and the events, so both must
// outlive this object.
TConversionBody::TConversionBody(std::unique_ptr<TCSVConverterMaker> maker, const TProject& project,
                                 IConversionRunEvents& events)
    : m_maker(std::move(maker))
    , m_project(project)
    , m_events(events)
{
}

// Defined here, where the maker's type is complete: the header only declares it, and unique_ptr
// needs the full type to delete it.
TConversionBody::~TConversionBody() = default;

TConversionBody::TOutcome TConversionBody::Execute()
{
    if (m_project.ReceiveConfig.GetPop3Config().GetEnabled()) {
        m_events.AddLog(std::u16string(kReceiveStarts));
        if (!m_events.ReceiveMail()) {
            m_maker.reset();
            return TOutcome::roReceiveNotFinished;
        }
    }
    m_events.AddLog(std::u16string(kConversionStarts));
    std::unique_ptr<TCSVConverter> converter = m_maker->CreateConverter();
    m_maker.reset();
    for (const std::u16string& line : converter->GetLeftOverEndingLog())
        m_events.AddLog(line);

    int count = 0;
    try {
        // the count unpacks an archive source, which stops at the run's cancel too
        const TRunCancelScope cancelScope([this] { return m_events.IsCanceled(); });
        count = converter->GetCount();
    } catch (const ERunCancelled&) {
        return TOutcome::roCancelled;
    }
    m_events.SetProgressMaximum(count);
    converter->Start();
    bool error = false;
    TSummary summary;
    for (; !converter->IsEof(); converter->Next()) {
        // the run database goes with the converter: nothing of a cancelled run is written
        if (m_events.IsCanceled())
            return TOutcome::roCancelled;
        m_events.StepProgress();
        // Counted before the conversion, so a failed mail is in both numbers: 5 mails with 1 bad
        // one give mailsRead 5 and mailsFailed 1.
        ++summary.mailsRead;
        try {
            converter->ConvertNext();
        } catch (const Exception& e) {
            m_events.AddLog(e.Message());
            ++summary.mailsFailed;
            error = true;
        }
    }
    m_events.EndOfMails();
    converter->Finish();

    summary.outputs = m_project.CsvSaveType.GetCsvOutputs(m_project.GetFolder());
    // True for empty outputs as well, which is why the newest date also asks for outputs. With
    // neither outputs nor a task, RunAfterTask is still called and returns false at once.
    summary.written = SaveCsvFiles(*converter, summary.outputs, error);
    summary.records = converter->GetRecordCounts();
    m_events.AddLog(summary.Text());
    m_events.ShowSummary(summary.Text());
    // Here error covers only the mails and the CSV files; the later steps log failure lines of
    // their own.
    if (error)
        m_events.AddLog(std::u16string(kConversionFailed));
    // the next "前回の続き" starts after these mails only when their orders are in the files, or kept for the
    // next start to put there
    if ((summary.written || converter->IsEndingLeftToNextStart()) && !summary.outputs.empty())
        m_events.ShowNewestDate(converter->GetNewestDate());
    // the mail files of orders that did not all reach their files stay where they are
    if (summary.outputs.empty() && converter->GetAfterTask() != nullptr)
        m_events.AddLog(std::u16string(kNoCsvNoAfterTask));
    else if (summary.written && RunAfterTask(*converter)) {
        m_events.AddLog(std::u16string(kAfterTaskFailedMails));
        error = true;
    }
    if (RunPrograms()) {
        m_events.AddLog(std::u16string(kProgramsFailed));
        error = true;
    }
    // Comes last so that the log shown holds the lines of the after-task and the programs too.
    if (error)
        m_events.ShowErrorLog();
    return TOutcome::roFinished;
}

bool TConversionBody::SaveCsvFiles(TCSVConverter& converter, const std::vector<TCsvOutput>& outputs, bool& error)
{
    bool written = true;
    for (const TCsvOutput& output : outputs) {
        // A folder that cannot be made does not end the loop, so the log gets a line for each one
        // that fails.
        try {
            ForceSaveFolder(output.path);
        } catch (const Exception& e) {
            m_events.AddLog(e.Message());
            written = false;
        }
    }
    // the files go in place together or not at all, so that a retry writes no order twice
    const std::vector<std::u16string> failures
        = outputs.empty() ? std::vector<std::u16string>() : converter.SaveCsvFiles(outputs);
    for (const std::u16string& failure : failures)
        m_events.AddLog(failure);
    if (!failures.empty())
        written = false;
    // Sets error but never clears it, so a mail failure from the loop in Execute is kept.
    if (!written)
        error = true;
    return written;
}

bool TConversionBody::RunAfterTask(TCSVConverter& converter)
{
    IConvertAfterTask* task = converter.GetAfterTask();
    if (task == nullptr)
        return false;
    m_events.AddLog(task->GetDescription());
    // The answer is the text of the failure, empty on success.
    const std::u16string failure = converter.ExecuteAfterTask();
    if (failure.empty())
        return false;
    m_events.AddLog(std::u16string(kAfterTaskFailedFiles));
    m_events.AddLog(failure);
    return true;
}

bool TConversionBody::RunPrograms()
{
    const std::vector<TCommandLineProgram>& programs = m_project.CommandLinePrograms;
    if (programs.empty())
        return false;
    // Starts a second progress range, replacing that of the mails, with one step for each program
    // whether it started or not.
    m_events.SetProgressMaximum(static_cast<int>(programs.size()));
    m_events.AddLog(std::u16string(kProgramsStart));
    bool failed = false;
    for (const TCommandLineProgram& program : programs) {
        TCommandExec exec(program.InFolder(m_project.GetFolder()));
        if (!exec.Execute()) {
            m_events.AddLog(std::u16string(kProgramFailed) + program.GetProgram());
            failed = true;
        }
        m_events.StepProgress();
    }
    return failed;
}

void TConversionBody::ForceSaveFolder(const std::u16string& path)
{
    // A bare file name such as orders.csv has an empty parent, and then there is nothing to
    // create.
    const std::filesystem::path folder = TFileUtils::ToPath(path).parent_path();
    std::error_code error;
    if (folder.empty() || std::filesystem::is_directory(folder, error))
        return;
    // The error_code overloads keep filesystem_error out, so what the caller has to catch for a
    // failed folder is Exception alone.
    std::filesystem::create_directories(folder, error);
    if (error || !std::filesystem::is_directory(folder, error))
        throw Exception(u"ファイルを保存するフォルダーを作成できませんでした。" + TFileUtils::FromPath(folder) + u"/");
}
