/*
 * Keeps the SMTP settings for outgoing mail and can log in to a POP3 server beforehand. ConnectPop
 * works from its arguments and the options given to the constructor, not from the values of
 * SetSmtp.
 */
#include "mail/Tsendmailer.h"

#include "base/Utf.h"

#include <chrono>
#include <thread>

TSendMailer::TSendMailer(TPop3ClientOptions popOptions)
    : m_popOptions(std::move(popOptions))
{
}

void TSendMailer::SetSmtp(std::u16string host, int port, int smtpAuthType, std::u16string authUserId,
                          std::u16string authPassword)
{
    m_host = std::move(host);
    m_port = port;
    m_smtpAuthType = smtpAuthType;
    m_authUserId = std::move(authUserId);
    m_authPassword = std::move(authPassword);
}

void TSendMailer::ConnectPop(const std::u16string& host, int port, const std::u16string& userName,
                             const std::u16string& password, int waitMilliseconds) const
{
    TPop3Client client({Utf16ToUtf8(host), port, false, Utf16ToUtf8(userName), Utf16ToUtf8(password)}, m_popOptions);
    client.Connect();
    // The wait blocks the calling thread with the connection still open; zero or a negative value
    // skips it.
    if (waitMilliseconds > 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(waitMilliseconds));
    client.Disconnect();
}
