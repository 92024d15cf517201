/*
 * Drives the mail receive window against a Dovecot server started by the base fixture, or against
 * a closed port when every attempt has to fail. Each test opens the form through Open, which wires
 * log, saved-mail and dialog calls into fixture members, lets a run end or interrupts it, and then
 * compares the form's result with those records. The dialogs are scripted, so answers have to be
 * queued before the step that asks. The results seen here are -1 while there is none yet, 0 for
 * received, 1 for cancelled and 2 for failed.
 */
#include "receive/gui/Tformemlreceive.h"

#include "base/Exception.h"
#include "platform/dialogs/ScriptedDialogs.h"
#include "receive/Tconditionmallmail.h"
#include "receive/gui/Tformpop3eventlog.h"
#include "support/DovecotTest.h"
#include "support/FindChild.h"
#include "support/QtApplicationEnvironment.h"
#include "support/TestTempFolder.h"
#include "tests/receive/ReceiveTestSupport.h"
#include "tests/receive/gui/ReceiveGuiTestSupport.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

namespace {
class FormEmlReceive : public TDovecotTest
{
protected:
    void SetUp() override
    {
        TDovecotTest::SetUp();
        // A fatal assertion in the base SetUp returns only from that function, so without this
        // check the next line would use a server that may not have started.
        if (HasFatalFailure())
            return;
        AddSampleMails(*m_server);
        m_settings
            = ReceiveSettings(m_server->Pop3Port(), TDovecotServer::kUser, TDovecotServer::kPassword, m_folder / "in");
    }

    // With noAutoStart the run waits for an explicit Start, which lets a test act on a run it
    // knows has just begun. Otherwise showing the window is enough to get it going. A test may
    // replace the log handler afterwards, and m_log then stays empty unless the new handler fills
    // it.
    TFormEmlReceive& Open(bool silent, bool noAutoStart = false)
    {
        m_form = std::make_unique<TFormEmlReceive>(m_dialogs, nullptr, silent, noAutoStart, m_settings);
        m_form->SetReceiveCondition(CreateConditionMallMail());
        m_form->SetOnLog([this](const std::u16string& text, bool detail) { m_log.push_back({text, detail}); });
        m_form->SetOnMailSaved(
            [this](const std::u16string& path, const std::u16string& uidl) { m_saved.emplace_back(path, uidl); });
        return *m_form;
    }
    // shows the window without a modal loop and waits for the run
    void RunShown(TFormEmlReceive& form)
    {
        form.show();
        // Not running is also true before the run has begun, so the result must have left -1 as
        // well. A timeout ends only this helper, and the calling test goes on to its own checks.
        ASSERT_TRUE(WaitUntil([&] { return form.GetReceiveResult() != -1 && !form.IsRunning(); }));
    }
    std::vector<QString> MessageTexts() const
    {
        std::vector<QString> texts;
        for (const auto& message : m_dialogs.Messages())
            texts.push_back(message.text);
        return texts;
    }
    bool Logged(std::u16string_view text) const
    {
        return std::any_of(m_log.begin(), m_log.end(), [&](const auto& line) { return line.Text == text; });
    }

    TTestTempFolder m_folder;
    TMailReveiveConfig m_settings;
    TScriptedDialogs m_dialogs;
    std::unique_ptr<TFormEmlReceive> m_form;
    std::vector<TRecordingEvents::TLine> m_log;
    std::vector<std::pair<std::u16string, std::u16string>> m_saved;
};

TEST_F(FormEmlReceive, ReceivesTheMailboxAndClosesItself)
{
    TFormEmlReceive& form = Open(false);
    TFormPop3EventLog protocol;
    // This replaces the handler set by Open, so it has to fill m_log itself for the comparison
    // with the memos below.
    form.SetOnLog([&](const std::u16string& text, bool detail) {
        m_log.push_back({text, detail});
        protocol.AddLine(QString::fromStdU16String(text));
    });
    EXPECT_EQ(form.windowTitle(), QStringLiteral(u"メール受信"));
    EXPECT_EQ(Child<QLabel>(form, "LabelProgressStatus").text(), QStringLiteral(u"メールサーバーに接続中"));
    // The form is not shown yet, so isVisible would be false for any child. isVisibleTo tells
    // whether the panel would appear together with the form.
    EXPECT_FALSE(Child<QWidget>(form, "PanelButton").isVisibleTo(&form));
    // The modal loop returns only once the window has closed, so getting past this line already
    // shows that a successful run ends it without a click.
    form.exec();

    EXPECT_EQ(form.GetReceiveResult(), 0);
    EXPECT_FALSE(form.isVisible());
    EXPECT_TRUE(m_dialogs.Messages().empty());
    EXPECT_EQ(FolderFiles(m_folder / "in").size(), 2u);
    ASSERT_EQ(m_saved.size(), 2u);
    EXPECT_TRUE(std::filesystem::exists(std::filesystem::path(m_saved[0].first)));
    // Three mails are on the server but two were saved: the memory also holds the uidl of the mail
    // that gave no file. The key is user@host, and an account without an entry gives a null
    // pointer.
    EXPECT_EQ(m_settings.GetUidl().GetUidl(u"shop@127.0.0.1")->size(), 3u) << "the project's memory grew";
    EXPECT_EQ(Child<QProgressBar>(form, "ProgressBarPop3").value(), 1);
    EXPECT_EQ(Child<QProgressBar>(form, "ProgressBarStatus").maximum(), 3);

    // status lines reach both memos, detail lines only the receive log; the handler gets both
    QStringList status;
    QStringList all;
    // The expected memo contents are rebuilt from what the handler received, so order and number
    // of lines are compared too, not just their presence.
    for (const auto& line : m_log) {
        all.push_back(QString::fromStdU16String(line.Text));
        if (!line.Detail)
            status.push_back(all.back());
    }
    EXPECT_EQ(MemoLines(form, "MemoStatus"), status);
    EXPECT_EQ(MemoLines(form, "MemoMailReceiveLog"), all);
    EXPECT_EQ(status.front(), QStringLiteral(u"メールサーバーに接続します。(shop@127.0.0.1)"));
    EXPECT_TRUE(status.contains(QStringLiteral(u"3通の新着メールがあります。")));
    EXPECT_EQ(status.back(), QStringLiteral(u"メールを受信しました。"));

    // the protocol log shows the exchange with the password masked
    const QStringList protocolLines = MemoLines(protocol, "MemoLog");
    EXPECT_TRUE(protocolLines.contains(QStringLiteral("USER shop")));
    EXPECT_TRUE(protocolLines.contains(QStringLiteral("PASS ********")));
    EXPECT_TRUE(protocolLines.contains(QStringLiteral("UIDL")));
    // The masked PASS line alone would not show that the password is missing from the other lines,
    // so each one is searched.
    for (const QString& line : protocolLines)
        EXPECT_FALSE(line.contains(QString::fromLatin1(TDovecotServer::kPassword))) << line.toStdString();
}

TEST_F(FormEmlReceive, ThreeFailuresAskAndNoLeavesTheWindowOpen)
{
    m_settings.GetPop3Config().SetPort(ClosedPort());
    // Answers are used up in order: one Ok for the warning of each of the three failed attempts,
    // then No to the question whether to go on. That makes the four messages counted below, with
    // the question at index 3.
    m_dialogs.AnswerMessage(TModalResult::mrOk);
    m_dialogs.AnswerMessage(TModalResult::mrOk);
    m_dialogs.AnswerMessage(TModalResult::mrOk);
    m_dialogs.AnswerMessage(TModalResult::mrNo);
    TFormEmlReceive& form = Open(false);
    RunShown(form);

    EXPECT_EQ(form.GetReceiveResult(), 2);
    EXPECT_TRUE(form.isVisible()) << "the window stays open with its logs";
    EXPECT_FALSE(Child<QWidget>(form, "PanelTop").isVisible());
    EXPECT_TRUE(Child<QWidget>(form, "PanelButton").isVisible());
    const auto& messages = m_dialogs.Messages();
    ASSERT_EQ(messages.size(), 4u);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(messages[static_cast<std::size_t>(i)].type, TMsgDlgType::mtWarning);
    EXPECT_EQ(messages[3].text, QStringLiteral(u"エラーが発生しました。\n処理を継続しますか。"));
    EXPECT_EQ(messages[3].type, TMsgDlgType::mtConfirmation);
    const QStringList status = MemoLines(form, "MemoStatus");
    EXPECT_EQ(
        std::count_if(status.begin(), status.end(), [](const QString& line) { return line.startsWith("ERROR:"); }), 3);
    EXPECT_TRUE(FolderFiles(m_folder / "in").empty());

    Child<QPushButton>(form, "BtnClose").click();
    EXPECT_FALSE(form.isVisible());
}

TEST_F(FormEmlReceive, SilentFailuresShowNothingAndClose)
{
    // The same closed port as in the test before, but silent: the three attempts still happen and
    // are logged, while no warning or question comes up and the window closes although the result
    // is 2.
    m_settings.GetPop3Config().SetPort(ClosedPort());
    TFormEmlReceive& form = Open(true);
    form.exec();
    EXPECT_EQ(form.GetReceiveResult(), 2);
    EXPECT_TRUE(m_dialogs.Messages().empty());
    EXPECT_EQ(
        std::count_if(m_log.begin(), m_log.end(), [](const auto& line) { return line.Text.starts_with(u"ERROR:"); }), 3)
        << "exactly three attempts";
}

TEST_F(FormEmlReceive, CancelAnsweredYesStopsTheRun)
{
    m_dialogs.AnswerMessage(TModalResult::mrYes);
    TFormEmlReceive& form = Open(false, true);
    form.show();
    form.Start();
    // Called straight after Start with no event loop in between, so the run has had no chance to
    // finish and close the window before the question is asked.
    form.ActionMailCancelExecute();
    // Checked without WaitUntil, since the cancel call itself must not return before the worker
    // has ended.
    EXPECT_FALSE(form.IsRunning()) << "Yes waits for the worker";
    EXPECT_EQ(form.GetReceiveResult(), 1);
    ASSERT_EQ(MessageTexts(), std::vector<QString>{QStringLiteral(u"処理を中断しますか？")});
    EXPECT_EQ(MemoLines(form, "MemoStatus").back(), QStringLiteral(u"キャンセルされました。"));
    EXPECT_TRUE(form.isVisible());
    EXPECT_EQ(m_settings.GetUidl().GetUidl(u"shop@127.0.0.1"), nullptr) << "nothing of the account is remembered";
}

// After No the run must end as if never interrupted: result 0, both files saved and the window
// closed by itself.
TEST_F(FormEmlReceive, CancelAnsweredNoGoesOn)
{
    m_dialogs.AnswerMessage(TModalResult::mrNo);
    TFormEmlReceive& form = Open(false, true);
    form.show();
    form.Start();
    form.ActionMailCancelExecute();
    ASSERT_TRUE(WaitUntil([&] { return !form.IsRunning(); }));
    EXPECT_EQ(form.GetReceiveResult(), 0);
    EXPECT_EQ(FolderFiles(m_folder / "in").size(), 2u);
    EXPECT_FALSE(form.isVisible());
}

TEST_F(FormEmlReceive, ClosingWhileRunningAsksToCancel)
{
    m_dialogs.AnswerMessage(TModalResult::mrNo);
    TFormEmlReceive& form = Open(false, true);
    form.show();
    form.Start();
    form.close();
    // The question has to be recorded by the time close returns. With No as the answer the run is
    // left alone and still reaches result 0.
    EXPECT_EQ(MessageTexts(), std::vector<QString>{QStringLiteral(u"処理を中断しますか？")});
    ASSERT_TRUE(WaitUntil([&] { return !form.IsRunning(); }));
    EXPECT_EQ(form.GetReceiveResult(), 0);
}

TEST_F(FormEmlReceive, FailingLogHandlerStopsTheRunWithAWarning)
{
    TFormEmlReceive& form = Open(false);
    // Throws at the line logged before the uidls are fetched, so no mail can have been saved yet.
    // The exception's text must reach the user as one single warning, without the three attempts
    // that a failed connection gets.
    form.SetOnLog([](const std::u16string& text, bool) {
        if (text == u"UIDLを取得します。")
            throw Exception(u"ログを書けません。");
    });
    RunShown(form);
    EXPECT_EQ(form.GetReceiveResult(), 2);
    EXPECT_EQ(MessageTexts(), std::vector<QString>{QStringLiteral(u"ログを書けません。")});
    EXPECT_TRUE(FolderFiles(m_folder / "in").empty());
}

TEST_F(FormEmlReceive, DeletingTheWindowStopsItsWorkerFirst)
{
    Open(false, true).Start();
    // Destroys the form in the middle of a run. The log lines sit in the fixture, not in the form,
    // so they can still be searched afterwards for the cancel message that must not be there.
    m_form.reset();
    EXPECT_FALSE(Logged(u"キャンセルされました。")) << "stopped, not cancelled";
}
} // namespace
