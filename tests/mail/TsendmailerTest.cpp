/*
 * Checks that the mailer hands back its SMTP settings and that ConnectPop performs a POP log-in
 * before sending. The log-in runs against a fake server, whose received commands can be counted,
 * and against Dovecot, whose log shows the session.
 */
#include "mail/Tsendmailer.h"

#include "base/Utf.h"
#include "platform/pop3/EPop3Error.h"
#include "support/DovecotTest.h"
#include "support/FakePop3Server.h"

#include <gtest/gtest.h>

#include <chrono>

namespace {
TEST(SendMailer, KeepsTheSmtpSettings)
{
    TSendMailer mailer;
    mailer.SetSmtp(u"smtp.example.jp", 587, 1, u"shop", u"pw");
    mailer.SetXMailer(u"tovren");
    EXPECT_EQ(mailer.GetHost(), u"smtp.example.jp");
    EXPECT_EQ(mailer.GetPort(), 587);
    EXPECT_EQ(mailer.GetSmtpAuthType(), 1);
    EXPECT_EQ(mailer.GetAuthUserId(), u"shop");
    EXPECT_EQ(mailer.GetAuthPassword(), u"pw");
    EXPECT_EQ(mailer.GetXMailer(), u"tovren");
}

TEST(SendMailer, PopBeforeSmtpLogsInWaitsAndQuits)
{
    TFakePop3Server server({});
    // Taken before the call, so the elapsed time includes the whole 300 ms wait. A steady clock
    // cannot jump with the system time.
    const auto start = std::chrono::steady_clock::now();
    TSendMailer().ConnectPop(u"127.0.0.1", server.Port(), Utf8ToUtf16(TFakePop3Server::kUser),
                             Utf8ToUtf16(TFakePop3Server::kPassword), 300);
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(300));
    EXPECT_EQ(server.Count("USER shop"), 1);
    EXPECT_EQ(server.Count("PASS " + std::string(TFakePop3Server::kPassword)), 1);
    EXPECT_EQ(server.Count("QUIT"), 1);
}

TEST(SendMailer, PopBeforeSmtpPassesTheLogInErrorOn)
{
    TFakePop3Server server({});
    // A try block instead of EXPECT_THROW, because the message is compared too. An exception of
    // another type escapes and fails the test.
    try {
        TSendMailer().ConnectPop(u"127.0.0.1", server.Port(), u"shop", u"wrong", 0);
        FAIL() << "logged in with a wrong password";
    } catch (const EPop3ReplyError& e) {
        EXPECT_EQ(e.Message(), u"[AUTH] Authentication failed.");
    }
}

using SendMailerOnDovecot = TDovecotTest;

TEST_F(SendMailerOnDovecot, PopBeforeSmtpLogsIn)
{
    EXPECT_NO_THROW(TSendMailer().ConnectPop(u"localhost", m_server->Pop3Port(), Utf8ToUtf16(TDovecotServer::kUser),
                                             Utf8ToUtf16(TDovecotServer::kPassword), 0));
    // The lack of an exception does not prove a log-in, so the server's own log is searched and
    // printed on failure.
    EXPECT_NE(m_server->Log().find("Login: user=<shop>"), std::string::npos) << m_server->Log();
}
} // namespace
