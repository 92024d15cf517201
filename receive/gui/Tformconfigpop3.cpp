/*
 * Builds the receive settings dialog in code, fills its controls from a settings object and reads
 * a new object back from them. A stored password that could not be read is kept beside the
 * controls, since no field shows it. The caller uses SetConfig, shows the dialog and takes
 * GetConfig after OK, which closes it only when ValidateInput refuses nothing. The connection test
 * goes through the same check without the save folder and the filter rules, and works on the
 * account as typed, before anything is accepted. The check box for receiving enables or disables
 * both pages, and while it is off no input is checked.
 */
#include "receive/gui/Tformconfigpop3.h"

#include "platform/dialogs/HelpButton.h"
#include "platform/dialogs/Hint.h"
#include "common/gui/QtText.h"
#include "platform/dialogs/IDialogs.h"
#include "receive/gui/Tformconfigpop3configconnecttest.h"
#include "receive/gui/Tframeconfigpop3filter.h"

#include <QAction>
#include <QCheckBox>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QStatusBar>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
// These are the positions of the tabs, given by the order of the addTab calls in CreateControls;
// Refuse turns to a page by them, so both must change together.
constexpr int kServerPage = 0;
constexpr int kFilterPage = 1;

QCheckBox* NewCheckBox(const char* name, const QString& caption, QWidget* parent)
{
    auto* box = new QCheckBox(caption, parent);
    box->setObjectName(QString::fromLatin1(name));
    return box;
}
} // namespace

TFormConfigPop3::TFormConfigPop3(IDialogs& dialogs, QWidget* owner, TPop3ClientOptions testOptions)
    : QDialog(owner)
    , m_dialogs(dialogs)
    , m_testOptions(std::move(testOptions))
{
    setObjectName(QStringLiteral("FormConfigPop3"));
    setWindowTitle(QStringLiteral(u"メール受信設定"));
    CreateControls();
    resize(528, 352);
    m_pageControl->setCurrentIndex(kServerPage);
    // The box starts unchecked and has sent no signal yet, so without this call the password would
    // be shown in plain text until the box is used.
    CheckBoxShowPasswordClick();
}

void TFormConfigPop3::CreateControls()
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto* panelMailReceive = new QWidget(this);
    panelMailReceive->setObjectName(QStringLiteral("PanelMailReceive"));
    auto* top = new QHBoxLayout(panelMailReceive);
    m_checkBoxMailReceive = NewCheckBox("CheckBoxMailReceive", QStringLiteral(u"メールを受信する(&A)"), this);
    // toggled also fires when the code changes the box, so the pages follow SetConfig as well as
    // the user.
    connect(m_checkBoxMailReceive, &QCheckBox::toggled, this, [this] { CheckBoxMailReceiveClick(); });
    top->addWidget(m_checkBoxMailReceive);
    layout->addWidget(panelMailReceive);

    m_pageControl = new QTabWidget(this);
    m_pageControl->setObjectName(QStringLiteral("PageControl1"));
    m_tabSheetMailServer = CreateServerPage();
    m_pageControl->addTab(m_tabSheetMailServer, QStringLiteral(u"メールサーバーの設定(&1)"));
    m_tabSheetFiltering = new QWidget(m_pageControl);
    m_tabSheetFiltering->setObjectName(QStringLiteral("TabSheetFiltering"));
    auto* filterPage = new QVBoxLayout(m_tabSheetFiltering);
    auto* panelFilter = new QWidget(m_tabSheetFiltering);
    panelFilter->setObjectName(QStringLiteral("PanelFilter"));
    auto* panelLayout = new QVBoxLayout(panelFilter);
    panelLayout->setContentsMargins(0, 0, 0, 0);
    m_filter = new TFrameConfigPop3Filter(m_dialogs, panelFilter);
    panelLayout->addWidget(m_filter);
    filterPage->addWidget(panelFilter);
    m_pageControl->addTab(m_tabSheetFiltering, QStringLiteral(u"メール受信条件(&2)"));
    layout->addWidget(m_pageControl, 1);

    layout->addWidget(CreateButtonPanel());
    m_statusBar = new QStatusBar(this);
    m_statusBar->setObjectName(QStringLiteral("StatusBar1"));
    m_statusBar->setSizeGripEnabled(false);
    layout->addWidget(m_statusBar);
}

// Makes the field and its label, but puts neither into a layout. The label is named after the
// field, "EditHost" giving "EditHostLabel", and CreateServerPage finds it again by that name. As
// the label's buddy, the field gets the focus from the shortcut letter in the caption.
QLineEdit* TFormConfigPop3::AddLabelledEdit(QWidget* page, const char* name, const QString& caption)
{
    auto* edit = new QLineEdit(page);
    edit->setObjectName(QString::fromLatin1(name));
    // names, addresses and paths: no input method
    edit->setAttribute(Qt::WA_InputMethodEnabled, false);
    auto* label = new QLabel(caption, page);
    label->setObjectName(QString::fromLatin1(name) + QStringLiteral("Label"));
    label->setBuddy(edit);
    return edit;
}

QWidget* TFormConfigPop3::CreateServerPage()
{
    auto* page = new QWidget(this);
    page->setObjectName(QStringLiteral("TabSheetMailServer"));
    auto* grid = new QGridLayout(page);
    // Relies on the naming rule of AddLabelledEdit; a field made in another way would give null
    // here.
    const auto label = [page](QLineEdit* edit) { return page->findChild<QLabel*>(edit->objectName() + "Label"); };
    // Makes a folder button that takes its text and its click from an action. The dialog owns the
    // action and the page owns the button, so neither needs deleting by hand.
    const auto browse = [&](const char* name, const char* actionName, auto execute) {
        auto* action = new QAction(QStringLiteral(u"参照"), this);
        action->setObjectName(QString::fromLatin1(actionName));
        connect(action, &QAction::triggered, this, execute);
        auto* button = new QToolButton(page);
        button->setObjectName(QString::fromLatin1(name));
        button->setDefaultAction(action);
        return button;
    };

    m_editHost = AddLabelledEdit(page, "EditHost", QStringLiteral(u"POP3サーバー(&O)"));
    m_checkBoxPOP3S = NewCheckBox("CheckBoxPOP3S", QStringLiteral("POP3S(&K)"), page);
    THint::Apply(*m_checkBoxPOP3S,
                 QStringLiteral(u"SSL/TLSによる通信の暗号化を行います。|SSL/TLSによる通信の暗号化を行います。"));
    // clicked, unlike toggled, fires for the user only. With toggled, loading an account with
    // POP3S on could ask about the port and replace the stored one.
    connect(m_checkBoxPOP3S, &QCheckBox::clicked, this, [this] { CheckBoxPOP3SClick(); });
    m_editPort = AddLabelledEdit(page, "EditPort", QStringLiteral(u"ポート番号(&N)"));
    m_editPort->setAlignment(Qt::AlignRight);
    m_editPort->setMaxLength(5);
    // The validator holds back typed text only; setText gets past it, so a number loaded by
    // SetConfig may be one that could not be typed. ValidateInput therefore still looks at the
    // value.
    m_editPort->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), m_editPort));
    m_editPort->setText(QStringLiteral("110"));
    m_editPort->setFixedWidth(64);
    m_editUsername = AddLabelledEdit(page, "EditUsername", QStringLiteral(u"ユーザーID(&U)"));
    m_editPassword = AddLabelledEdit(page, "EditPassword", QStringLiteral(u"パスワード(&P)"));
    m_checkBoxShowPassword = NewCheckBox("CheckBoxShowPassword", QStringLiteral(u"表示(&V)"), page);
    connect(m_checkBoxShowPassword, &QCheckBox::toggled, this, [this] { CheckBoxShowPasswordClick(); });
    m_editSaveDir = AddLabelledEdit(page, "EditSaveDir", QStringLiteral(u"保存場所(&F)"));
    THint::Apply(*m_editSaveDir, QStringLiteral(u"受信したメールの保存場所を指定します。"));
    m_checkBoxDeleteMail
        = NewCheckBox("CheckBoxDeleteMail", QStringLiteral(u"受信したメールをメールサーバーから削除する(&B)"), page);
    m_editMailBackupDir = AddLabelledEdit(page, "EditMailBackupDir", QStringLiteral(u"バックアップ場所(&F)"));
    THint::Apply(*m_editMailBackupDir, QStringLiteral(u"受信メールのバックアップフォルダーを指定します。"));
    auto* testButton = new QPushButton(QStringLiteral(u"接続テスト(&G)"), page);
    testButton->setObjectName(QStringLiteral("BtnTestConnect"));
    connect(testButton, &QPushButton::clicked, this, [this] { BtnTestConnectClick(); });

    grid->addWidget(label(m_editHost), 0, 0);
    grid->addWidget(m_editHost, 0, 1, 1, 2);
    auto* portRow = new QHBoxLayout;
    portRow->addWidget(m_editPort);
    portRow->addSpacing(12);
    portRow->addWidget(m_checkBoxPOP3S);
    portRow->addStretch();
    grid->addWidget(label(m_editPort), 1, 0);
    grid->addLayout(portRow, 1, 1);
    grid->addWidget(label(m_editUsername), 2, 0);
    grid->addWidget(m_editUsername, 2, 1);
    grid->addWidget(label(m_editPassword), 3, 0);
    grid->addWidget(m_editPassword, 3, 1);
    grid->addWidget(m_checkBoxShowPassword, 3, 2);
    grid->addWidget(label(m_editSaveDir), 4, 0);
    grid->addWidget(m_editSaveDir, 4, 1);
    grid->addWidget(
        browse("SpeedButton1", "ActionConfigPop3SaveDirSelect", [this] { ActionConfigPop3SaveDirSelectExecute(); }), 4,
        2, Qt::AlignLeft);
    grid->addWidget(m_checkBoxDeleteMail, 5, 1, 1, 2);
    grid->addWidget(label(m_editMailBackupDir), 6, 0);
    grid->addWidget(m_editMailBackupDir, 6, 1);
    grid->addWidget(browse("SpeedButton2", "ActionMailBackupDirSelect", [this] { ActionMailBackupDirSelectExecute(); }),
                    6, 2, Qt::AlignLeft);
    grid->addWidget(testButton, 7, 1, Qt::AlignLeft);
    // The empty row 8 takes the spare height, which keeps the rows together at the top; column 1
    // takes the spare width, so the fields grow with the window.
    grid->setRowStretch(8, 1);
    grid->setColumnStretch(1, 1);
    return page;
}

QWidget* TFormConfigPop3::CreateButtonPanel()
{
    auto* panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("PanelButton"));
    auto* row = new QHBoxLayout(panel);
    row->addStretch();
    auto* ok = new QPushButton(QStringLiteral("OK"), panel);
    ok->setObjectName(QStringLiteral("BtnOk"));
    ok->setDefault(true);
    // OK goes through the check and may leave the dialog open; the cancel button is tied straight
    // to reject and checks nothing.
    connect(ok, &QPushButton::clicked, this, [this] { BtnOkClick(); });
    auto* cancel = new QPushButton(QStringLiteral(u"キャンセル"), panel);
    cancel->setObjectName(QStringLiteral("BitBtn3"));
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    // The help context is read when help is asked for, so a SetHelpContext after construction
    // still counts.
    QPushButton* help = NewHelpButton(*this, *panel, "BitBtn1", [this] { m_dialogs.ShowHelp(this, m_helpContext); });
    row->addWidget(ok);
    row->addWidget(cancel);
    row->addWidget(help);
    return panel;
}

bool TFormConfigPop3::event(QEvent* event)
{
    // Status tip events are offered to the hint helper first, and what it does not take goes on to
    // QDialog. Events arrive even while the constructor runs, for example when the title is set,
    // and m_statusBar is still null then.
    return THint::ShowStatusTip(*event, m_statusBar) || QDialog::event(event);
}

void TFormConfigPop3::SetConfig(const TMailReveiveConfig& settings)
{
    const TPop3Config& account = settings.GetPop3Config();
    m_checkBoxMailReceive->setChecked(account.GetEnabled());
    // setChecked sends no signal when the state stays the same. In a new dialog the box is
    // unchecked, so settings with receiving off would leave both pages enabled without this direct
    // call.
    CheckBoxMailReceiveClick();
    m_editHost->setText(ToQString(account.GetHost()));
    m_editUsername->setText(ToQString(account.GetUsername()));
    m_editPassword->setText(ToQString(account.GetPassword()));
    // The password field stays empty in this case; the stored value waits here until GetConfig
    // hands it back.
    m_unreadablePassword = account.GetUnreadablePassword();
    m_editPort->setText(QString::number(account.GetPort()));
    // set without its click handler: loading asks nothing and keeps the port
    m_checkBoxPOP3S->setChecked(account.GetPOP3S());
    m_checkBoxDeleteMail->setChecked(account.GetDeleteMail());
    m_editSaveDir->setText(ToQString(settings.GetSaveDir()));
    m_editMailBackupDir->setText(ToQString(settings.GetMailBackupDir()));
    m_filter->SetRules(settings.GetFilterRules());
}

TMailReveiveConfig TFormConfigPop3::GetConfig() const
{
    TMailReveiveConfig settings;
    settings.Reset();
    TPop3Config& account = settings.GetPop3Config();
    account.SetEnabled(m_checkBoxMailReceive->isChecked());
    account.SetHost(m_editHost->text().toStdU16String());
    account.SetUsername(m_editUsername->text().toStdU16String());
    account.SetPassword(m_editPassword->text().toStdU16String());
    // This has to follow SetPassword, which clears the unreadable password. With an empty field
    // the stored value is carried on; with a new password typed it is dropped. As ValidateInput
    // refuses an empty password while receiving is on, OK carries the stored value on only with
    // receiving off.
    if (account.GetPassword().empty())
        account.SetUnreadablePassword(m_unreadablePassword);
    // a port field that is empty (receiving off, nothing checked) keeps the default port
    bool isNumber = false;
    const int port = m_editPort->text().toInt(&isNumber);
    if (isNumber)
        account.SetPort(port);
    account.SetPOP3S(m_checkBoxPOP3S->isChecked());
    account.SetDeleteMail(m_checkBoxDeleteMail->isChecked());
    settings.SetSaveDir(m_editSaveDir->text().toStdU16String());
    settings.SetMailBackupDir(m_editMailBackupDir->text().toStdU16String());
    settings.GetFilterRules() = m_filter->GetRules();
    return settings;
}

// Unlike GetConfig, this sets the account enabled whatever the check box says, leaves its name
// empty and does not carry the unreadable password. A port that is not a number becomes 110.
TPop3Config TFormConfigPop3::GetPop3Config() const
{
    bool isNumber = false;
    const int port = m_editPort->text().toInt(&isNumber);
    return TPop3Config(u"", m_editHost->text().toStdU16String(), m_editUsername->text().toStdU16String(),
                       m_editPassword->text().toStdU16String(), isNumber ? port : 110, m_checkBoxPOP3S->isChecked(),
                       true, m_checkBoxDeleteMail->isChecked());
}

// Shows the message, then turns to the page before setting the focus, so that the control is
// visible when it gets it. The result is false in every case, which lets ValidateInput return the
// call directly.
bool TFormConfigPop3::Refuse(const QString& message, QWidget* control, int page)
{
    m_dialogs.MessageDlg(this, message, TMsgDlgType::mtWarning, mbOK);
    m_pageControl->setCurrentIndex(page);
    control->setFocus();
    return false;
}

// Stops at the first problem, so the user sees one message at a time. With receiving off
// everything passes, which lets unfinished settings be stored.
bool TFormConfigPop3::ValidateInput(bool checkSaveDir)
{
    if (!m_checkBoxMailReceive->isChecked())
        return true;
    if (m_editHost->text().isEmpty())
        return Refuse(QStringLiteral(u"POP3サーバーが入力されていません。"), m_editHost, kServerPage);
    if (m_editPort->text().isEmpty())
        return Refuse(QStringLiteral(u"ポート番号が入力されていません。"), m_editPort, kServerPage);
    bool isNumber = false;
    // toInt must stand on the left, because it fills isNumber before the right side reads it. It
    // returns 0 for text that is no number, so such text and a typed "0" are both refused, while
    // "00110" passes as 110.
    if (m_editPort->text().toInt(&isNumber) <= 0 || !isNumber)
        return Refuse(QStringLiteral(u"ポート番号に間違いがあります。"), m_editPort, kServerPage);
    if (m_editUsername->text().isEmpty())
        return Refuse(QStringLiteral(u"ユーザーIDが入力されていません。"), m_editUsername, kServerPage);
    // A stored password that could not be read leaves this field empty too, so with receiving on
    // the user has to enter it anew.
    if (m_editPassword->text().isEmpty())
        return Refuse(QStringLiteral(u"パスワードが入力されていません。"), m_editPassword, kServerPage);
    // The connection test passes false: it saves no mail, so it needs neither a folder nor working
    // filter rules.
    if (checkSaveDir && m_editSaveDir->text().isEmpty())
        return Refuse(QStringLiteral(u"受信したメールの保存場所が指定されていません。"), m_editSaveDir, kServerPage);
    // a pattern that does not compile would stop every mail at the filter
    if (checkSaveDir) {
        // The result is the message to show, and an empty one means that the rules passed. The
        // focus then goes to the filter editor as a whole, on its own page.
        const QString broken = m_filter->ValidateRules();
        if (!broken.isEmpty())
            return Refuse(broken, m_filter, kFilterPage);
    }
    return true;
}

void TFormConfigPop3::BtnOkClick()
{
    // accept only closes the dialog with a positive result; storing the settings is left to the
    // caller.
    if (ValidateInput(true))
        accept();
}

void TFormConfigPop3::BtnTestConnectClick()
{
    // The button sits on the server page, which is disabled while receiving is off, so a click
    // comes only when the fields are really checked.
    if (!ValidateInput(false))
        return;
    // The test window gets its own copy of the account and runs modally, so the fields cannot be
    // edited under a running test.
    TFormConfigPop3ConfigConnectTest test(m_dialogs, this, m_testOptions);
    test.SetPop3Config(GetPop3Config());
    test.exec();
}

// Switching POP3S off sets the port to 110 without asking, even over a port typed by hand: 2110
// becomes 110. Switching it on asks first, and any answer but Yes keeps the port as it is.
void TFormConfigPop3::CheckBoxPOP3SClick()
{
    if (!m_checkBoxPOP3S->isChecked()) {
        m_editPort->setText(QStringLiteral("110"));
        return;
    }
    if (m_dialogs.MessageDlg(this, QStringLiteral(u"ポート番号をSSL/TLS標準の 995 に変更しますか？"),
                             TMsgDlgType::mtConfirmation, mbYes | mbNo)
        == TModalResult::mrYes)
        m_editPort->setText(QStringLiteral("995"));
}

void TFormConfigPop3::CheckBoxShowPasswordClick()
{
    // Only the display changes; text() gives the real password in both modes, so reading the
    // settings does not depend on this box.
    m_editPassword->setEchoMode(m_checkBoxShowPassword->isChecked() ? QLineEdit::Normal : QLineEdit::Password);
}

void TFormConfigPop3::CheckBoxMailReceiveClick()
{
    // a disabled page disables everything inside it, the filter editor's controls included
    const bool enabled = m_checkBoxMailReceive->isChecked();
    // The check box for receiving lies outside both pages and so stays usable to switch them on
    // again. Disabled fields keep their text, and GetConfig still reads it.
    m_tabSheetMailServer->setEnabled(enabled);
    m_tabSheetFiltering->setEnabled(enabled);
}

void TFormConfigPop3::SelectFolder(const QString& caption, QLineEdit& edit)
{
    // A cancelled choice gives no value, and the folder already in the field stays.
    if (const std::optional<QString> folder = m_dialogs.SelectFolder(this, caption, QString()))
        edit.setText(*folder);
}

void TFormConfigPop3::ActionConfigPop3SaveDirSelectExecute()
{
    SelectFolder(QStringLiteral(u"受信したメールの保存場所"), *m_editSaveDir);
}

void TFormConfigPop3::ActionMailBackupDirSelectExecute()
{
    SelectFolder(QStringLiteral(u"受信メールのバックアップフォルダー"), *m_editMailBackupDir);
}
