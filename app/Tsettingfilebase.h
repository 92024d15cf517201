#pragma once

#include "app/Tloadmailcondition.h"
#include "app/Tmailserverconfig.h"
#include "app/Ttimerconfig.h"
#include "receive/Tmailreveiveconfig.h"
#include "sources/Tmailtype.h"

#include <filesystem>
#include <string>
#include <vector>

// The mail side of a project: the mail source, the mail-selection condition, the end-of-run handling
// of the converted mail files, the error-notice mail settings, the receive settings and the timer.
class TSettingFileBase
{
public:
    // The addresses, subject and body (one line per item) of the error-notice mail.
    struct TMailData
    {
        std::u16string From;
        std::u16string To;
        std::u16string Subject;
        std::vector<std::u16string> Body;

        bool operator==(const TMailData&) const = default;
    };

    TSettingFileBase();
    virtual ~TSettingFileBase();
    TSettingFileBase(const TSettingFileBase&) = delete;
    TSettingFileBase& operator=(const TSettingFileBase&) = delete;

    virtual bool Equals(const TSettingFileBase& other) const;
    // Everything back to its default but the source path, the mail type and the after-task folder.
    virtual void Clear();
    // the condition itself, still the project's
    TLoadMailCondition& GetLoadCondition() { return m_loadCondition; }
    const TLoadMailCondition& GetLoadCondition() const { return m_loadCondition; }
    // Keeps a copy; the project's own condition may be passed.
    void SetLoadCondition(const TLoadMailCondition& condition) { m_loadCondition = condition; }

    TMailType GetMailType() const { return m_mailType; }
    // IntToMailType: a number that is no mail type raises and changes nothing.
    void SetMailType(int value);
    int GetAfterTaskType() const { return m_afterTaskType; }
    // IntToAfterTaskType: 1 and 2 stay, anything else is 0.
    void SetAfterTaskType(int value);

    // The folder that the project's relative paths are read against: its file's folder once it was loaded
    // from or saved into a file, else empty (the working folder). The paths keep the text the user gave.
    const std::filesystem::path& GetFolder() const { return m_folder; }
    // also the receive settings' folder
    void SetFolder(std::filesystem::path folder);

    std::u16string SourcePath;
    bool AfterTaskEnabled = false;
    std::u16string AfterTaskFolder;
    bool UseErrorMail = false;
    TMailServerConfig ErrorMailServer;
    TMailData ErrorMailData;
    TMailReveiveConfig ReceiveConfig;
    TTimerConfig TimerConfig;

private:
    TMailType m_mailType = mlEmlFolder;
    TLoadMailCondition m_loadCondition;
    int m_afterTaskType = 0;
    std::filesystem::path m_folder;
};
