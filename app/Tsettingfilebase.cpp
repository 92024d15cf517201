/*
 * Compares, resets and updates the mail settings of a project; the setters turn stored numbers
 * into valid values before they reach the private members.
 */
#include "app/Tsettingfilebase.h"

#include "app/Tconvertaftertask.h"

TSettingFileBase::TSettingFileBase() = default;

TSettingFileBase::~TSettingFileBase() = default;

// The folder is left out, so the same settings saved in two places compare equal.
bool TSettingFileBase::Equals(const TSettingFileBase& other) const
{
    return SourcePath == other.SourcePath && m_mailType == other.m_mailType && m_loadCondition == other.m_loadCondition
        && AfterTaskEnabled == other.AfterTaskEnabled && m_afterTaskType == other.m_afterTaskType
        && AfterTaskFolder == other.AfterTaskFolder && UseErrorMail == other.UseErrorMail
        && ErrorMailServer == other.ErrorMailServer && ErrorMailData == other.ErrorMailData
        && ReceiveConfig == other.ReceiveConfig && TimerConfig == other.TimerConfig;
}

void TSettingFileBase::Clear()
{
    m_loadCondition = TLoadMailCondition();
    AfterTaskEnabled = false;
    m_afterTaskType = 0;
    UseErrorMail = false;
    ErrorMailServer = TMailServerConfig();
    ErrorMailData = TMailData();
    ReceiveConfig.Reset();
    // Switching POP3 off after Reset makes it end up disabled whatever Reset leaves.
    ReceiveConfig.GetPop3Config().SetEnabled(false);
    TimerConfig = TTimerConfig();
}

void TSettingFileBase::SetMailType(int value)
{
    // The conversion raises before the assignment, so the old type survives.
    m_mailType = IntToMailType(value);
}

void TSettingFileBase::SetAfterTaskType(int value)
{
    m_afterTaskType = IntToAfterTaskType(value);
}

void TSettingFileBase::SetFolder(std::filesystem::path folder)
{
    // The receive settings must get the folder before the move below empties the parameter of its
    // value.
    ReceiveConfig.SetProjectFolder(folder);
    m_folder = std::move(folder);
}
