/*
 * Checks the window that tries out a POP3 account, mostly against a live Dovecot server. Run
 * builds the window, gives it the account, shows it and performs the test, and the tests then read
 * two logs: a short summary and a detailed one with the commands and replies. The same logs are
 * checked in the memo, where a check box switches between them, and in the file written by the
 * save action. File choices and warnings go through a TScriptedDialogs.
 */
#include "receive/gui/Tformconfigpop3configconnecttest.h"

#include "common/TutilityConversion.h"
#include "platform/dialogs/ScriptedDialogs.h"
#include "support/DovecotTest.h"
#include "support/FindChild.h"
#include "support/QtApplicationEnvironment.h"
#include "support/TestTempFolder.h"
#include "tests/receive/ReceiveTestSupport.h"
#include "tests/receive/gui/ReceiveGuiTestSupport.h"

#include <QAction>
#include <QCheckBox>

namespace {
class ConnectTest : public TDovecotTest
{
protected:
    // Port 0 stands for the plain port of the running test server. A test passes another port to
    // reach the TLS service or a closed port.
    TPop3Config Account(std::string_view password, int port = 0) const
    {
        return TPop3Config(u"", u"127.0.0.1", Utf8ToUtf16(TDovecotServer::kUser), Utf8ToUtf16(password),
                           port != 0 ? port : m_server->Pop3Port(), false, true, false);
    }
    // RunTest has finished when this returns, so the logs can be read at once. The reference stays
    // valid until the next Run or the end of the test, because m_form owns the window.
    TFormConfigPop3ConfigConnectTest& Run(const TPop3Config& account, TPop3ClientOptions options = {})
    {
        m_form = std::make_unique<TFormConfigPop3ConfigConnectTest>(m_dialogs, nullptr, std::move(options));
        m_form->SetPop3Config(account);
        m_form->show();
        m_form->RunTest();
        return *m_form;
    }
    QStringList Memo() const { return MemoLines(*m_form, "Memo1"); }

    // Declared before the window that uses it, so it is destroyed after the window.
    TScriptedDialogs m_dialogs;
    std::unique_ptr<TFormConfigPop3ConfigConnectTest> m_form;
    TTestTempFolder m_folder;
};

TEST_F(ConnectTest, WorkingAccountLogsInAndCounts)
{
    m_server->AddMail(FixtureMail("a01-order.eml"));
    m_server->AddMail(FixtureMail("a03-mobile.eml"));
    TFormConfigPop3ConfigConnectTest& form = Run(Account(TDovecotServer::kPassword));
    EXPECT_EQ(form.windowTitle(), QStringLiteral(u"接続テスト"));
    const QStringList summary = form.SummaryLog();
    // the result lines, then the client's own line of the disconnection
    const qsizetype success = summary.indexOf(QStringLiteral(u"接続に成功しました。"));
    // A missing line gives index -1 and fails here too, so the lookup below does not use a bad
    // index.
    ASSERT_GE(success, 1) << "after the client's connection lines";
    ASSERT_LT(success + 1, summary.size());
    EXPECT_EQ(summary[success + 1], QStringLiteral(u"2通のメールがあります。"));
    EXPECT_EQ(Memo(), summary);

    const QStringList detail = form.DetailLog();
    EXPECT_TRUE(detail.front().isEmpty() || !detail.front().startsWith(QLatin1Char('>')));
    EXPECT_TRUE(detail.contains(QStringLiteral("USER shop")));
    // The password is replaced by eight asterisks in the log. The loop further down makes sure
    // that no other line shows it either.
    EXPECT_TRUE(detail.contains(QStringLiteral("PASS ********")));
    EXPECT_TRUE(detail.contains(QStringLiteral("STAT")));
    EXPECT_TRUE(std::any_of(detail.begin(), detail.end(), [](const QString& line) {
        return line.startsWith(QStringLiteral(">+OK"));
    })) << "received lines are marked";
    for (const QString& line : detail)
        EXPECT_FALSE(line.contains(QString::fromLatin1(TDovecotServer::kPassword))) << line.toStdString();
    for (const QString& line : summary)
        EXPECT_TRUE(detail.contains(line)) << "the detailed log holds the summary too";

    // the check box switches the memo between the two logs
    auto& box = Child<QCheckBox>(form, "CheckBoxDetailLog");
    EXPECT_TRUE(box.isEnabled());
    // The box starts unticked with the summary shown. One click shows the detailed log and a
    // second one returns to the summary.
    box.click();
    EXPECT_EQ(Memo(), detail);
    box.click();
    EXPECT_EQ(Memo(), summary);
}

TEST_F(ConnectTest, WrongPasswordShowsTheRefusal)
{
    TFormConfigPop3ConfigConnectTest& form = Run(Account("not-the-password"));
    const QStringList summary = form.SummaryLog();
    // Guards the index size() - 2 in the next check. The reason stands in the last line but one
    // and the verdict in the last.
    ASSERT_GE(summary.size(), 2);
    EXPECT_EQ(summary[summary.size() - 2], QStringLiteral(u"エラー：[AUTH] Authentication failed."));
    EXPECT_EQ(summary.back(), QStringLiteral(u"接続に失敗しました。"));
    EXPECT_TRUE(form.DetailLog().contains(QStringLiteral(">-ERR [AUTH] Authentication failed.")));
    EXPECT_TRUE(form.DetailLog().contains(QStringLiteral("PASS ********")));
    EXPECT_TRUE(form.isVisible()) << "the window stays open for the logs";
}

TEST_F(ConnectTest, UnreachableServerFails)
{
    // Nothing listens on this port, so the connection itself fails before any login. Only the
    // beginning of the error line is compared, as the wording after it is not fixed here.
    TFormConfigPop3ConfigConnectTest& form = Run(Account(TDovecotServer::kPassword, ClosedPort()));
    ASSERT_GE(form.SummaryLog().size(), 2);
    EXPECT_TRUE(form.SummaryLog()[form.SummaryLog().size() - 2].startsWith(QStringLiteral(u"エラー：")));
    EXPECT_EQ(form.SummaryLog().back(), QStringLiteral(u"接続に失敗しました。"));
    // A failed test can be saved as well, since that is when its log is needed most.
    EXPECT_TRUE(Child<QAction>(form, "ActionSaveToFile").isEnabled());
}

TEST_F(ConnectTest, TlsAccountWithTheTestCa)
{
    // Takes the server's TLS port and turns TLS on, with the test CA passed in through the client
    // options. No mail was added, so the count is 0.
    TPop3Config account = Account(TDovecotServer::kPassword, m_server->Pop3sPort());
    account.SetHost(u"localhost");
    account.SetPOP3S(true);
    TPop3ClientOptions options;
    options.ExtraCaFile = m_server->CaFile();
    EXPECT_TRUE(Run(account, options).SummaryLog().contains(QStringLiteral(u"0通のメールがあります。")));
}

TEST_F(ConnectTest, SavesTheLogShownInEitherEncoding)
{
    TFormConfigPop3ConfigConnectTest& form = Run(Account(TDovecotServer::kPassword));
    const std::filesystem::path utf8 = m_folder / "detail.txt";
    const std::filesystem::path ansi = m_folder / "summary.txt";

    Child<QCheckBox>(form, "CheckBoxDetailLog").click();
    // The number picks an entry of the encodings offered, "ANSI" and "UTF-8": 1 is UTF-8 here and
    // 0 is ANSI further down.
    m_dialogs.AnswerTextFile(QString::fromStdString(utf8.string()), 1);
    Child<QAction>(form, "ActionSaveToFile").trigger();
    const std::string detail = ReadBytes(utf8);
    // The file is a UTF-8 byte order mark, the lines joined by LF and a final LF.
    EXPECT_EQ(detail, "\xEF\xBB\xBF" + form.DetailLog().join(QLatin1Char('\n')).toStdString() + "\n");

    // The second click brings the summary back, so the second file must hold that and not the
    // detailed log.
    Child<QCheckBox>(form, "CheckBoxDetailLog").click();
    m_dialogs.AnswerTextFile(QString::fromStdString(ansi.string()), 0);
    Child<QAction>(form, "ActionSaveToFile").trigger();
    const std::string summary = ReadBytes(ansi);
    EXPECT_EQ(summary,
              TUtility::UnicodeToAnsi(form.SummaryLog().join(QLatin1Char('\n')).toStdU16String() + u"\n", 932));
    // The comparison above uses the program's own conversion. These literal bytes confirm the
    // encoding without relying on it.
    EXPECT_NE(summary.find("\x90\xDA\x91\xB1"), std::string::npos) << "接続 in Shift_JIS";

    const auto& requests = m_dialogs.FileRequests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].kind, TScriptedDialogs::TFileDialogKind::fdkSaveText);
    EXPECT_EQ(requests[0].encodings, (QStringList{QStringLiteral("ANSI"), QStringLiteral("UTF-8")}));
    EXPECT_EQ(requests[0].options.defaultSuffix, QStringLiteral("txt"));
    EXPECT_TRUE(m_dialogs.Messages().empty());
}

TEST_F(ConnectTest, FailedSaveWarnsAndKeepsTheWindow)
{
    TFormConfigPop3ConfigConnectTest& form = Run(Account(TDovecotServer::kPassword));
    // The parent folder does not exist, so the file cannot be opened. The save must warn and must
    // not create the folder.
    m_dialogs.AnswerTextFile(QString::fromStdString((m_folder / "missing" / "log.txt").string()), 1);
    Child<QAction>(form, "ActionSaveToFile").trigger();
    ASSERT_EQ(m_dialogs.Messages().size(), 1u);
    EXPECT_EQ(m_dialogs.Messages()[0].type, TMsgDlgType::mtWarning);
    EXPECT_FALSE(m_dialogs.Messages()[0].text.isEmpty());
    EXPECT_FALSE(std::filesystem::exists(m_folder / "missing"));
    EXPECT_EQ(Memo(), form.SummaryLog());
}

TEST_F(ConnectTest, BeforeTheTestNothingCanBeSaved)
{
    // Built directly and not through Run, so no test has taken place. Until then there is no log
    // to save or to switch to.
    TFormConfigPop3ConfigConnectTest form(m_dialogs, nullptr);
    EXPECT_FALSE(Child<QAction>(form, "ActionSaveToFile").isEnabled());
    EXPECT_FALSE(Child<QCheckBox>(form, "CheckBoxDetailLog").isEnabled());
    EXPECT_FALSE(form.TestDone());
}
} // namespace
