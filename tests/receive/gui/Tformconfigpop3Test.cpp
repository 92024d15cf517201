/*
 * Drives the POP3 settings dialog through its widgets and checks what it shows, asks and gives
 * back. Settings go in by SetConfig, the tests change fields found by their object names, and
 * GetConfig or GetPop3Config reads the result. Message boxes, folder pickers and help requests go
 * to a TScriptedDialogs, which replays answers queued beforehand and records each request. The
 * last fixture runs the connection test against a live Dovecot server, while the others need no
 * network.
 */
#include "receive/gui/Tformconfigpop3.h"

#include "base/Utf.h"
#include "platform/dialogs/ScriptedDialogs.h"
#include "receive/gui/Tformconfigpop3configconnecttest.h"
#include "support/DovecotTest.h"
#include "support/FindChild.h"
#include "support/QtApplicationEnvironment.h"
#include "tests/receive/gui/ReceiveGuiTestSupport.h"

#include <QAction>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QTabWidget>
#include <QTimer>
#include <QTreeWidget>

namespace {
// Settings that pass the checks behind OK, so a test can spoil one field and know that a message
// comes from that field. The account uses port 110 without TLS.
TMailReveiveConfig FilledSettings()
{
    TMailReveiveConfig settings(true, u"pop.example.jp", u"shop", u"s3cret", 110, false, true, u"/srv/mail/in");
    settings.SetMailBackupDir(u"/srv/mail/backup");
    TFilterRuleItem rule(2, u"", u"注文", TFilterRuleItem::ftFound, false, true, false);
    // The nested header condition has to be added before the rule is copied into the list below.
    // It also makes the round trip test cover a rule with a second level.
    rule.GetItems().push_back(TFilterRuleItem(TFilterRuleItem::kNamedHeader, u"X-Mall", u"tirova",
                                              TFilterRuleItem::ftNotFound, true, false, false));
    settings.GetFilterRules() = {rule, TFilterRuleItem(0, u"", u"^order@", 0, false, false, true)};
    return settings;
}

class FormConfigPop3 : public ::testing::Test
{
protected:
    // Widgets are looked up by object name, so renaming one in the dialog also means changing the
    // names used here.
    QLineEdit& Edit(const char* name) { return Child<QLineEdit>(m_form, name); }
    QCheckBox& Box(const char* name) { return Child<QCheckBox>(m_form, name); }
    void Click(const char* name) { Child<QAbstractButton>(m_form, name).click(); }
    // The texts in the order the messages were shown, so that one comparison covers their number,
    // wording and order.
    std::vector<QString> MessageTexts() const
    {
        std::vector<QString> texts;
        for (const auto& message : m_dialogs.Messages())
            texts.push_back(message.text);
        return texts;
    }

    // Declared before the form because the form keeps using it: members are built in this order
    // and destroyed in reverse.
    TScriptedDialogs m_dialogs;
    TFormConfigPop3 m_form{m_dialogs, nullptr};
};

TEST_F(FormConfigPop3, SettingsComeBackWithoutTheMemory)
{
    TMailReveiveConfig settings = FilledSettings();
    // The list of mails already seen is filled only to show that the dialog does not return it.
    settings.GetUidl().SetUidl(u"shop@pop.example.jp", {u"a", u"b"});
    m_form.SetConfig(settings);
    const TMailReveiveConfig back = m_form.GetConfig();
    EXPECT_TRUE(back.GetUidl().GetUidl(u"shop@pop.example.jp") == nullptr);
    // Emptied before the comparison, so that every other part of the settings has to come back
    // equal.
    settings.GetUidl() = TUidl();
    EXPECT_EQ(back, settings);
    EXPECT_EQ(back.GetPop3Config().GetName(), u"POP3");
    EXPECT_TRUE(m_dialogs.Messages().empty());

    // The account read on its own has an empty name, while the one inside the settings is called
    // "POP3". The other values are those of the fields.
    const TPop3Config account = m_form.GetPop3Config();
    EXPECT_EQ(account, TPop3Config(u"", u"pop.example.jp", u"shop", u"s3cret", 110, false, true, true));
}

TEST_F(FormConfigPop3, AStoredPasswordThatCouldNotBeReadStaysUntilOneIsTyped)
{
    TMailReveiveConfig settings = FilledSettings();
    // The password is emptied first and the sealed text set after it, since setting a password can
    // drop the kept text.
    settings.GetPop3Config().SetPassword(u"");
    settings.GetPop3Config().SetUnreadablePassword(u"{protected}sealed-elsewhere");
    m_form.SetConfig(settings);
    EXPECT_EQ(Edit("EditPassword").text(), QString());
    // Changing some other field must not cost the user the stored password that could not be read.
    Edit("EditPort").setText(QStringLiteral("1110"));
    EXPECT_EQ(m_form.GetConfig().GetPop3Config().GetUnreadablePassword(), u"{protected}sealed-elsewhere");
    // Once a password is typed it takes the place of the sealed text, and the account no longer
    // counts as unreadable.
    Edit("EditPassword").setText(QStringLiteral("typed"));
    EXPECT_FALSE(m_form.GetConfig().GetPop3Config().HasUnreadablePassword());
    EXPECT_EQ(m_form.GetConfig().GetPop3Config().GetPassword(), u"typed");
}

TEST_F(FormConfigPop3, ReceivingOffChecksNothingAndDisablesBothPages)
{
    EXPECT_EQ(m_form.windowTitle(), QStringLiteral(u"メール受信設定"));
    EXPECT_EQ(Edit("EditPort").text(), QStringLiteral("110"));
    m_form.SetConfig(TMailReveiveConfig());
    // With receiving on, an empty port would stop OK with a message. With receiving off it has to
    // pass unchecked.
    Edit("EditPort").clear();
    EXPECT_FALSE(Child<QWidget>(m_form, "TabSheetMailServer").isEnabled());
    EXPECT_FALSE(Child<QWidget>(m_form, "TabSheetFiltering").isEnabled());
    EXPECT_FALSE(Child<QTreeWidget>(m_form, "TreeViewItem").isEnabled()) << "the filter editor too";
    m_form.show();
    Click("BtnOk");
    EXPECT_TRUE(m_dialogs.Messages().empty());
    EXPECT_EQ(m_form.result(), QDialog::Accepted);
    EXPECT_EQ(m_form.GetConfig().GetPop3Config().GetPort(), 110) << "an empty port keeps the default";

    // Switching receiving on enables both the server page and the filter editor again, without
    // loading the settings anew.
    Box("CheckBoxMailReceive").click();
    EXPECT_TRUE(Child<QWidget>(m_form, "TabSheetMailServer").isEnabled());
    EXPECT_TRUE(Child<QTreeWidget>(m_form, "TreeViewItem").isEnabled());
}

TEST_F(FormConfigPop3, InputIsCheckedInOrder)
{
    struct TCase
    {
        const char* name;
        const char* edit;
        QString text;
        QString message; // empty: OK closes
        // The field that should hold the focus after the message, or null where no message is
        // expected.
        const char* focus;
    };
    const TCase cases[] = {
        {"host_empty", "EditHost", QString(), QStringLiteral(u"POP3サーバーが入力されていません。"), "EditHost"},
        {"host_blank", "EditHost", QStringLiteral(" "), QString(), nullptr},
        {"port_empty", "EditPort", QString(), QStringLiteral(u"ポート番号が入力されていません。"), "EditPort"},
        {"port_zero", "EditPort", QStringLiteral("0"), QStringLiteral(u"ポート番号に間違いがあります。"), "EditPort"},
        {"port_too_high", "EditPort", QStringLiteral("99999"), QString(), nullptr},
        {"user_empty", "EditUsername", QString(), QStringLiteral(u"ユーザーIDが入力されていません。"), "EditUsername"},
        {"password_empty", "EditPassword", QString(), QStringLiteral(u"パスワードが入力されていません。"),
         "EditPassword"},
        {"save_dir_empty", "EditSaveDir", QString(), QStringLiteral(u"受信したメールの保存場所が指定されていません。"),
         "EditSaveDir"},
    };
    // Each case starts again from good settings with one field changed, so the cases do not
    // influence each other.
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        m_dialogs.Clear();
        m_form.SetConfig(FilledSettings());
        // Starts on the filter page, so the check for page 0 below proves that the dialog itself
        // went back to the server page.
        Child<QTabWidget>(m_form, "PageControl1").setCurrentIndex(1);
        Edit(c.edit).setText(c.text);
        // With true the save folder is checked as well, as the case "save_dir_empty" shows.
        EXPECT_EQ(m_form.ValidateInput(true), c.message.isEmpty());
        if (c.message.isEmpty()) {
            EXPECT_TRUE(m_dialogs.Messages().empty());
            continue;
        }
        // Asserted, not just expected, because the next lines read the first message and need it
        // to exist.
        ASSERT_EQ(MessageTexts(), std::vector<QString>{c.message});
        EXPECT_EQ(m_dialogs.Messages()[0].type, TMsgDlgType::mtWarning);
        EXPECT_EQ(m_dialogs.Messages()[0].helpContext, 0);
        EXPECT_EQ(Child<QTabWidget>(m_form, "PageControl1").currentIndex(), 0);
        // The form is not shown here. focusWidget still names the child that was last given the
        // focus, whereas hasFocus would need an active window.
        EXPECT_EQ(m_form.focusWidget(), &Edit(c.focus));
    }

    // with host and port both empty only the first problem is shown
    m_dialogs.Clear();
    m_form.SetConfig(FilledSettings());
    Edit("EditHost").clear();
    Edit("EditPort").clear();
    m_form.show();
    Click("BtnOk");
    EXPECT_EQ(MessageTexts(), std::vector<QString>{QStringLiteral(u"POP3サーバーが入力されていません。")});
    EXPECT_TRUE(m_form.isVisible()) << "the dialog stays open";
}

TEST_F(FormConfigPop3, TestButtonChecksAllButTheSaveFolder)
{
    m_form.SetConfig(FilledSettings());
    Edit("EditPassword").clear();
    // The test button uses the same messages as OK and stops at the first problem, before a
    // connection window is created.
    Click("BtnTestConnect");
    EXPECT_EQ(MessageTexts(), std::vector<QString>{QStringLiteral(u"パスワードが入力されていません。")});
    EXPECT_EQ(m_form.findChild<QWidget*>(QStringLiteral("FormConfigPop3ConfigConnectTest")), nullptr)
        << "no window opened";
}

TEST_F(FormConfigPop3, BrokenPatternIsRefusedBeforeItIsStored)
{
    TMailReveiveConfig settings = FilledSettings();
    // The opening bracket is not closed, so the pattern cannot be compiled. It is the third rule,
    // behind two good ones, so checking the first rule alone would not be enough.
    settings.GetFilterRules().push_back(TFilterRuleItem(2, u"", u"注文(", 0, false, false, true));
    m_form.SetConfig(settings);
    m_form.show();
    Click("BtnOk");
    ASSERT_EQ(m_dialogs.Messages().size(), 1u);
    // Only the fixed beginning is compared, since the rest describes the error itself. Page 1 is
    // the filter page, where the user has to correct the pattern.
    EXPECT_TRUE(m_dialogs.Messages()[0].text.startsWith(QStringLiteral(u"正規表現に誤りがあります: ")));
    EXPECT_EQ(Child<QTabWidget>(m_form, "PageControl1").currentIndex(), 1);
    EXPECT_TRUE(m_form.isVisible());
}

TEST_F(FormConfigPop3, Pop3sOffersItsPort)
{
    m_form.SetConfig(FilledSettings());
    // The answer is queued before the click because the question is asked and answered while the
    // click is still being handled. After "No" the box stays ticked and the port stays 110.
    m_dialogs.AnswerMessage(TModalResult::mrNo);
    Click("CheckBoxPOP3S");
    EXPECT_EQ(MessageTexts(), std::vector<QString>{QStringLiteral(u"ポート番号をSSL/TLS標準の 995 に変更しますか？")});
    EXPECT_EQ(m_dialogs.Messages()[0].type, TMsgDlgType::mtConfirmation);
    EXPECT_EQ(Edit("EditPort").text(), QStringLiteral("110"));

    // The box is ticked at this point, so the next click clears it. That puts the port back to 110
    // even from a typed 2110, and the message count stays at 1.
    Edit("EditPort").setText(QStringLiteral("2110"));
    Click("CheckBoxPOP3S");
    EXPECT_EQ(Edit("EditPort").text(), QStringLiteral("110")) << "cleared: 110 without a question";
    EXPECT_EQ(m_dialogs.Messages().size(), 1u);

    // The third click ticks the box again, and "Yes" changes 110 to 995.
    m_dialogs.AnswerMessage(TModalResult::mrYes);
    Click("CheckBoxPOP3S");
    EXPECT_EQ(Edit("EditPort").text(), QStringLiteral("995"));

    // loading settings asks nothing and keeps the port
    m_dialogs.Clear();
    TMailReveiveConfig settings = FilledSettings();
    settings.GetPop3Config().SetPOP3S(true);
    // 1995 is neither of the two standard ports, so it would show if SetConfig ran the port logic
    // that belongs to a click.
    settings.GetPop3Config().SetPort(1995);
    m_form.SetConfig(settings);
    EXPECT_EQ(Edit("EditPort").text(), QStringLiteral("1995"));
    EXPECT_TRUE(Box("CheckBoxPOP3S").isChecked());
    EXPECT_TRUE(m_dialogs.Messages().empty());
}

TEST_F(FormConfigPop3, PasswordShowsOnlyWhenAsked)
{
    m_form.SetConfig(FilledSettings());
    // Loading settings leaves the password masked, and the check box switches between masked and
    // readable text in both directions.
    EXPECT_EQ(Edit("EditPassword").echoMode(), QLineEdit::Password);
    Box("CheckBoxShowPassword").click();
    EXPECT_EQ(Edit("EditPassword").echoMode(), QLineEdit::Normal);
    Box("CheckBoxShowPassword").click();
    EXPECT_EQ(Edit("EditPassword").echoMode(), QLineEdit::Password);
}

TEST_F(FormConfigPop3, FolderPickersReplaceTheFolder)
{
    m_form.SetConfig(FilledSettings());
    // Only one answer is queued. The first picker uses it up, so the second one counts as
    // cancelled and must leave its field alone.
    m_dialogs.AnswerFile(QStringLiteral("/home/shop/受信"));
    Child<QAction>(m_form, "ActionConfigPop3SaveDirSelect").trigger();
    EXPECT_EQ(Edit("EditSaveDir").text(), QStringLiteral("/home/shop/受信"));
    Child<QAction>(m_form, "ActionMailBackupDirSelect").trigger();
    EXPECT_EQ(Edit("EditMailBackupDir").text(), QStringLiteral("/srv/mail/backup")) << "cancelled";
    ASSERT_EQ(m_dialogs.FileRequests().size(), 2u);
    EXPECT_EQ(m_dialogs.FileRequests()[0].options.title, QStringLiteral(u"受信したメールの保存場所"));
    EXPECT_EQ(m_dialogs.FileRequests()[1].options.title, QStringLiteral(u"受信メールのバックアップフォルダー"));
    EXPECT_EQ(m_dialogs.FileRequests()[0].kind, TScriptedDialogs::TFileDialogKind::fdkFolder);
}

TEST_F(FormConfigPop3, HelpOpensTheDialogsHelpContext)
{
    Click("BitBtn1");
    m_form.SetHelpContext(220);
    Click("BitBtn1");
    // The dialog starts with help context 23, and each press asks for the context set at that
    // moment: 23 first, then 220.
    EXPECT_EQ(m_dialogs.HelpRequests(), (std::vector<int>{23, 220}));
    EXPECT_EQ(Box("CheckBoxPOP3S").statusTip(), QStringLiteral(u"SSL/TLSによる通信の暗号化を行います。"));
    // the long hint of the control under the mouse reaches the dialog's status bar
    QStatusTipEvent tip(Box("CheckBoxPOP3S").statusTip());
    QApplication::sendEvent(&Box("CheckBoxPOP3S"), &tip);
    EXPECT_EQ(Child<QStatusBar>(m_form, "StatusBar1").currentMessage(),
              QStringLiteral(u"SSL/TLSによる通信の暗号化を行います。"));
}

// The test button against a real server: the test window opens with the account typed in.
class FormConfigPop3Connect : public TDovecotTest
{
protected:
    // presses the test button and reads the test window's summary before closing it
    QStringList TestSummary(TFormConfigPop3& form)
    {
        QStringList summary;
        // The button opens a modal window and its click returns only when that window closes. The
        // window therefore has to be watched by a timer, which fires inside the window's own event
        // loop.
        auto* timer = new QTimer;
        QObject::connect(timer, &QTimer::timeout, [&summary, timer] {
            auto* test = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            auto* window = dynamic_cast<TFormConfigPop3ConfigConnectTest*>(test);
            // Does nothing until the test window is the active modal one and its test has ended.
            // The timer simply tries again 20 ms later.
            if (window == nullptr || !window->TestDone())
                return;
            // The summary is copied before the window is closed. Closing it ends the click that
            // TestSummary is waiting in.
            summary = window->SummaryLog();
            Child<QPushButton>(*window, "BtnClose").click();
            // The timer is still running this very handler, so it is deleted later by the event
            // loop and not on the spot.
            timer->deleteLater();
        });
        timer->start(20);
        Child<QPushButton>(form, "BtnTestConnect").click();
        return summary;
    }

    TScriptedDialogs m_dialogs;
};

TEST_F(FormConfigPop3Connect, RightAndWrongPassword)
{
    TFormConfigPop3 form(m_dialogs, nullptr);
    // The account of the running test server, with an empty save folder: OK would refuse that, the
    // connection test must not.
    TMailReveiveConfig settings(true, u"127.0.0.1", u"shop", Utf8ToUtf16(TDovecotServer::kPassword),
                                m_server->Pop3Port(), false, false, u"");
    form.SetConfig(settings);
    form.show();
    const QStringList right = TestSummary(form);
    // The summary also holds lines of the client itself, so the expected lines are searched for
    // and not compared by position.
    EXPECT_TRUE(right.contains(QStringLiteral(u"接続に成功しました。"))) << right.join('|').toStdString();
    EXPECT_TRUE(right.contains(QStringLiteral(u"0通のメールがあります。")));
    EXPECT_TRUE(m_dialogs.Messages().empty()) << "the save folder is not needed for a test";

    // Only the password changes, and the same dialog is tested a second time, which also shows
    // that the first test left it usable.
    Child<QLineEdit>(form, "EditPassword").setText(QStringLiteral("wrong"));
    const QStringList wrong = TestSummary(form);
    EXPECT_TRUE(wrong.contains(QStringLiteral(u"エラー：[AUTH] Authentication failed.")))
        << wrong.join('|').toStdString();
    EXPECT_EQ(wrong.back(), QStringLiteral(u"接続に失敗しました。"));
    EXPECT_TRUE(form.isVisible()) << "a test changes nothing in the dialog";
}
} // namespace
