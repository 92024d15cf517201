/*
 * Turns a project into the sections of its INI text and back. Saving empties the INI data, lets
 * one writer after another fill it and calls UpdateFile at the end; loading runs the matching
 * readers in the same order straight into the project. Each writer and its reader share the
 * section constant, but the literal key names stand in both and must be changed in pairs. Saving
 * and loading both end by setting the project's folder.
 */
#include "app/TprojectFile.h"

#include "app/Tproject.h"
#include "common/AsciiCase.h"
#include "common/CommaText.h"
#include "base/Utf.h"
#include "common/IniNumberedKeys.h"
#include "common/PathInFolder.h"
#include "common/TfileutilsShell.h"
#include "common/Tmeminifile.h"

#include <system_error>

namespace {
constexpr std::u16string_view kEml = u"EML";
constexpr std::u16string_view kItemChoice = u"ITEM_CHOICE";
constexpr std::u16string_view kFieldOptions = u"FIELD_OPTIONS";
constexpr std::u16string_view kDeliveryDate = u"DELIVERY_DATE";
constexpr std::u16string_view kLoadCondition = u"LoadCondition";
constexpr std::u16string_view kAfterTask = u"AFTER_TASK";
constexpr std::u16string_view kErrorMail = u"ERROR_MAIL";
constexpr std::u16string_view kPop3 = u"POP3";
constexpr std::u16string_view kCsvSaveType = u"CsvSaveType";
constexpr std::u16string_view kCommandLineProgram = u"COMMAND_LINE_PROGRAM";
constexpr std::u16string_view kTimer = u"TIMER";
constexpr std::u16string_view kLoadDate = u"LoadDate";
constexpr std::u16string_view kProgramItem = u"Item";

void WriteCommandLinePrograms(TMemIniFile& ini, const std::vector<TCommandLineProgram>& programs)
{
    // Size is written for an empty list too, as 0. Two programs give Size 2 with the keys Item0
    // and Item1.
    ini.WriteInteger(kCommandLineProgram, u"Size", static_cast<std::int32_t>(programs.size()));
    for (std::size_t i = 0; i < programs.size(); ++i)
        ini.WriteString(kCommandLineProgram, std::u16string(kProgramItem) + Utf8ToUtf16(std::to_string(i)),
                        programs[i].ToCommaText());
}

// Item0 to Item<Size - 1> in order; a missing or empty item is passed over.
std::vector<TCommandLineProgram> ReadCommandLinePrograms(const TMemIniFile& ini)
{
    const std::int32_t size = ini.ReadInteger(kCommandLineProgram, u"Size", 0);
    std::vector<TCommandLineProgram> programs;
    for (const std::u16string& key : ReadNumberedKeys(ini, kCommandLineProgram, kProgramItem, size)) {
        const std::u16string text = ini.ReadString(kCommandLineProgram, key, u"");
        // The programs after a skipped item move up: Size 3 with an empty Item1 loads two
        // programs, and the next save writes them as Item0 and Item1 with Size 2.
        if (!text.empty())
            programs.push_back(TCommandLineProgram::FromCommaText(text));
    }
    return programs;
}
} // namespace

void WriteEmlSection(TMemIniFile& ini, const TSettingFileBase& project)
{
    ini.WriteInteger(kEml, u"MAILTYPE", MailTypeToInt(project.GetMailType()));
    ini.WriteString(kEml, u"DIRECTORY", project.SourcePath);
}

void ReadEmlSection(const TMemIniFile& ini, TSettingFileBase& project)
{
    project.SetMailType(ini.ReadInteger(kEml, u"MAILTYPE", mlEmlFolder));
    project.SourcePath = ini.ReadString(kEml, u"DIRECTORY", u"");
}

void WriteLoadConditionSection(TMemIniFile& ini, const TSettingFileBase& project)
{
    // This must be the flag of the same condition that is saved below, because
    // ReadLoadConditionSection lets this key override what that condition loads.
    ini.WriteBool(kLoadCondition, kLoadDate, project.GetLoadCondition().GetIsCheckDate());
    project.GetLoadCondition().SaveToIni(ini, kLoadCondition);
}

void ReadLoadConditionSection(const TMemIniFile& ini, TSettingFileBase& project)
{
    // The ValueExists test keeps the flag that the condition loaded itself when LoadDate is
    // missing; reading with the default false alone would switch it off. The project gets the
    // condition only once the flag is settled.
    TLoadMailCondition condition = TLoadMailCondition::LoadFromIni(ini, kLoadCondition);
    // LoadDate wins over the condition's own key
    if (ini.ValueExists(kLoadCondition, kLoadDate))
        condition.SetIsCheckDate(ini.ReadBool(kLoadCondition, kLoadDate, false));
    project.SetLoadCondition(condition);
}

void WriteAfterTaskSection(TMemIniFile& ini, const TSettingFileBase& project)
{
    ini.WriteBool(kAfterTask, u"AFTER_TASK_MOVE_MAIL", project.AfterTaskEnabled);
    ini.WriteInteger(kAfterTask, u"AFTER_TASK_MOVE_TYPE", project.GetAfterTaskType());
    ini.WriteString(kAfterTask, u"AFTER_TASK_MOVE_DIR", project.AfterTaskFolder);
}

void ReadAfterTaskSection(const TMemIniFile& ini, TSettingFileBase& project)
{
    project.AfterTaskEnabled = ini.ReadBool(kAfterTask, u"AFTER_TASK_MOVE_MAIL", false);
    // The setter maps unknown numbers, so a stored 7 loads as 0 and the next save writes 0.
    project.SetAfterTaskType(ini.ReadInteger(kAfterTask, u"AFTER_TASK_MOVE_TYPE", 0));
    project.AfterTaskFolder = ini.ReadString(kAfterTask, u"AFTER_TASK_MOVE_DIR", u"");
}

void WriteErrorMailSection(TMemIniFile& ini, const TSettingFileBase& project)
{
    ini.WriteBool(kErrorMail, u"USE_ERROR_MAIL", project.UseErrorMail);
    // The server settings share this section with the keys written here, so a new key must not
    // reuse one of their names.
    project.ErrorMailServer.SaveToIni(ini, kErrorMail);
    const TSettingFileBase::TMailData& mail = project.ErrorMailData;
    ini.WriteString(kErrorMail, u"FROM", mail.From);
    ini.WriteString(kErrorMail, u"TO", mail.To);
    ini.WriteString(kErrorMail, u"SUBJECT", mail.Subject);
    // The body is a list of lines while an INI value is a single line, so the list is packed into
    // one comma text, which ReadErrorMailSection unpacks.
    ini.WriteString(kErrorMail, u"BODY", TCommaText::ToText(mail.Body));
}

void ReadErrorMailSection(const TMemIniFile& ini, TSettingFileBase& project)
{
    // The flag does not gate the rest: server, addresses and text are loaded even when it is off,
    // so that switching the notice off and saving does not lose them.
    project.UseErrorMail = ini.ReadBool(kErrorMail, u"USE_ERROR_MAIL", false);
    project.ErrorMailServer.LoadFromIni(ini, kErrorMail);
    TSettingFileBase::TMailData& mail = project.ErrorMailData;
    mail.From = ini.ReadString(kErrorMail, u"FROM", u"");
    mail.To = ini.ReadString(kErrorMail, u"TO", u"");
    mail.Subject = ini.ReadString(kErrorMail, u"SUBJECT", u"");
    mail.Body = TCommaText::FromText(ini.ReadString(kErrorMail, u"BODY", u""));
}

void WriteTimerSection(TMemIniFile& ini, const TSettingFileBase& project)
{
    ini.WriteBool(kTimer, u"EnableStartUp", project.TimerConfig.EnableStartUp);
    ini.WriteInteger(kTimer, u"Second", project.TimerConfig.Second);
}

void ReadTimerSection(const TMemIniFile& ini, TSettingFileBase& project)
{
    project.TimerConfig.EnableStartUp = ini.ReadBool(kTimer, u"EnableStartUp", false);
    // The default repeats the initial value in TTimerConfig; keep the two equal, or a file without
    // the key loads an interval other than a new project's. No range test happens here.
    project.TimerConfig.Second = ini.ReadInteger(kTimer, u"Second", 600);
}

void TProject::SaveToFile(const std::filesystem::path& path)
{
    // the file read first keeps its encoding; whatever of it is not written below goes
    TMemIniFile ini(path);
    ini.Clear();
    WriteEmlSection(ini, *this);
    ini.WriteString(kItemChoice, u"ITEM_CHOICE", TCommaText::ToText(ItemChoices));
    ini.WriteString(kFieldOptions, u"OPTIONS", FieldOptions.ToString());
    ini.WriteString(kDeliveryDate, u"DELIVERY_DATE", OrderItem::DeliveryDateTypesToString(DeliveryDateTypes));
    WriteLoadConditionSection(ini, *this);
    WriteAfterTaskSection(ini, *this);
    WriteErrorMailSection(ini, *this);
    // This call is virtual, so an override of WritePop3Section takes effect in a full save as well
    // as in SavePop3ToFile.
    WritePop3Section(ini);
    CsvSaveType.SaveToIni(ini, kCsvSaveType);
    WriteCommandLinePrograms(ini, CommandLinePrograms);
    WriteTimerSection(ini, *this);
    // The writers above change only the data in memory. An exception from one of them, such as a
    // protection key that cannot be made, therefore leaves the file on disk as it was.
    ini.UpdateFile();
    // The folder changes only after the file was written, so a failed save leaves the relative
    // paths read against the old folder.
    SetFolder(FolderOfFile(path));
}

void TProject::LoadFromFile(const std::filesystem::path& path)
{
    const TMemIniFile ini(path);
    // This section goes first because a bad MAILTYPE raises: at this point nothing of the project
    // has been assigned yet, so it keeps its previous settings and folder.
    ReadEmlSection(ini, *this);
    ItemChoices = TCommaText::FromText(ini.ReadString(kItemChoice, u"ITEM_CHOICE", u""));
    FieldOptions.FromString(ini.ReadString(kFieldOptions, u"OPTIONS", u""));
    DeliveryDateTypes = OrderItem::DeliveryDateTypesFromString(ini.ReadString(kDeliveryDate, u"DELIVERY_DATE", u""));
    ReadLoadConditionSection(ini, *this);
    ReadAfterTaskSection(ini, *this);
    ReadErrorMailSection(ini, *this);
    ReceiveConfig.LoadFromIni(ini, kPop3);
    CsvSaveType = TTirovaCsvSaveType::LoadFromIni(ini, kCsvSaveType);
    CommandLinePrograms = ReadCommandLinePrograms(ini);
    ReadTimerSection(ini, *this);
    SetFolder(FolderOfFile(path));
}

void TProject::SavePop3ToFile(const std::filesystem::path& path) const
{
    // Without a Clear, the other sections stay as they were read and go back into the file with
    // the new receive settings.
    TMemIniFile ini(path);
    WritePop3Section(ini);
    ini.UpdateFile();
}

void TProject::WritePop3Section(TMemIniFile& ini) const
{
    // Erasing first removes old POP3 keys that SaveToIni might not write again. UIDL is not erased
    // here.
    ini.EraseSection(kPop3);
    ReceiveConfig.SaveToIni(ini, kPop3);
}

bool TProject::IsProjectFile(const std::filesystem::path& path)
{
    try {
        // With the error code, a path that cannot be examined counts as no regular file instead of
        // raising. The try block is still needed for the extension and text conversion, which can
        // throw.
        std::error_code error;
        // The extension needs a name before it: "a.tovrenr" passes, while a file named just
        // ".TovrenR" has an empty extension for std::filesystem and fails.
        return std::filesystem::is_regular_file(path, error)
            && TAsciiCase::SameText(TFileUtils::FromPath(path.extension()), kExtension);
    } catch (const std::exception&) {
        return false;
    }
}
