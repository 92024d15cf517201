#pragma once

#include "receive/Tfilterruleitem.h"
#include "receive/Tismatchfilterrule.h"
#include "receive/Tpop3config.h"
#include "receive/Tuidl.h"

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

class TMemIniFile;

// The receive settings of a project: the account (always named "POP3"; its Enabled flag is the project's
// switch for receiving before a conversion), the filter rules of the mails to save, the receive folder,
// an optional backup folder and the memory of received mails.
class TMailReveiveConfig : public TIsMatchFilterRule
{
public:
    // receiving off, port 110, everything else empty
    TMailReveiveConfig();
    TMailReveiveConfig(bool enabled, std::u16string host, std::u16string username, std::u16string password, int port,
                       bool pop3s, bool deleteMail, std::u16string saveDir);
    TMailReveiveConfig(const TMailReveiveConfig&) = default;
    TMailReveiveConfig& operator=(const TMailReveiveConfig& other);
    void Assign(const TMailReveiveConfig& other) { *this = other; }
    bool operator==(const TMailReveiveConfig& other) const;
    bool operator!=(const TMailReveiveConfig& other) const { return !(*this == other); }

    TPop3Config& GetPop3Config() { return m_pop3Config; }
    const TPop3Config& GetPop3Config() const { return m_pop3Config; }
    std::vector<TFilterRuleItem>& GetFilterRules() { return m_filterRules; }
    const std::vector<TFilterRuleItem>& GetFilterRules() const { return m_filterRules; }
    const std::u16string& GetSaveDir() const { return m_saveDir; }
    void SetSaveDir(std::u16string saveDir) { m_saveDir = std::move(saveDir); }
    TUidl& GetUidl() { return m_uidl; }
    const TUidl& GetUidl() const { return m_uidl; }
    const std::u16string& GetMailBackupDir() const { return m_mailBackupDir; }
    void SetMailBackupDir(std::u16string mailBackupDir) { m_mailBackupDir = std::move(mailBackupDir); }
    // The folder that relative receive and backup folders are read against (the project file's); it is
    // copied with the settings but neither stored nor compared.
    void SetProjectFolder(std::filesystem::path folder) { m_projectFolder = std::move(folder); }
    // SaveDir and MailBackupDir as a receive uses them, a relative one taken inside the project's folder
    std::u16string GetSaveFolder() const;
    std::u16string GetMailBackupFolder() const;

    // the account reset, named "POP3" and enabled; no rules, no folders, an empty memory
    void Reset();
    // "" when the settings can be used, else the first problem, for a warning
    std::u16string Validate() const;
    // no rules, or any top-level rule matches
    bool IsMatch(const TMail& mail) const override;

    // The account, the rules, SAVE_DIR and MAIL_BACKUP_DIR into the section; the memory into the
    // section "UIDL", whatever the section argument.
    void SaveToIni(TMemIniFile& ini, std::u16string_view section) const;
    // False, with receiving off and everything reset, when the file has no such section; the section
    // "UIDL" is then not read either.
    bool LoadFromIni(const TMemIniFile& ini, std::u16string_view section);

    static constexpr std::u16string_view kAccountName = u"POP3";
    static constexpr std::u16string_view kUidlSection = u"UIDL";

private:
    TPop3Config m_pop3Config;
    std::vector<TFilterRuleItem> m_filterRules;
    std::u16string m_saveDir;
    TUidl m_uidl;
    std::u16string m_mailBackupDir;
    std::filesystem::path m_projectFolder;
};
