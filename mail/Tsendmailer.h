#pragma once

#include "platform/pop3/Pop3Client.h"

#include <string>

// The SMTP settings of an outgoing mail, and the POP-before-SMTP log-in that some SMTP servers want
// before they take a mail. It sends no mail itself.
class TSendMailer
{
public:
    explicit TSendMailer(TPop3ClientOptions popOptions = {});

    void SetSmtp(std::u16string host, int port, int smtpAuthType, std::u16string authUserId,
                 std::u16string authPassword);
    void SetXMailer(std::u16string xMailer) { m_xMailer = std::move(xMailer); }

    // Logs in to the POP3 server, waits that many milliseconds and disconnects; every connection or
    // log-in error of the client reaches the caller, the connection closed first.
    void ConnectPop(const std::u16string& host, int port, const std::u16string& userName,
                    const std::u16string& password, int waitMilliseconds) const;

    const std::u16string& GetHost() const { return m_host; }
    int GetPort() const { return m_port; }
    int GetSmtpAuthType() const { return m_smtpAuthType; }
    const std::u16string& GetAuthUserId() const { return m_authUserId; }
    const std::u16string& GetAuthPassword() const { return m_authPassword; }
    const std::u16string& GetXMailer() const { return m_xMailer; }

private:
    std::u16string m_host;
    int m_port = 0;
    int m_smtpAuthType = 0;
    std::u16string m_authUserId;
    std::u16string m_authPassword;
    std::u16string m_xMailer;
    TPop3ClientOptions m_popOptions;
};
