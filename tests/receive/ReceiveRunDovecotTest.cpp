/*
 * Runs whole receive runs against a real Dovecot server, over plain POP3 and over TLS. Each test
 * builds settings, passes them to Run with an event recorder, and then compares the result, the
 * files in the receive folder, the mails left on the server and the recorded messages. The
 * settings object also carries the memory of UIDLs, so using it for a second run makes that run a
 * follow-up of the first. Each run also checks that the password stays out of the log.
 */
#include "receive/ReceiveRun.h"

#include "receive/Tconditionmallmail.h"
#include "receive/Tconditiontoreceiveemaillist.h"
#include "support/DovecotTest.h"
#include "support/TestTempFolder.h"
#include "tests/receive/ReceiveTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>

namespace {
class ReceiveRunOnDovecot : public TDovecotTest
{
protected:
    void SetUp() override
    {
        TDovecotTest::SetUp();
        // A fatal failure in the base leaves only the base's own SetUp, so without this test the
        // next line would use a server that may not be there.
        if (HasFatalFailure())
            return;
        AddSampleMails(*m_server);
    }

    TMailReveiveConfig Settings(bool deleteMail = false, bool tls = false) const
    {
        TMailReveiveConfig settings
            = ReceiveSettings(tls ? m_server->Pop3sPort() : m_server->Pop3Port(), TDovecotServer::kUser,
                              TDovecotServer::kPassword, m_folder / "in", deleteMail);
        if (tls) {
            // With TLS the certificate is checked against the configured host, so these runs
            // connect by name and not by address.
            settings.GetPop3Config().SetHost(u"localhost");
            settings.GetPop3Config().SetPOP3S(true);
        }
        return settings;
    }

    TReceiveRun::TResult Run(TMailReveiveConfig& settings, TRecordingEvents& events, bool trustTestCa = false,
                             std::shared_ptr<const IConditionToReceiveEmailList> condition = CreateConditionMallMail())
    {
        TReceiveRun::TOptions options;
        // A silent run asks no question after its failed attempts, so no test here has to supply
        // an answer.
        options.Silent = true;
        // a port swapped for the POP3S one is told after this wait, not after the read time-out
        options.Client.GreetingWaitMs = 200;
        // Added only on request, so the same TLS settings can show both an accepted and a refused
        // certificate.
        if (trustTestCa)
            options.Client.ExtraCaFile = m_server->CaFile();
        TReceiveRun run(settings, events, options);
        run.SetReceiveCondition(std::move(condition));
        run.Execute();
        // Checked for failed runs as well, since their log holds the login too.
        for (const auto& line : events.Lines)
            EXPECT_EQ(line.Text.find(Utf8ToUtf16(TDovecotServer::kPassword)), std::u16string::npos)
                << Utf16ToUtf8(line.Text);
        return run.GetReceiveResult();
    }

    std::set<std::string> Received() const
    {
        // Compares contents without regard to file names. A set hides a mail saved twice, which is
        // why tests also check the number of files.
        std::set<std::string> mails;
        for (const auto& [name, bytes] : FolderFiles(m_folder / "in"))
            mails.insert(bytes);
        return mails;
    }
    // Two of the three sample mails; the third is a newsletter that the default condition refuses.
    const std::set<std::string> kOrders{FixtureMail("a01-order.eml"), FixtureMail("a03-mobile.eml")};

    TTestTempFolder m_folder;
};

TEST_F(ReceiveRunOnDovecot, ReceivesTheOrderMailsOnce)
{
    TMailReveiveConfig settings = Settings();
    TRecordingEvents first;
    EXPECT_EQ(Run(settings, first), TReceiveRun::rrFinished);
    EXPECT_EQ(Received(), kOrders);
    EXPECT_EQ(first.Saved.size(), 2u);
    // The refused newsletter is remembered along with the two saved mails, so a later run does not
    // look at it again.
    EXPECT_EQ(settings.GetUidl().GetUidl(u"shop@127.0.0.1")->size(), 3u);
    EXPECT_EQ(m_server->MailCount(), 3u) << "an account that keeps its mails";

    TRecordingEvents again;
    // The same settings bring the three remembered UIDLs along. All mails are still on the server,
    // yet none counts as new.
    EXPECT_EQ(Run(settings, again), TReceiveRun::rrFinished);
    const auto status = again.Status();
    EXPECT_NE(std::find(status.begin(), status.end(), u"0通の新着メールがあります。"), status.end());
    EXPECT_TRUE(again.Saved.empty());
    EXPECT_EQ(FolderFiles(m_folder / "in").size(), 2u);
}

TEST_F(ReceiveRunOnDovecot, DeletesWhatItSaved)
{
    TMailReveiveConfig settings = Settings(true);
    TRecordingEvents events;
    EXPECT_EQ(Run(settings, events), TReceiveRun::rrFinished);
    EXPECT_EQ(Received(), kOrders);
    EXPECT_EQ(m_server->MailCount(), 1u) << "the newsletter was not saved and stays";

    TRecordingEvents again;
    // Only the newsletter is left, and it is already remembered, so nothing is saved or deleted.
    EXPECT_EQ(Run(settings, again), TReceiveRun::rrFinished);
    EXPECT_TRUE(again.Saved.empty());
    EXPECT_EQ(m_server->MailCount(), 1u);
}

TEST_F(ReceiveRunOnDovecot, WrongPasswordIsReportedThreeTimes)
{
    TMailReveiveConfig settings = Settings();
    settings.GetPop3Config().SetPassword(u"not-the-password");
    TRecordingEvents events;
    // A run that has used up its attempts does not end as finished; its result reads rrRunning.
    EXPECT_EQ(Run(settings, events), TReceiveRun::rrRunning);
    EXPECT_EQ(events.Warnings, (std::vector<std::u16string>(3, u"[AUTH] Authentication failed.")));
    const auto status = events.Status();
    // Each failed attempt leaves one warning and one status line starting with "ERROR:", so three
    // attempts give three of both.
    EXPECT_EQ(std::count(status.begin(), status.end(), u"ERROR:[AUTH] Authentication failed."), 3);
    EXPECT_TRUE(FolderFiles(m_folder / "in").empty());
}

TEST_F(ReceiveRunOnDovecot, ProtocolLogReadsMailLinesAsTheMailModelDoes)
{
    struct TCase
    {
        const char* fixture;
        std::u16string line;
    };
    const TCase cases[] = {
        {"shift_jis.eml", u"表計算ソフト"},
        {"euc_jp.eml", u"在庫がございます"},
        {"utf8_unlabelled.eml", u"Café crème"},
    };
    for (const TCase& c : cases)
        m_server->AddMail(Crlf(ReadBytes(std::filesystem::path(TOVREN_FIXTURES) / "mail" / c.fixture)));
    TMailReveiveConfig settings = Settings();
    TRecordingEvents events;
    // The empty list accepts every mail. The default condition would pass order subjects only, and
    // the body lines of refused mails would not be fetched for the log.
    ASSERT_EQ(Run(settings, events, false, CreateConditionToReceiveEmailList()), TReceiveRun::rrFinished);
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.fixture);
        EXPECT_TRUE(std::any_of(events.Lines.begin(), events.Lines.end(), [&](const TRecordingEvents::TLine& line) {
            return line.Detail && line.Text == c.line;
        }));
    }
    // U+FFFD is what a decoder puts in place of bytes it cannot read, so finding one would mean
    // that a line was decoded with the wrong charset.
    for (const TRecordingEvents::TLine& line : events.Lines)
        EXPECT_EQ(line.Text.find(u'\uFFFD'), std::u16string::npos) << Utf16ToUtf8(line.Text);
}

TEST_F(ReceiveRunOnDovecot, SwappedPortIsToldThreeTimesAtOnce)
{
    TMailReveiveConfig settings = Settings();
    // Here both sides wait: a TLS server expects the client to speak first, while a POP3 client
    // expects a greeting. Only the greeting wait of 200 ms ends each attempt.
    settings.GetPop3Config().SetPort(m_server->Pop3sPort());
    TRecordingEvents events;
    EXPECT_EQ(Run(settings, events), TReceiveRun::rrRunning);
    ASSERT_EQ(events.Warnings.size(), 3u);
    for (const std::u16string& warning : events.Warnings)
        EXPECT_TRUE(
            warning.starts_with(u"メールサーバーから挨拶 (+OK) が届きません。POP3S (TLS) のポートにPOP3Sなしで"))
            << Utf16ToUtf8(warning);
}

TEST_F(ReceiveRunOnDovecot, TlsWithTheTestCaTrusted)
{
    TMailReveiveConfig settings = Settings(false, true);
    TRecordingEvents events;
    // The only difference from the refused case is the extra CA file.
    EXPECT_EQ(Run(settings, events, true), TReceiveRun::rrFinished);
    EXPECT_EQ(Received(), kOrders);
}

TEST_F(ReceiveRunOnDovecot, TlsIsRefusedWithoutTheTestCa)
{
    TMailReveiveConfig settings = Settings(false, true);
    TRecordingEvents events;
    // Verification fails during the TLS handshake, before any login, so no mail can arrive.
    EXPECT_EQ(Run(settings, events, false), TReceiveRun::rrRunning);
    ASSERT_EQ(events.Warnings.size(), 3u);
    EXPECT_TRUE(events.Warnings[0].starts_with(u"サーバー証明書を検証できません。")) << Utf16ToUtf8(events.Warnings[0]);
    EXPECT_TRUE(FolderFiles(m_folder / "in").empty());
}
} // namespace
