#pragma once

#include <string>
#include <string_view>

class TMemIniFile;

// The SMTP and POP-before-SMTP settings of a project's error-notice mail. They are only held, compared
// and stored: nothing sends that mail. The passwords are stored in the protected form only.
class TMailServerConfig
{
public:
    TMailServerConfig() = default;
    // The values as they are, without trimming or range tests.
    TMailServerConfig(std::u16string smtpServer, int smtpServerPort, int smtpAuthType, std::u16string smtpUserID,
                      std::u16string smtpPassword, int smtpSSLMethod, bool usePopBeforeSmtp, std::u16string popServer,
                      int popServerPort, std::u16string popUserID, std::u16string popUserPassword,
                      int popBeforeSmtpTime);

    bool operator==(const TMailServerConfig&) const = default;
    void Assign(const TMailServerConfig& other) { *this = other; }

    // VERSION 2, then the twelve keys; the passwords in the protected form. Raises Exception when the
    // user's protection key cannot be made.
    void SaveToIni(TMemIniFile& ini, std::u16string_view section) const;
    // Missing or unreadable values give the defaults. The passwords by VERSION: 2 the protected form (one
    // that does not open reads as empty and is kept as the unreadable password), 1 Base64, anything else
    // the text as stored. The server names, the
    // POP user and the POP password are trimmed.
    void LoadFromIni(const TMemIniFile& ini, std::u16string_view section);

    // 0 to 3; anything else is stored as 3
    void SetSmtpSSLMethod(int method);

    std::u16string SmtpServer;
    int SmtpServerPort = 25;
    int SmtpAuthType = 0;
    std::u16string SmtpUserID;
    std::u16string SmtpPassword;
    int SmtpSSLMethod = 3;
    bool UsePopBeforeSmtp = false;
    std::u16string PopServer;
    int PopServerPort = 110;
    std::u16string PopUserID;
    std::u16string PopUserPassword;
    int PopBeforeSmtpTime = 300;
    // The stored protected passwords that did not open here (another user's or machine's), as they stood;
    // each is written back unchanged while its password is empty.
    std::u16string UnreadableSmtpPassword;
    std::u16string UnreadablePopUserPassword;
};
