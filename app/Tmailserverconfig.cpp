/*
 * Keeps the settings for sending mail, with the POP login used before SMTP, and moves them to and
 * from an INI section. The VERSION entry tells how the two passwords are stored: LoadFromIni
 * passes it to ReadPassword, while SaveToIni writes the protected form whatever was loaded, so
 * older sections are converted at the next save. A protected password that cannot be opened is
 * remembered in its stored form and written back, so loading and saving does not lose it.
 */
#include "app/Tmailserverconfig.h"

#include "common/Base64.h"
#include "common/ProtectedText.h"
#include "common/Tmeminifile.h"
#include "common/TutilityText.h"
#include "base/Utf.h"

#include <optional>
#include <utility>

namespace {
constexpr int kProtectedVersion = 2;
constexpr int kBase64Version = 1;

// A protected value that does not open here reads as empty and is kept as it stood in unreadable.
std::u16string ReadPassword(const TMemIniFile& ini, std::u16string_view section, std::u16string_view key, int version,
                            std::u16string& unreadable)
{
    // Cleared first, so that text kept from an earlier load cannot be saved into this section.
    unreadable.clear();
    const std::u16string stored = ini.ReadString(section, key, u"");
    // An empty entry means no password in every version, so nothing is decoded.
    if (stored.empty())
        return stored;
    switch (version) {
    case kProtectedVersion:
        if (std::optional<std::u16string> plain = TProtectedText::TryUnprotect(stored))
            return std::move(*plain);
        // Only protected text is kept, which fits the version number that SaveToIni writes beside
        // it.
        unreadable = stored;
        return {};
    case kBase64Version:
        return Utf8ToUtf16(TBase64::Decode(stored));
    default:
        // Any other version takes the text as it stands, including the 0 used when there is no
        // VERSION entry.
        return stored;
    }
}
} // namespace

// Takes every value as given: the SSL method is not limited and no text is trimmed, unlike in
// LoadFromIni.
TMailServerConfig::TMailServerConfig(std::u16string smtpServer, int smtpServerPort, int smtpAuthType,
                                     std::u16string smtpUserID, std::u16string smtpPassword, int smtpSSLMethod,
                                     bool usePopBeforeSmtp, std::u16string popServer, int popServerPort,
                                     std::u16string popUserID, std::u16string popUserPassword, int popBeforeSmtpTime)
    : SmtpServer(std::move(smtpServer))
    , SmtpServerPort(smtpServerPort)
    , SmtpAuthType(smtpAuthType)
    , SmtpUserID(std::move(smtpUserID))
    , SmtpPassword(std::move(smtpPassword))
    , SmtpSSLMethod(smtpSSLMethod)
    , UsePopBeforeSmtp(usePopBeforeSmtp)
    , PopServer(std::move(popServer))
    , PopServerPort(popServerPort)
    , PopUserID(std::move(popUserID))
    , PopUserPassword(std::move(popUserPassword))
    , PopBeforeSmtpTime(popBeforeSmtpTime)
{
}

void TMailServerConfig::SetSmtpSSLMethod(int method)
{
    // 0 to 3 are kept and anything else becomes 3, so both -1 and 7 give 3.
    SmtpSSLMethod = method >= 0 && method <= 3 ? method : 3;
}

void TMailServerConfig::SaveToIni(TMemIniFile& ini, std::u16string_view section) const
{
    // both passwords are protected before anything is written, so a failure leaves the section as it was
    const std::u16string smtpPassword
        = SmtpPassword.empty() ? UnreadableSmtpPassword : TProtectedText::Protect(SmtpPassword);
    const std::u16string popPassword
        = PopUserPassword.empty() ? UnreadablePopUserPassword : TProtectedText::Protect(PopUserPassword);
    // Has to agree with the form of the two passwords written below, since one number covers both.
    ini.WriteInteger(section, u"VERSION", kProtectedVersion);
    ini.WriteString(section, u"SmtpServer", SmtpServer);
    ini.WriteInteger(section, u"SmtpServerPort", SmtpServerPort);
    ini.WriteInteger(section, u"SmtpAuthType", SmtpAuthType);
    ini.WriteString(section, u"SmtpUserID", SmtpUserID);
    ini.WriteString(section, u"SmtpPassword", smtpPassword);
    ini.WriteInteger(section, u"SmtpSSLMethod", SmtpSSLMethod);
    ini.WriteBool(section, u"UsePopBeforeSmtp", UsePopBeforeSmtp);
    ini.WriteString(section, u"PopServer", PopServer);
    ini.WriteInteger(section, u"PopServerPort", PopServerPort);
    ini.WriteString(section, u"PopUserID", PopUserID);
    ini.WriteString(section, u"PopUserPassword", popPassword);
    ini.WriteInteger(section, u"PopBeforeSmtpTime", PopBeforeSmtpTime);
}

void TMailServerConfig::LoadFromIni(const TMemIniFile& ini, std::u16string_view section)
{
    // Needed before either password can be read.
    const int version = ini.ReadInteger(section, u"VERSION", 0);
    SmtpServer = TUtility::Trim(ini.ReadString(section, u"SmtpServer", u""));
    // 25 is the standard SMTP port, and 110 below the standard POP3 port.
    SmtpServerPort = ini.ReadInteger(section, u"SmtpServerPort", 25);
    SmtpAuthType = ini.ReadInteger(section, u"SmtpAuthType", 0);
    SmtpUserID = ini.ReadString(section, u"SmtpUserID", u"");
    // The user name and password for SMTP keep their outer blanks, while those for POP are
    // trimmed.
    SmtpPassword = ReadPassword(ini, section, u"SmtpPassword", version, UnreadableSmtpPassword);
    // Goes through the setter, so a number out of range in the file is replaced.
    SetSmtpSSLMethod(ini.ReadInteger(section, u"SmtpSSLMethod", 3));
    UsePopBeforeSmtp = ini.ReadBool(section, u"UsePopBeforeSmtp", false);
    PopServer = TUtility::Trim(ini.ReadString(section, u"PopServer", u""));
    PopServerPort = ini.ReadInteger(section, u"PopServerPort", 110);
    PopUserID = TUtility::Trim(ini.ReadString(section, u"PopUserID", u""));
    // Only the readable password is trimmed; text kept as unreadable stays exactly as stored, or
    // it could not be opened later.
    PopUserPassword
        = TUtility::Trim(ReadPassword(ini, section, u"PopUserPassword", version, UnreadablePopUserPassword));
    PopBeforeSmtpTime = ini.ReadInteger(section, u"PopBeforeSmtpTime", 300);
}
