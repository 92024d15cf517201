/*
 * Drives the POP3 client through whole conversations and checks the values it returns, the lines
 * it logs and the text of its failures. The fixture tests talk to a Dovecot server for mail
 * transfer, certificates and swapped ports, while the others script a fake server with a handler
 * that picks an action for each command, which makes broken and hostile replies repeatable. Two
 * kinds of failure are kept apart throughout: a refusal leaves the conversation usable, but a
 * time-out, a cut or an unreadable reply ends it. Expected messages are compared as Japanese text,
 * so a change of wording in the client has to be made here too.
 */
#include "platform/pop3/Pop3Client.h"

#include "base/Utf.h"
#include "platform/pop3/EPop3Error.h"
#include "support/DovecotTest.h"
#include "support/FakePop3Server.h"
#include "support/TestTempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {
using TAction = TFakePop3Server::TAction;

// The body has lines starting with one dot, with two dots, and a line that is only a dot. POP3
// doubles a leading dot on the wire and ends a mail with a lone dot, so a client that undid this
// wrongly would lose a dot or stop before "end".
const std::string kMail
    = "Subject: one\r\nFrom: a@example.jp\r\n\r\nfirst line\r\n.hidden dot\r\n..two dots\r\n.\r\nend\r\n";

// a client of the fake server's account, with a short read time-out
std::unique_ptr<TPop3Client> FakeClient(const TFakePop3Server& server, int readTimeoutMs = 2000)
{
    // The values go by position: host, port, POP3S on or off, user, password. The account has to
    // be the fake server's own, or the login would fail before the command a test is about.
    TPop3Login login{"127.0.0.1", server.Port(), false, std::string(TFakePop3Server::kUser),
                     std::string(TFakePop3Server::kPassword)};
    TPop3ClientOptions options;
    options.ReadTimeoutMs = readTimeoutMs;
    return std::make_unique<TPop3Client>(login, options);
}

// the message of a connect that must fail
std::u16string ConnectFailure(TPop3Client& client)
{
    // Only EPop3Error is turned into text. An exception of an unrelated type leaves this function
    // and fails the test by itself.
    try {
        client.Connect();
    } catch (const EPop3Error& e) {
        return e.Message();
    }
    // ADD_FAILURE is used because FAIL returns without a value, which a function with a result
    // cannot do. The caller goes on with an empty text, so its own comparison fails as well.
    ADD_FAILURE() << "connected";
    return {};
}

class DovecotClient : public TDovecotTest
{
protected:
    // The flag picks the port and the TLS setting together, so they always agree; a test that
    // wants a mismatch has to overwrite Port afterwards. The default is a name, not an address,
    // because the test certificate is refused for 127.0.0.1.
    TPop3Login Login(bool tls, const std::string& host = "localhost") const
    {
        return {host, tls ? m_server->Pop3sPort() : m_server->Pop3Port(), tls, std::string(TDovecotServer::kUser),
                std::string(TDovecotServer::kPassword)};
    }
    // Adds the test CA through the options, so no environment variable or system store has to
    // change for a test that needs a working TLS connection.
    TPop3ClientOptions Trusting() const
    {
        TPop3ClientOptions options;
        options.ExtraCaFile = m_server->CaFile();
        return options;
    }
};

TEST_F(DovecotClient, ReceivesAndDeletesOverPlainPop3)
{
    m_server->AddMail(kMail);
    m_server->AddMail("Subject: two\r\n\r\nsecond\r\n");
    TPop3Client client(Login(false));
    std::vector<std::u16string> sent;
    // The handler sees everything the client logs, and only the sent lines are kept, because the
    // password check below is about what the client says, not about the replies.
    client.SetLogHandler([&](TPop3LogKind kind, const std::u16string& text) {
        if (kind == TPop3LogKind::Sent)
            sent.push_back(text);
    });
    client.Connect();
    EXPECT_EQ(client.Stat(), 2);
    std::vector<std::string> uidls;
    ASSERT_TRUE(client.Uidl(uidls));
    ASSERT_EQ(uidls.size(), 2u);
    // A listing line keeps the message number before the unique id, so the first one starts with
    // "1 ".
    EXPECT_EQ(uidls[0].substr(0, 2), "1 ");
    std::string mail;
    ASSERT_TRUE(client.Retrieve(1, mail));
    EXPECT_EQ(mail, kMail) << "dot-stuffing undone exactly";
    // With zero body lines TOP still gives the header and the blank line that ends it, so "second"
    // must be missing.
    EXPECT_EQ(client.Top(2, 0), "Subject: two\r\n\r\n");
    EXPECT_TRUE(client.Delete(1));
    // A refused RETR is reported by the return value, not by an exception, and the connection
    // stays open for the commands after it.
    EXPECT_FALSE(client.Retrieve(1, mail)) << "a deleted mail is refused";
    client.Disconnect();
    // POP3 removes marked mails only when the session ends with QUIT, so the count is taken after
    // Disconnect: two mails less the deleted one leave 1.
    EXPECT_EQ(m_server->MailCount(), 1u);
    // The PASS line must be in the log in its masked form. Without this check the loop below would
    // also pass if the command were not logged at all.
    EXPECT_NE(std::find(sent.begin(), sent.end(), u"PASS ********"), sent.end());
    for (const std::u16string& line : sent)
        EXPECT_EQ(line.find(Utf8ToUtf16(TDovecotServer::kPassword)), std::u16string::npos) << Utf16ToUtf8(line);
}

// A refused login is an EPop3ReplyError that carries the server's own words without the status
// word in front, so the user can read why.
TEST_F(DovecotClient, WrongPasswordRaisesTheServersText)
{
    TPop3Login login = Login(false);
    login.Password = "wrong";
    TPop3Client client(login);
    try {
        client.Connect();
        FAIL() << "logged in with a wrong password";
    } catch (const EPop3ReplyError& e) {
        EXPECT_EQ(e.Message(), u"[AUTH] Authentication failed.");
    }
}

TEST_F(DovecotClient, TlsWithTheTestCaTrusted)
{
    m_server->AddMail(kMail);
    TPop3Client client(Login(true), Trusting());
    std::vector<std::u16string> status;
    client.SetLogHandler([&](TPop3LogKind kind, const std::u16string& text) {
        if (kind == TPop3LogKind::Status)
            status.push_back(text);
    });
    client.Connect();
    std::string mail;
    ASSERT_TRUE(client.Retrieve(1, mail));
    EXPECT_EQ(mail, kMail);
    client.Disconnect();
    // Stops the test when there are fewer than two status lines, since status[1] would then be
    // read past the end.
    ASSERT_GE(status.size(), 2u);
    // The text is compared up to "TLSv1." only, so the test holds whichever 1.x version the two
    // sides agree on.
    EXPECT_TRUE(status[1].starts_with(u"TLSで接続しました。(TLSv1.")) << Utf16ToUtf8(status[1]);
}

// what README tells the owner of a private server: OpenSSL's SSL_CERT_FILE or SSL_CERT_DIR names the CA
TEST_F(DovecotClient, TlsTrustsTheCaNamedToOpenSsl)
{
    TTestTempFolder folder;
    std::filesystem::copy_file(m_server->CaFile(), folder.Path() / "private-ca.pem");
    // OpenSSL looks a CA up in a directory by a file name made from a hash of its subject. The
    // copied file has an ordinary name, so without rehash the SSL_CERT_DIR round would not find
    // it.
    ASSERT_EQ(RunProgram({"/usr/bin/openssl", "rehash", folder.Path().string()}), 0);
    const std::pair<const char*, std::filesystem::path> variables[] = {
        {"SSL_CERT_FILE", m_server->CaFile()},
        {"SSL_CERT_DIR", folder.Path()},
    };
    for (const auto& [variable, value] : variables) {
        SCOPED_TRACE(variable);
        ::setenv(variable, value.c_str(), 1);
        // The client is made while the variable is set and gets no ExtraCaFile, so the trust has
        // to come from the environment.
        TPop3Client client(Login(true));
        // EXPECT is used rather than ASSERT so that a failure still reaches the unset below. A
        // variable left behind would make the test CA trusted in later tests and spoil their
        // result.
        EXPECT_NO_THROW(client.Connect());
        ::unsetenv(variable);
        EXPECT_NO_THROW(client.Disconnect());
    }
}

// a CA not trusted, a certificate for another name, an expired certificate
TEST_F(DovecotClient, CertificateFailuresSayWhatToCheck)
{
    struct TCase
    {
        const char* name;
        std::string host;
        bool trustTestCa;
        TDovecotServer::TCertificate certificate;
        std::u16string start;
        std::u16string end;
    };
    const std::u16string first = u"サーバー証明書を検証できません。";
    // Each case breaks one thing only. The wrong name and the expired certificate are tried with
    // the CA trusted, because an unknown issuer would otherwise be a second reason to refuse. The
    // start is the advice for the user and the end is OpenSSL's own reason in brackets.
    const TCase cases[] = {
        {"ca_not_trusted", "localhost", false, TDovecotServer::TCertificate::Valid,
         first
             + u"証明書を発行した認証局が信頼されていません。自己署名や私設の認証局の証明書を使うサーバーなら、"
               u"その認証局の証明書をシステムの証明書ストアに加えるか、環境変数 SSL_CERT_FILE か SSL_CERT_DIR "
               u"で示してください。",
         u"(unable to get local issuer certificate)"},
        {"another_host_name", "127.0.0.1", true, TDovecotServer::TCertificate::Valid,
         first + u"サーバーの証明書はメールサーバー \"127.0.0.1\" のものではありません。", u"(IP address mismatch)"},
        {"expired", "localhost", true, TDovecotServer::TCertificate::Expired,
         first
             + u"サーバーの証明書の有効期限が切れています。このコンピューターの日付と時刻が正しいかを確かめて"
               u"ください。",
         u"(certificate has expired)"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<TDovecotServer> expired;
        if (c.certificate == TDovecotServer::TCertificate::Expired) {
            // A fatal failure inside StartDovecot leaves only that function. The wrapper stops
            // this test too, before an expired server that did not start is used.
            ASSERT_NO_FATAL_FAILURE(StartDovecot(expired, c.certificate));
        }
        // Only the expired case starts a server of its own. The others share the fixture's server,
        // so the port and the CA file below must be taken from this reference and not from
        // m_server.
        const TDovecotServer& server = expired ? *expired : *m_server;
        TPop3ClientOptions options;
        if (c.trustTestCa)
            options.ExtraCaFile = server.CaFile();
        // Login() would give the fixture server's port, which is wrong for the expired case, so
        // the login is built from the chosen server.
        TPop3Client client({c.host, server.Pop3sPort(), true, std::string(TDovecotServer::kUser),
                            std::string(TDovecotServer::kPassword)},
                           options);
        const std::u16string message = ConnectFailure(client);
        EXPECT_TRUE(message.starts_with(c.start)) << Utf16ToUtf8(message);
        EXPECT_TRUE(message.ends_with(c.end)) << Utf16ToUtf8(message);
    }
}

// POP3S on against the POP3 port and off against the POP3S port: told at once, not after the read time-out
TEST_F(DovecotClient, SwappedPortsAreToldAtOnce)
{
    struct TCase
    {
        const char* name;
        bool tls;
        int port;
        std::u16string start;
        std::u16string end;
    };
    // In the first case the client takes plain text for a TLS record, which OpenSSL reports as a
    // wrong version number. In the second both sides wait for the other to speak, until the client
    // gives up on the greeting, sends a command and is cut off. The expected endings name these
    // causes, so a plain read time-out would not match them.
    const TCase cases[] = {
        {"pop3s_on_the_pop3_port", true, m_server->Pop3Port(),
         u"TLSの接続に失敗しました。メールサーバーがTLSで応答しません。このポートはPOP3Sではなく、通常のPOP3のポート"
         u"かもしれません。「POP3S」のチェックとポート番号 (POP3Sは通常995、POP3は110) を確かめてください。",
         u"wrong version number)"},
        {"pop3_on_the_pop3s_port", false, m_server->Pop3sPort(),
         u"メールサーバーから挨拶 (+OK) が届きません。POP3S (TLS) のポートにPOP3Sなしで接続しているかもしれません。"
         u"「POP3S」のチェックとポート番号 (POP3Sは通常995、POP3は110) を確かめてください。",
         u"(メールサーバーとの接続が切断されました。)"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        TPop3Login login = Login(c.tls);
        // Login(c.tls) has set the port that fits the flag; this replaces it with the other one.
        login.Port = c.port;
        TPop3ClientOptions options = Trusting();
        // a wait for the greeting far shorter than the read time-out, which a detection by time-out would need
        options.GreetingWaitMs = 200;
        options.ReadTimeoutMs = 30000;
        TPop3Client client(login, options);
        const std::u16string message = ConnectFailure(client);
        EXPECT_TRUE(message.starts_with(c.start)) << Utf16ToUtf8(message);
        EXPECT_TRUE(message.ends_with(c.end)) << Utf16ToUtf8(message);
        EXPECT_FALSE(client.IsConnected());
    }
}

TEST(Pop3ClientSettings, BadLoginIsRefusedBeforeConnecting)
{
    TFakePop3Server server({});
    struct TCase
    {
        const char* name;
        TPop3Login login;
        std::u16string message;
    };
    // The port of a running server is used so that a client which skipped a check would really
    // connect and be counted at the end.
    const int port = server.Port();
    // Ports 0 and 65536 lie just outside the valid range of 1 to 65535. A line break matters
    // because POP3 commands end at one: the user "shop\r\nDELE 1" would go out as USER shop
    // followed by a DELE 1 of its own.
    const TCase cases[] = {
        {"no_host", {"", port, false, "shop", "pw"}, u"メールサーバーが設定されていません。"},
        {"port_0", {"127.0.0.1", 0, false, "shop", "pw"}, u"ポート番号 0 は使えません。"},
        {"port_65536", {"127.0.0.1", 65536, false, "shop", "pw"}, u"ポート番号 65536 は使えません。"},
        {"user_with_line_break", {"127.0.0.1", port, false, "shop\r\nDELE 1", "pw"}, u"ユーザー名に改行は使えません。"},
        {"password_with_line_break",
         {"127.0.0.1", port, false, "shop", "pw\nDELE 1"},
         u"パスワードに改行は使えません。"},
        {"host_with_blank",
         {"mail example", port, false, "shop", "pw"},
         u"メールサーバーの名前 \"mail example\" が正しくありません。"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        TPop3Client client(c.login);
        try {
            client.Connect();
            ADD_FAILURE() << "connected";
        } catch (const EPop3Error& e) {
            EXPECT_EQ(e.Message(), c.message);
        }
    }
    EXPECT_EQ(server.Connections(), 0) << "nothing was sent";
}

TEST(Pop3ClientFaults, BoundedRepliesAndBrokenConnections)
{
    struct TCase
    {
        const char* name;
        std::string command; // the command the fault answers
        TAction action;
        std::u16string message;
    };
    // 10 * 1024 * 1024 is 10485760 characters in a single line. The client has to give up on its
    // length rather than collect it all.
    const std::string tenMegabytes = "+OK " + std::string(10 * 1024 * 1024, 'x') + "\r\n";
    // An empty message means that the wording is left open: the endless listing never completes a
    // line, so either a limit or the time-out may end it. The oversized mail is 307200 characters
    // and ends properly, so only the comparison with the size the server gave can stop it.
    const TCase cases[] = {
        {"ten_megabyte_reply_line", "STAT", {TAction::akRaw, tenMegabytes}, u"メールサーバーの応答が長すぎます。"},
        {"endless_listing", "UIDL", {TAction::akRaw, "+OK\r\n" + std::string(1024, 'y')}, u""},
        {"silent_server", "RETR 1", {TAction::akSilent, ""}, u"メールサーバーからの応答がタイムアウトしました。"},
        {"dropped_inside_retr", "RETR 1", {TAction::akPartial, "", 30}, u"メールサーバーとの接続が切断されました。"},
        {"dropped_before_reply", "RETR 1", {TAction::akDrop, ""}, u"メールサーバーとの接続が切断されました。"},
        {"mail_far_over_its_size",
         "RETR 1",
         {TAction::akRaw, "+OK\r\n" + std::string(300 * 1024, 'z') + "\r\n.\r\n"},
         u"メールがサーバーの示したサイズを大きく超えています。"},
        {"garbage_reply", "STAT", {TAction::akRaw, "HELLO\r\n"}, u"メールサーバーの応答を読み取れません。"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Only the command named by the case gets the fault. A default TAction lets the fake
        // server answer the others as usual, so the login and the earlier steps succeed.
        TFakePop3Server server({{"u1", kMail}}, [&](const std::string& command, int) {
            return command == c.command ? c.action : TAction{};
        });
        // The read time-out is cut to 500 ms, since the silent server makes the client wait for
        // all of it.
        auto client = FakeClient(server, 500);
        client->Connect();
        try {
            // The calls run in a fixed order and one of them meets the fault. For "RETR 1", Stat
            // and Uidl pass normally and Retrieve has to throw.
            client->Stat();
            std::vector<std::string> uidls;
            client->Uidl(uidls);
            std::string mail;
            client->Retrieve(1, mail);
            if (!c.message.empty())
                ADD_FAILURE() << "no failure";
        } catch (const EPop3ReplyError& e) {
            // This handler comes before the general one, because a broken reply must not pass for
            // a refusal, after which callers may go on using the connection.
            ADD_FAILURE() << "a refusal: " << e.what();
        } catch (const EPop3Error& e) {
            if (!c.message.empty())
                EXPECT_EQ(e.Message(), c.message);
            else
                EXPECT_FALSE(e.Message().empty());
        }
        EXPECT_FALSE(client->IsConnected());
        // Disconnect has to be harmless on a client that has already dropped its connection, since
        // callers may clean up without asking first.
        EXPECT_NO_THROW(client->Disconnect());
        EXPECT_EQ(server.Count("QUIT"), 0) << "nothing more is said on a broken conversation";
    }
}

TEST(Pop3ClientFaults, RefusalsKeepTheConversation)
{
    // TOP and RETR 1 are refused with the same text, which shows that the two calls report it
    // differently: Top throws with the text and Retrieve returns false.
    TFakePop3Server server({{"u1", kMail}}, [](const std::string& command, int) {
        return command.starts_with("TOP") || command == "RETR 1" ? TAction{TAction::akRefuse, "not today"} : TAction{};
    });
    auto client = FakeClient(server);
    client->Connect();
    try {
        client->Top(1, 0);
        ADD_FAILURE() << "TOP was not refused";
    } catch (const EPop3ReplyError& e) {
        EXPECT_EQ(e.Message(), u"not today");
    }
    std::string mail;
    EXPECT_FALSE(client->Retrieve(1, mail));
    // The STAT gets its own answer of 1, which proves that the replies are still in step with the
    // commands after two refusals.
    EXPECT_EQ(client->Stat(), 1);
    client->Disconnect();
    EXPECT_EQ(server.Count("QUIT"), 1);
}

TEST(Pop3ClientFaults, SlowGreetingIsAnsweredInTurn)
{
    TFakePop3Server server({{"u1", kMail}});
    server.SetGreeting(TFakePop3Server::TGreeting::WhenSpokenTo);
    TPop3Login login{"127.0.0.1", server.Port(), false, std::string(TFakePop3Server::kUser),
                     std::string(TFakePop3Server::kPassword)};
    TPop3ClientOptions options;
    // After 50 ms without a greeting the client sends CAPA, which is what makes this server speak.
    // The greeting then arrives first and the CAPA reply second, so the client must not take the
    // greeting for the answer to its command.
    options.GreetingWaitMs = 50;
    TPop3Client client(login, options);
    std::vector<std::u16string> received;
    client.SetLogHandler([&](TPop3LogKind kind, const std::u16string& text) {
        if (kind == TPop3LogKind::Received)
            received.push_back(text);
    });
    client.Connect();
    EXPECT_EQ(client.Stat(), 1);
    client.Disconnect();
    EXPECT_EQ(server.Count("CAPA"), 1) << "the early CAPA stands for the one after the greeting";
    ASSERT_GE(received.size(), 2u);
    EXPECT_EQ(received[0], u"+OK fake POP3 server ready");
    EXPECT_EQ(received[1], u"+OK");
}

TEST(Pop3ClientFaults, TlsAnswerToAPlainClientIsTold)
{
    // a TLS server's alert (handshake failure) in answer to the CAPA sent when no greeting came
    TFakePop3Server tls({}, [](const std::string&, int) {
        // The length 7 is given because the bytes contain a zero; built from the literal alone,
        // the string would end there.
        return TAction{TAction::akRaw, std::string("\x15\x03\x03\x00\x02\x02\x28", 7)};
    });
    tls.SetGreeting(TFakePop3Server::TGreeting::Never);
    TPop3ClientOptions options;
    options.GreetingWaitMs = 50;
    TPop3Client client({"127.0.0.1", tls.Port(), false, "shop", "pw"}, options);
    EXPECT_EQ(ConnectFailure(client),
              u"メールサーバーがTLSで応答しました。このポートはPOP3Sのポートです。「POP3S」の"
              u"チェックとポート番号 (POP3Sは通常995、POP3は110) を確かめてください。");
}

TEST(Pop3ClientFaults, ConnectionRefusedNamesTheServer)
{
    // The server lives only in the inner block. It picks a port and gives it up again, so that
    // nothing listens there when the client connects.
    int port;
    {
        TFakePop3Server closed({});
        port = closed.Port();
    }
    TPop3Client client({"127.0.0.1", port, false, "shop", "pw"});
    try {
        client.Connect();
        FAIL() << "connected to a closed port";
    } catch (const EPop3Error& e) {
        // Only the start is compared, because the text after it depends on the reason for the
        // failed connection.
        EXPECT_TRUE(e.Message().starts_with(u"メールサーバー \"127.0.0.1\" (ポート " + Utf8ToUtf16(std::to_string(port))
                                            + u") に接続できません。"))
            << e.what();
    }
}

// The mask has eight stars whatever the length, even for an empty password, so the log does not
// tell how long it is. The command is found in any case but needs the blank after it, so "PASSWORD
// x" stays as it is.
TEST(Pop3Log, OnlyPassIsMasked)
{
    EXPECT_EQ(MaskPop3SentText(u"PASS secret"), u"PASS ********");
    EXPECT_EQ(MaskPop3SentText(u"pass a-much-longer-secret"), u"PASS ********");
    EXPECT_EQ(MaskPop3SentText(u"PASS "), u"PASS ********");
    EXPECT_EQ(MaskPop3SentText(u"USER shop"), u"USER shop");
    EXPECT_EQ(MaskPop3SentText(u"PASSWORD x"), u"PASSWORD x");
}
} // namespace
