/*
 * Tests how the main window receives mail over POP3 from a Dovecot server that the fixture starts
 * and fills. A test puts receive settings into the project, triggers an action, then checks the
 * files in the receive folder, the record of received mails, the log texts and the message boxes.
 * A modal dialog blocks the call that opens it, so answers, dialog steps and polling timers are
 * set up before the action is triggered. One fixture swaps in dialogs whose first message box
 * throws, and the last tests cover the general settings and a project whose stored password cannot
 * be opened.
 */
#include "app/gui/Tformmain.h"

#include "app/Tproject.h"
#include "app/gui/MainWindowTestBed.h"
#include "app/Tappini.h"
#include "app/gui/Tformsetting.h"
#include "common/Base64.h"
#include "base/Exception.h"
#include "common/gui/QtText.h"
#include "platform/protect/DataProtection.h"
#include "receive/gui/Tformconfigpop3.h"
#include "receive/gui/Tformemlreceive.h"
#include "receive/gui/Tformpop3eventlog.h"
#include "support/DovecotTest.h"
#include "support/ModalAnswer.h"
#include "support/QtApplicationEnvironment.h"
#include "tests/receive/ReceiveTestSupport.h"
#include "tests/receive/gui/ReceiveGuiTestSupport.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>

#include <set>

namespace fs = std::filesystem;

namespace {
// GoogleTest builds the fixture anew for each test, so each one has its own server and a project
// that has received nothing yet. A complete receive of the sample mails saves two files and
// records three entries; the counts in the tests build on that.
class FormMainReceive : public TMainWindowTest
{
protected:
    void SetUp() override
    {
        StartDovecot(m_server);
        // A fatal assertion inside StartDovecot returns from that helper only, not from SetUp.
        // Without this check the lines below would go on to use a server that did not start.
        if (HasFatalFailure())
            return;
        AddSampleMails(*m_server);
        Start();
    }

    // the project receives from the test's dovecot into the folder in
    void Receive()
    {
        // Replaces the whole receive configuration, so call it before a test puts anything into
        // the record of received mails.
        m_form->Project().ReceiveConfig
            = ReceiveSettings(m_server->Pop3Port(), TDovecotServer::kUser, TDovecotServer::kPassword, m_in);
    }

    // the step on the receive settings dialog once it is open, then its OK button
    static void OnReceiveSettings(std::function<void(TFormConfigPop3&)> step)
    {
        // Only arranges the step and returns; the dialog is opened by the action that the test
        // triggers afterwards. The step is therefore captured by value, as the parameter is gone
        // by the time it runs. The leading :: picks the free function that searches the dialog
        // instead of the fixture's Child.
        WhenModal<TFormConfigPop3>([step](TFormConfigPop3& dialog) {
            step(dialog);
            ::Child<QPushButton>(dialog, "BtnOk").click();
        });
    }

    // the window has no meta-object of its own: it is found by its name
    TFormPop3EventLog* EventLog() const
    {
        // Gives null while the main window has no such child, which the tests use to tell that no
        // log window exists.
        return dynamic_cast<TFormPop3EventLog*>(m_form->findChild<QWidget*>(QStringLiteral("FormPop3EventLog")));
    }

    std::unique_ptr<TDovecotServer> m_server;
    // Only a path. A test that needs the folder as a conversion source before the receive creates
    // it itself; otherwise the receive makes it.
    fs::path m_in = File("in");
};

TEST_F(FormMainReceive, AConversionFirstConvertsWhatItReceived)
{
    Receive();
    fs::create_directory(m_in);
    // The conversion reads the very folder that the receive fills. It is empty now, so an order in
    // the CSV file proves that the receive came first.
    Child<QComboBox>("ComboBoxDirectory").setEditText(Q(m_in));
    Child<QLineEdit>("EditOrderPath").setText(Q(File("order.csv")));
    Child<QAction>("ActionConvert").trigger();
    WaitForRun();
    EXPECT_EQ(FolderFiles(m_in).size(), 2u) << "the two order mails were received";
    EXPECT_NE(Read(File("order.csv")).find("123456-20240115-0000100001"), std::string::npos);
    // Three entries against two files: the record also remembers the mail that was not saved, so
    // it is not looked at as new next time. The account's key is user and host joined by @.
    EXPECT_EQ(m_form->Project().ReceiveConfig.GetUidl().GetUidl(u"shop@127.0.0.1")->size(), 3u);
    EXPECT_TRUE(m_dialogs.Messages().empty());
    EXPECT_EQ(Child<QPlainTextEdit>("MemoConvertLog").toPlainText(),
              QStringLiteral(u"メール受信処理処理を開始します。\n変換処理を開始します。\n"
                             u"メール2件を読み込みました。注文1件を保存しました。"));
}

TEST_F(FormMainReceive, AReceiveThatFailsConvertsNothingAndKeepsItsWindowUntilClosed)
{
    // a server that refuses at once: nothing listens on the port
    m_form->Project().ReceiveConfig
        = ReceiveSettings(ClosedPort(), TDovecotServer::kUser, TDovecotServer::kPassword, m_in);
    // The folder exists, so the source itself is valid and only the failed receive can keep the
    // conversion from starting.
    fs::create_directory(m_in);
    Child<QComboBox>("ComboBoxDirectory").setEditText(Q(m_in));
    Child<QLineEdit>("EditOrderPath").setText(Q(File("order.csv")));
    // three warnings, then No to three more attempts
    for (int i = 0; i < 3; ++i)
        m_dialogs.AnswerMessage(TModalResult::mrOk);
    // Answers are used in the order they are queued: three times OK for the warnings, then this No
    // for the question, which is why the question is Messages()[3] below.
    m_dialogs.AnswerMessage(TModalResult::mrNo);
    bool stayedOpen = false;
    // The receive window runs its own modal loop inside the trigger below, so the test can reach
    // it only from a timer that fires in that loop.
    auto* closer = new QTimer(m_form.get());
    QObject::connect(closer, &QTimer::timeout, [&stayedOpen, closer] {
        auto* window = dynamic_cast<TFormEmlReceive*>(QApplication::activeModalWidget());
        // Waits until the receive has both stopped and left a result; -1 still counts as none.
        // Closing earlier would hit a window that is still at work.
        if (window == nullptr || window->IsRunning() || window->GetReceiveResult() == -1)
            return;
        stayedOpen = window->isVisible();
        // Stopped before the click, so that no later tick presses the button again.
        closer->stop();
        ::Child<QPushButton>(*window, "BtnClose").click();
    });
    closer->start(20);
    Child<QAction>("ActionConvert").trigger();
    WaitForRun();

    EXPECT_TRUE(stayedOpen) << "the window stays with its logs";
    ASSERT_EQ(m_dialogs.Messages().size(), 4u);
    EXPECT_EQ(m_dialogs.Messages()[3].text, QStringLiteral(u"エラーが発生しました。\n処理を継続しますか。"));
    EXPECT_TRUE(FolderFiles(m_in).empty());
    EXPECT_FALSE(fs::exists(File("order.csv"))) << "nothing is converted";
    // Only the receive's opening line is there. A conversion that had started would have added its
    // own line, as in the test above.
    EXPECT_EQ(Child<QPlainTextEdit>("MemoConvertLog").toPlainText(),
              QStringLiteral(u"メール受信処理処理を開始します。"));
}

TEST_F(FormMainReceive, ReceiveSettingsOfferTheReceiveFolderAsTheSource)
{
    // A made-up entry that no server sent. It has to come through the change of settings below,
    // because losing it would make old mails arrive again.
    m_form->Project().ReceiveConfig.GetUidl().SetUidl(u"shop@127.0.0.1", {u"known"});
    // The source must differ from the receive folder, or the question answered here would not be
    // asked, as the second half of the test shows.
    Child<QComboBox>("ComboBoxDirectory").setEditText(Q(File("elsewhere")));
    m_dialogs.AnswerMessage(TModalResult::mrYes);
    OnReceiveSettings([this](TFormConfigPop3& dialog) {
        // Fills the dialog as a user would; the values reach the project through the OK click that
        // OnReceiveSettings adds after this step.
        dialog.SetConfig(ReceiveSettings(m_server->Pop3Port(), TDovecotServer::kUser, TDovecotServer::kPassword, m_in));
        EXPECT_EQ(dialog.GetHelpContext(), 220);
    });
    Child<QAction>("ActionSettingPop3").trigger();

    ASSERT_EQ(m_dialogs.Messages().size(), 1u);
    EXPECT_EQ(m_dialogs.Messages()[0].text, QStringLiteral(u"メールの処理方法をメール受信設定に合わせますか？"));
    EXPECT_EQ(m_dialogs.Messages()[0].buttons, unsigned(mbYes | mbNo | mbCancel | mbHelp));
    EXPECT_EQ(m_dialogs.Messages()[0].helpContext, 223);
    // Yes has moved both the mail type and the folder over to what the receive settings use.
    EXPECT_EQ(Child<QComboBox>("ComboBoxMailType").currentIndex(), 0);
    EXPECT_EQ(Child<QComboBox>("ComboBoxDirectory").currentText(), Q(m_in));
    EXPECT_TRUE(Child<QAction>("ActionEmlReceive").isEnabled());
    EXPECT_EQ(Child<QLabel>("StaticTextSettingPop3").text(), QStringLiteral(u"メールを受信する：shop@127.0.0.1"));
    const TMailReveiveConfig& settings = m_form->Project().ReceiveConfig;
    EXPECT_EQ(settings.GetSaveDir(), m_in.u16string());
    EXPECT_EQ(*settings.GetUidl().GetUidl(u"shop@127.0.0.1"), TUidl::TUidlList{u"known"}) << "the memory stays";

    // the source is the receive folder already: no question
    m_dialogs.Clear();
    // Nothing is changed this time, but OK is still clicked. The list of messages was cleared
    // first, so it can only hold what this second opening asks.
    OnReceiveSettings([](TFormConfigPop3&) {});
    Child<QAction>("ActionSettingPop3").trigger();
    EXPECT_TRUE(m_dialogs.Messages().empty());
}

TEST_F(FormMainReceive, ClearingTheRecordReceivesEverythingAgain)
{
    Receive();
    m_form->ActionEmlReceiveExecute();
    ASSERT_EQ(FolderFiles(m_in).size(), 2u);
    m_form->ActionEmlReceiveExecute();
    EXPECT_EQ(FolderFiles(m_in).size(), 2u) << "received mails are not fetched again";

    // Clears the record but not the folder. The next receive saves the two mails once more beside
    // the old ones: 2 + 2 = 4 files.
    Child<QAction>("ActionSettingPop3ClearLog").trigger();
    EXPECT_EQ(MessageTexts(),
              std::vector<QString>{
                  QStringLiteral(u"メールの受信記録を初期化しました。\n受信済みのメールを再度受信できます。")});
    EXPECT_EQ(m_dialogs.Messages()[0].type, TMsgDlgType::mtInformation);
    m_form->ActionEmlReceiveExecute();
    EXPECT_EQ(FolderFiles(m_in).size(), 4u);
}

TEST_F(FormMainReceive, ProtocolLogHoldsTheExchangeWhileItIsOn)
{
    Receive();
    QMenu& menu = Child<QMenu>("MenuPop3");
    QAction& logSave = Child<QAction>("ActionSettingPop3LogSave");
    QAction& logShow = Child<QAction>("ActionSettingPop3LogShow");
    // The enabled state of the log command is brought up to date when the menu is about to show.
    // The test never opens the menu, so it emits the signal itself, and again after each change it
    // wants to see.
    emit menu.aboutToShow();
    EXPECT_FALSE(logShow.isEnabled());
    EXPECT_EQ(EventLog(), nullptr);

    logSave.trigger();
    ASSERT_TRUE(logSave.isChecked());
    emit menu.aboutToShow();
    EXPECT_TRUE(logShow.isEnabled());
    m_form->ActionEmlReceiveExecute();
    TFormPop3EventLog* log = EventLog();
    ASSERT_NE(log, nullptr);
    EXPECT_FALSE(log->isVisible()) << "not shown until asked";
    const QString lines = log->MemoLog().toPlainText();
    // The log has to show that a password was sent without giving it away, so both the masked line
    // and the absence of the real password are checked.
    EXPECT_TRUE(lines.contains(QStringLiteral("PASS ********"))) << lines.toStdString();
    EXPECT_TRUE(lines.contains(QStringLiteral(u"メールを受信しました。")));
    EXPECT_FALSE(lines.contains(QString::fromLatin1(TDovecotServer::kPassword)));
    logShow.trigger();
    EXPECT_TRUE(log->isVisible());

    // off and on again: a new, empty log
    logSave.trigger();
    // Switching logging off takes the window away, so the pointer in log is not used from here on
    // and the window is looked up afresh.
    EXPECT_EQ(EventLog(), nullptr);
    logSave.trigger();
    ASSERT_NE(EventLog(), nullptr);
    EXPECT_TRUE(EventLog()->MemoLog().toPlainText().isEmpty());
    EXPECT_FALSE(EventLog()->isVisible());
}

TEST_F(FormMainReceive, ShowingTheLogWhileLoggingIsOffGivesAnEmptyWindowThatStaysEmpty)
{
    Receive();
    // The menu signal is not emitted here, so the command has not been disabled; QAction::trigger
    // does nothing on a disabled action.
    Child<QAction>("ActionSettingPop3LogShow").trigger();
    TFormPop3EventLog* log = EventLog();
    ASSERT_NE(log, nullptr);
    EXPECT_TRUE(log->isVisible());
    m_form->ActionEmlReceiveExecute();
    // Makes sure that mails really came in, since an empty log would prove nothing after a receive
    // that did nothing.
    ASSERT_EQ(FolderFiles(m_in).size(), 2u);
    EXPECT_TRUE(log->MemoLog().toPlainText().isEmpty());
}
using FormMainCommands = TMainWindowTest;

// dialogs whose first message box fails, as a box that cannot be shown does
class TDialogsThatFailOnce : public TScriptedDialogs
{
public:
    // The call that throws does not reach the base class, so it leaves no entry in Messages(); the
    // entries are those of the later boxes.
    TModalResult MessageDlg(QWidget* owner, const QString& text, TMsgDlgType type, TMsgDlgButtons buttons,
                            int helpContext = 0) override
    {
        if (!m_failed) {
            m_failed = true;
            throw Exception(u"メッセージを表示できません。");
        }
        return TScriptedDialogs::MessageDlg(owner, text, type, buttons, helpContext);
    }

private:
    // Set before the throw and never reset, so exactly the first box fails and the error message
    // about it can be shown.
    bool m_failed = false;
};

class FormMainFailingReceive : public TMainWindowTest
{
protected:
    // Builds the window without Start, because it must use m_failingDialogs. Members are
    // constructed before this body runs, so the dialogs are ready.
    FormMainFailingReceive() { m_form = std::make_unique<TFormMain>(m_failingDialogs, TFormMain::TOptions()); }
    // m_form belongs to the base class and would outlive m_failingDialogs, which is destroyed
    // right after this body. Resetting it here keeps the window from being left with dialogs that
    // are gone.
    ~FormMainFailingReceive() override { m_form.reset(); }

    TDialogsThatFailOnce m_failingDialogs;
};

TEST_F(FormMainFailingReceive, AReceiveThatFailsSaysWhy)
{
    // the settings are incomplete, and the warning that says so fails
    EXPECT_FALSE(m_form->ReceiveMail());
    // One message, not two: the warning threw before it was recorded, and what remains is the
    // error box that carries the exception's text on its second line.
    ASSERT_EQ(m_failingDialogs.Messages().size(), 1u);
    const TScriptedDialogs::TMessage& shown = m_failingDialogs.Messages()[0];
    EXPECT_EQ(shown.type, TMsgDlgType::mtError);
    EXPECT_EQ(shown.text, QStringLiteral(u"メールの受信に失敗しました。\r\nメッセージを表示できません。"));
}

TEST_F(FormMainReceive, ACancelledReceiveIsNotReceivedAgainAfterARestart)
{
    // Six more mails, each with its own last line, so that no two copies have the same bytes and a
    // mail saved twice can be told from two similar mails. With the two sample orders, eight files
    // are expected in the end.
    for (int i = 0; i < 6; ++i)
        m_server->AddMail(FixtureMail("a01-order.eml") + "\r\nX-Copy: " + std::to_string(i) + "\r\n");
    Receive();
    // Saved before anything is received, so this project file knows of no received mail when it is
    // opened again below.
    m_form->Project().SaveToFile(File("shop.TovrenR"));
    ASSERT_TRUE(m_form->LoadProject(File("shop.TovrenR").u16string()));
    // キャンセル after the second mail, はい, then 閉じる
    m_dialogs.AnswerMessage(TModalResult::mrYes);
    auto* user = new QTimer(m_form.get());
    QObject::connect(user, &QTimer::timeout, [this, user] {
        auto* window = dynamic_cast<TFormEmlReceive*>(QApplication::activeModalWidget());
        if (window == nullptr)
            return;
        // The first branch cancels a running receive once two files are there; the second closes
        // the window after the receive has stopped. Ticks that fit neither do nothing.
        if (window->IsRunning() && FolderFiles(m_in).size() >= 2)
            ::Child<QPushButton>(*window, "BitBtn1").click();
        else if (!window->IsRunning() && window->GetReceiveResult() == 1) {
            user->stop();
            ::Child<QPushButton>(*window, "BtnClose").click();
        }
    });
    user->start(5);
    m_form->ActionEmlReceiveExecute();
    const std::size_t kept = FolderFiles(m_in).size();
    EXPECT_LT(kept, 8u) << "cancelled before the end";

    // the program started again on its project, which was not saved
    m_form.reset();
    Start({File("shop.TovrenR").u16string()});
    m_form->ActionEmlReceiveExecute();
    // A multiset keeps equal contents apart, where a set would hide a mail saved twice. A count of
    // one for each mail and a size of eight together rule out both repeated and lost mails.
    std::multiset<std::string> saved;
    for (const auto& [name, bytes] : FolderFiles(m_in))
        saved.insert(bytes);
    for (const std::string& mail : saved)
        EXPECT_EQ(saved.count(mail), 1u) << "saved twice: " << mail.substr(mail.size() - 20);
    EXPECT_EQ(saved.size(), 8u);
}

TEST_F(FormMainCommands, GeneralSettingsAreTheUsersOwnOverTheProjectExtension)
{
    Start();
    // If the setting were on already, ticking the box would change nothing and the checks below
    // would pass for the wrong reason.
    ASSERT_FALSE(TAppIni::GetInstance().GetInTaskTray());
    WhenModal<TFormSetting>([this](TFormSetting& dialog) {
        EXPECT_EQ(dialog.parentWidget(), m_form.get());
        EXPECT_EQ(::Child<QLabel>(dialog, "LabelExt").text(),
                  QStringLiteral(u"拡張子「.TovrenR」の関連づけの設定を行います。"));
        ::Child<QCheckBox>(dialog, "CheckBoxInTaskTray").setChecked(true);
        ::Child<QPushButton>(dialog, "BtnOk").click();
    });
    Child<QAction>("ActionSettingCommon").trigger();
    EXPECT_TRUE(TAppIni::GetInstance().GetInTaskTray());
    // A second object read from the settings file shows that the change was written to disk and
    // not only made in the shared instance.
    TAppIni saved;
    saved.LoadFromFile(saved.GetIniFileName());
    EXPECT_TRUE(saved.GetInTaskTray());
    EXPECT_EQ(m_form->findChild<QWidget*>(QStringLiteral("FormSetting")), nullptr) << "the dialog is freed";
}

TEST_F(FormMainCommands, OpeningAProjectWhoseReceivePasswordDoesNotOpenSaysSo)
{
    // sealed with a key that is not this user's
    const std::string sealed = TDataProtection(File("other.key")).Protect("secret");
    const std::string stored = "{protected}" + TBase64::Encode(sealed, false);
    Write(File("moved.TovrenR"),
          "[POP3]\r\nHost=pop.example.jp\r\nUsername=shop\r\nPassword=" + stored + "\r\nEnabled=1\r\nSAVE_DIR=in\r\n");
    Start();
    // The load still succeeds; a password that cannot be opened brings a warning and does not
    // refuse the project.
    ASSERT_TRUE(m_form->LoadProject(File("moved.TovrenR").u16string()));
    EXPECT_EQ(MessageTexts(), std::vector<QString>{ToQString(TPop3Config::kUnreadablePasswordWarning)});
    EXPECT_EQ(m_dialogs.Messages()[0].type, TMsgDlgType::mtWarning);
    m_form->Project().SaveToFile(File("moved.TovrenR"));
    // Saving must give back the sealed text unchanged, since the user who holds the right key
    // could still open it. The line breaks in the pattern make sure the whole line matches.
    EXPECT_NE(Read(File("moved.TovrenR")).find("\nPassword=" + stored + "\r\n"), std::string::npos);
}
} // namespace
