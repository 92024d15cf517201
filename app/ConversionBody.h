#pragma once

#include "app/IConversionRunEvents.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

class TCSVConverter;
class TCSVConverterMaker;
struct TCsvOutput;
class TProject;

// The body of one conversion run, from its settings to its end: the receive step when the project receives mail, the
// mails, the CSV files, the newest date, the end-of-run handling of the converted mail files, the
// post-conversion programs and the error window. One bad mail never stops it; a cancel stops it before
// the next mail, or in the unpacking of an archive source, with no CSV file written and no mail file touched. It reads
// the project's receive switch, CSV outputs and programs, which nobody changes while it runs.
class TConversionBody
{
public:
    enum class TOutcome
    {
        roReceiveNotFinished,
        roCancelled,
        roFinished
    };

    TConversionBody(std::unique_ptr<TCSVConverterMaker> maker, const TProject& project, IConversionRunEvents& events);
    ~TConversionBody();
    TConversionBody(const TConversionBody&) = delete;
    TConversionBody& operator=(const TConversionBody&) = delete;

    // The run's body. Raises what fails outside the guarded steps (building the converter, its database,
    // the count, the merge).
    TOutcome Execute();

    // The end-of-run handling; true when it reported a failure.
    bool RunAfterTask(TCSVConverter& converter);
    // The post-conversion programs, one after the other without waiting; true when one did not start.
    bool RunPrograms();
    // Creates the folder of a CSV path with its parents when it is missing; raises Exception when it cannot.
    static void ForceSaveFolder(const std::u16string& path);

    static constexpr std::u16string_view kReceiveStarts = u"メール受信処理処理を開始します。";
    static constexpr std::u16string_view kConversionStarts = u"変換処理を開始します。";
    static constexpr std::u16string_view kConversionFailed = u"変換処理にエラーが発生しました。";
    static constexpr std::u16string_view kNoCsvFile = u"CSVファイルの保存場所が設定されていません。";
    static constexpr std::u16string_view kNoCsvNoAfterTask
        = u"CSVファイルに保存していないため、変換したファイルの終了処理を行いませんでした。";
    static constexpr std::u16string_view kAfterTaskFailedFiles = u"終了処理に失敗したファイルがあります。";
    static constexpr std::u16string_view kAfterTaskFailedMails = u"終了処理に失敗したメールがあります。";
    static constexpr std::u16string_view kProgramsStart = u"変換後実行プログラムを実行します。";
    static constexpr std::u16string_view kProgramFailed = u"プログラムの実行に失敗しました。 ";
    static constexpr std::u16string_view kProgramsFailed = u"変換後実行プログラムにエラーがあります。";

private:
    // true when every CSV file was written
    bool SaveCsvFiles(TCSVConverter& converter, const std::vector<TCsvOutput>& outputs, bool& error);

    std::unique_ptr<TCSVConverterMaker> m_maker;
    const TProject& m_project;
    IConversionRunEvents& m_events;
};
