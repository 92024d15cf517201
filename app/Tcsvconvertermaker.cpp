/*
 * Holds the settings of a conversion run and turns them into a converter. The setters only store
 * what they are given; Validate tests the source and the move folder against the disk or Outlook,
 * and CreateConverter builds the parser, wraps it in a converter and passes on the optional
 * settings. CreateConverter does not call Validate, so the caller has to do that first. Checking
 * and building both take their paths from GetSourcePath and GetAfterTaskFolder, so they look at
 * the same place. Every refusal leaves as an Exception through Refuse.
 */
#include "app/Tcsvconvertermaker.h"

#include "app/EndingJournal.h"
#include "base/Exception.h"
#include "common/PathInFolder.h"
#include "common/TfileutilsShell.h"
#include "sources/dbx/Tdbxparser.h"
#include "sources/Temlparser.h"
#include "sources/outlook/Toutlook.h"
#include "sources/outlook/Toutlookparser.h"
#include "sources/outlook/Toutlooksingleton.h"
#include "sources/Ttextfileparser.h"
#include "sources/Tthunderbirdparser.h"

#include <filesystem>
#include <system_error>

namespace {
bool FolderExists(const std::u16string& path)
{
    // With an error code, a path that cannot be examined counts as not there instead of raising.
    std::error_code error;
    return !path.empty() && std::filesystem::is_directory(TFileUtils::ToPath(path), error);
}

bool FileExists(const std::u16string& path)
{
    std::error_code error;
    // A folder of that name does not count as a file.
    return !path.empty() && std::filesystem::is_regular_file(TFileUtils::ToPath(path), error);
}

// The folder, made with its missing parents when it is not there.
bool ForceFolder(const std::u16string& path)
{
    if (path.empty())
        return false;
    std::error_code error;
    // The outcome is left to the check below: a folder that already exists succeeds, a file
    // standing in its place does not.
    std::filesystem::create_directories(TFileUtils::ToPath(path), error);
    return FolderExists(path);
}

// Being noreturn, it can end a switch branch of a function that must return a value, as in
// CreateParser. A help context of 0 is passed when the caller names none.
[[noreturn]] void Refuse(std::u16string message, int helpContext = 0)
{
    throw Exception(std::move(message), helpContext);
}
} // namespace

void TCSVConverterMaker::SetSource(TMailType type, std::u16string path)
{
    m_mailType = type;
    m_sourcePath = std::move(path);
}

void TCSVConverterMaker::SetAfterTask(TAfterTaskType type, std::u16string folder)
{
    m_afterTaskType = type;
    m_afterTaskFolder = std::move(folder);
}

std::u16string TCSVConverterMaker::GetSourcePath() const
{
    // An Outlook folder is looked up through GetOutlook and not in the file system, so the project
    // folder must not be put before it.
    return m_mailType == mlOutlookFolder ? m_sourcePath : PathInFolder(m_projectFolder, m_sourcePath);
}

std::u16string TCSVConverterMaker::GetAfterTaskFolder() const
{
    return PathInFolder(m_projectFolder, m_afterTaskFolder);
}

void TCSVConverterMaker::SetFieldOptions(const TFieldOptions& fieldOptions, const TDeliveryDateTypes& deliveryDateTypes)
{
    m_fieldOptions = fieldOptions;
    m_deliveryDateTypes = deliveryDateTypes;
}

void TCSVConverterMaker::Validate() const
{
    ValidateSource();
    // The source is reported first when both are wrong. Unlike an EML source, a missing move
    // folder is not created.
    if (m_afterTaskType == attMoveToFolder && !FolderExists(GetAfterTaskFolder()))
        Refuse(u"終了処理に間違いがあります。\n移動先フォルダが見つかりません。", 181);
}

void TCSVConverterMaker::ValidateSource() const
{
    const std::u16string source = GetSourcePath();
    switch (m_mailType) {
    case mlEmlFolder:
        // This check can change the disk although the method is const.
        if (!ForceFolder(source))
            Refuse(u"メールのあるフォルダを指定してください。", 38);
        return;
    case mlDbxFile:
        if (!FileExists(source))
            Refuse(u"DBXファイルを指定してください。", 21);
        return;
    case mlMboxFile:
        if (!FileExists(source))
            Refuse(u"Unix mbox形式のファイルを指定してください。", 34);
        return;
    case mlShuriken:
        if (!FileExists(source))
            Refuse(u"Shuriken形式のファイルを指定してください。", 21);
        return;
    case mlEudoraMbx:
        if (!FileExists(source))
            Refuse(u"Eudoraのmbxファイルを指定してください。", 21);
        return;
    case mlTextFolder:
        if (!FolderExists(source))
            Refuse(u"テキストファイルのあるフォルダを指定してください。", 168);
        return;
    case mlOutlookFolder:
        if (!GetOutlook()->FolderExists(source))
            Refuse(u"Outlookのメールのあるフォルダを指定してください。", 174);
        return;
    case mlThunderbird:
        if (!FileExists(source))
            Refuse(u"Unix mbox形式のファイルを指定してください。", 186);
        return;
    // Reached with mlNone too, the type held until SetSource is called.
    default:
        Refuse(u"メールの処理方法を指定してください。");
    }
}

std::unique_ptr<TBasicMailParser> TCSVConverterMaker::CreateParser() const
{
    const std::u16string source = GetSourcePath();
    switch (m_mailType) {
    case mlEmlFolder:
        return std::make_unique<TEMLParser>(source);
    case mlDbxFile:
        return std::make_unique<TDBXParser>(source);
    // Both types are read by the same parser; they differ only in the help context that
    // ValidateSource gives.
    case mlMboxFile:
    case mlThunderbird:
        return std::make_unique<TThunderbirdParser>(source);
    case mlTextFolder:
        return std::make_unique<TTextFileParser>(source);
    case mlOutlookFolder:
        return std::make_unique<TOutlookParser>(GetOutlook(), source);
    default:
        Refuse(u"このエラーはバグです。\n開発者まで連絡していただけると喜びます。");
    }
}

std::unique_ptr<TCSVConverter> TCSVConverterMaker::CreateConverter() const
{
    // before the source lists the mails that the ending of an ended run may still move
    std::vector<std::u16string> leftOverEnding = TEndingJournal::CompleteLeftOver();
    // The parser is made anew for each call and its ownership goes to the converter.
    auto converter = std::make_unique<TCSVConverter>(CreateParser(), m_attachmentFolder);
    converter->SetLeftOverEndingLog(std::move(leftOverEnding));
    // Without a condition the converter keeps whatever it starts with.
    if (m_condition)
        converter->SetLoadCondition(*m_condition);
    // The folder is handed over for every kind of ending, though Validate tests it only for a
    // move.
    if (m_afterTaskType != attNone)
        converter->SetAfterTask(std::make_unique<TConvertAfterTask>(m_afterTaskType, GetAfterTaskFolder()));
    converter->SetItemChoices(m_itemChoices);
    converter->SetFieldOptions(m_fieldOptions, m_deliveryDateTypes);
    return converter;
}
