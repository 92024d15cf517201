/*
 * Holds a project's receive settings as one value that can be copied, compared, reset, checked and
 * kept in an INI file. The account and the filter rules store themselves in the section the caller
 * names, next to the two folders, while the memory of received mails has a section of its own.
 * Loading starts from Reset, so nothing of the earlier settings survives except the project
 * folder. A new field has to be added to the assignment, the comparison, Reset and both INI
 * methods, as each lists the fields by hand.
 */
#include "receive/Tmailreveiveconfig.h"

#include "common/PathInFolder.h"
#include "common/Tmeminifile.h"

TMailReveiveConfig::TMailReveiveConfig()
    : TMailReveiveConfig(false, u"", u"", u"", 110, false, false, u"")
{
}

// Enabled comes first here but seventh in the account's constructor, after pop3s. Both are bool,
// so a mix-up would still compile.
TMailReveiveConfig::TMailReveiveConfig(bool enabled, std::u16string host, std::u16string username,
                                       std::u16string password, int port, bool pop3s, bool deleteMail,
                                       std::u16string saveDir)
    : m_pop3Config(std::u16string(kAccountName), std::move(host), std::move(username), std::move(password), port, pop3s,
                   enabled, deleteMail)
    , m_saveDir(std::move(saveDir))
{
}

TMailReveiveConfig& TMailReveiveConfig::operator=(const TMailReveiveConfig& other)
{
    if (this == &other)
        return *this;
    m_pop3Config = other.m_pop3Config;
    m_filterRules = other.m_filterRules;
    m_saveDir = other.m_saveDir;
    m_uidl.Assign(other.m_uidl);
    m_mailBackupDir = other.m_mailBackupDir;
    m_projectFolder = other.m_projectFolder;
    return *this;
}

bool TMailReveiveConfig::operator==(const TMailReveiveConfig& other) const
{
    return m_pop3Config == other.m_pop3Config && m_filterRules == other.m_filterRules && m_saveDir == other.m_saveDir
        && m_uidl.Equals(other.m_uidl) && m_mailBackupDir == other.m_mailBackupDir;
}

// The project folder stays, since it tells where the project lies and is no setting; LoadFromIni
// relies on this.
void TMailReveiveConfig::Reset()
{
    m_pop3Config.Reset();
    m_pop3Config.SetName(std::u16string(kAccountName));
    m_pop3Config.SetEnabled(true);
    m_filterRules.clear();
    m_saveDir.clear();
    m_uidl.Init();
    m_mailBackupDir.clear();
}

std::u16string TMailReveiveConfig::GetSaveFolder() const
{
    return PathInFolder(m_projectFolder, m_saveDir);
}

std::u16string TMailReveiveConfig::GetMailBackupFolder() const
{
    return PathInFolder(m_projectFolder, m_mailBackupDir);
}

std::u16string TMailReveiveConfig::Validate() const
{
    // The account is checked before the folder, so with both wrong only the account's message is
    // given.
    if (!m_pop3Config.IsValid())
        return u"メールサーバーの設定に間違いがあります。";
    if (m_saveDir.empty())
        return u"メールの保存場所が設定されていません。";
    return {};
}

bool TMailReveiveConfig::IsMatch(const TMail& mail) const
{
    return MatchFilterRules(m_filterRules, mail);
}

void TMailReveiveConfig::SaveToIni(TMemIniFile& ini, std::u16string_view section) const
{
    m_pop3Config.SaveToIni(ini, section);
    SaveFilterRulesToIni(ini, section, m_filterRules);
    ini.WriteString(section, u"SAVE_DIR", m_saveDir);
    m_uidl.SaveToIni(ini, kUidlSection);
    ini.WriteString(section, u"MAIL_BACKUP_DIR", m_mailBackupDir);
}

bool TMailReveiveConfig::LoadFromIni(const TMemIniFile& ini, std::u16string_view section)
{
    Reset();
    if (!ini.SectionExists(section)) {
        // Reset has just switched receiving on, so a missing section must switch it off again. A
        // section without an Enabled key, however, loads as enabled.
        m_pop3Config.SetEnabled(false);
        return false;
    }
    m_pop3Config = TPop3Config::LoadFromIni(ini, section);
    m_filterRules = LoadFilterRulesFromIni(ini, section);
    m_saveDir = ini.ReadString(section, u"SAVE_DIR", u"");
    m_uidl.LoadFromIni(ini, kUidlSection);
    m_mailBackupDir = ini.ReadString(section, u"MAIL_BACKUP_DIR", u"");
    return true;
}
