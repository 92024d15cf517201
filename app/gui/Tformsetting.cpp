/*
 * Shows the general settings in four tabs and registers or removes the file association. The
 * constructor builds the controls, fills them from TAppIni and tests whether NKF32.DLL can be
 * loaded; only OK writes the values back and saves them. The association buttons act at once,
 * independent of OK and Cancel: each goes through Associate() to LinkExtension(), which waits for
 * an external tool in a nested event loop. While it waits, m_waitingForTool blocks a second
 * request as well as closing and rejecting the dialog.
 */
#include "app/gui/Tformsetting.h"

#include "app/Tappini.h"
#include "app/Tfileverb.h"
#include "app/gui/DialogButtons.h"
#include "app/gui/ElevationShield.h"
#include "mail/Tnkf.h"
#include "common/gui/QtText.h"
#include "platform/dialogs/HelpButton.h"
#include "platform/dialogs/Hint.h"
#include "platform/dialogs/IDialogs.h"
#include "system/ProgramFile.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QEventLoop>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStatusBar>
#include <QStyle>
#include <QTabWidget>
#include <QVBoxLayout>

#include <thread>

namespace {
constexpr int kHelpContext = 72;

// a header over a description, as the tip of a control
QString ScreenTip(const QString& header, const QString& description)
{
    // Escaping has to come before the line breaks are replaced, otherwise the inserted break tags
    // would be escaped and shown as text.
    return QStringLiteral("<b>") + header.toHtmlEscaped() + QStringLiteral("</b><br>")
        + description.toHtmlEscaped().replace(QLatin1Char('\n'), QStringLiteral("<br>"));
}

// The tool tip is set after the hint, so the formatted tip is the one that stays, whatever
// THint::Apply() puts there.
QCheckBox* NewCheckBox(const char* name, const QString& caption, const QString& hint, const QString& tip,
                       QWidget* parent)
{
    auto* box = new QCheckBox(caption, parent);
    box->setObjectName(QString::fromLatin1(name));
    THint::Apply(*box, hint);
    box->setToolTip(tip);
    return box;
}

// Puts the extension in the place of %1, so the text needs that marker. It must also end with a
// null character, since no length is passed.
QString WithExt(const char16_t* text, const QString& ext)
{
    return QString::fromUtf16(text).arg(ext);
}
} // namespace

// The dialogs and settings are kept as references and must outlive the dialog. The search is used
// only during construction, for the library test.
TFormSetting::TFormSetting(IDialogs& dialogs, QWidget* owner, std::u16string fileTypeDescription, std::u16string ext,
                           TAppIni& settings, TNkfSearch nkfSearch)
    : QDialog(owner)
    , m_dialogs(dialogs)
    , m_fileTypeDescription(std::move(fileTypeDescription))
    , m_ext(std::move(ext))
    , m_settings(settings)
{
    setObjectName(QStringLiteral("FormSetting"));
    setWindowTitle(QStringLiteral(u"全般設定"));
    setWindowFlags((windowFlags() | Qt::MSWindowsFixedSizeDialogHint) & ~Qt::WindowContextHelpButtonHint);
    // Comes before all the setters below, which write to the controls made here. It takes m_ext
    // because the parameter has already been moved from.
    CreateControls(ToQString(m_ext));
    m_pageControl->setCurrentIndex(0);
    // Stays unticked unless TestNkf() finds the library; only then is the stored setting shown.
    m_checkBoxNkf32DLL->setChecked(false);
    m_checkBoxRestoreWindowSize->setChecked(m_settings.GetWindowPositionRestore());
    m_checkBoxRestoreParamFile->setChecked(m_settings.GetProjectFileRestore());
    m_checkBoxInTaskTray->setChecked(m_settings.GetInTaskTray());
    TestNkf(nkfSearch);
}

// Makes an action owned by the dialog that calls the given member function when triggered. Buttons
// are tied to these actions, so a command has one path however it is started.
QAction* TFormSetting::NewAction(const char* name, const QString& caption, const QString& hint,
                                 void (TFormSetting::*execute)())
{
    auto* action = new QAction(caption, this);
    action->setObjectName(QString::fromLatin1(name));
    THint::Apply(*action, hint);
    // The member pointer is captured by value because the parameter is gone when the action fires.
    connect(action, &QAction::triggered, this, [this, execute] { (this->*execute)(); });
    addAction(action);
    return action;
}

void TFormSetting::CreateControls(const QString& ext)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_pageControl = new QTabWidget(this);
    m_pageControl->setObjectName(QStringLiteral("PageControl1"));
    m_pageControl->addTab(CreateStartUpPage(), QStringLiteral(u"起動時(&1)"));
    m_pageControl->addTab(CreateLinkPage(ext), QStringLiteral(u"関連付け(&2)"));
    m_pageControl->addTab(CreateNkfPage(), QStringLiteral(u"変換機能(&3)"));
    m_pageControl->addTab(CreateOtherPage(), QStringLiteral(u"その他(&0)"));
    // The stretch of 1 gives spare height to the tabs, while the buttons and the status bar keep
    // their own.
    layout->addWidget(m_pageControl, 1);
    // The layout stacks in the order of adding, so this call has to stand between the tabs and the
    // status bar to put the buttons there.
    AddButtons(*layout);
    m_statusBar = new QStatusBar(this);
    m_statusBar->setObjectName(QStringLiteral("StatusBar1"));
    m_statusBar->setSizeGripEnabled(false);
    layout->addWidget(m_statusBar);
}

QWidget* TFormSetting::CreateStartUpPage()
{
    auto* page = new QWidget(this);
    page->setObjectName(QStringLiteral("TabSheetStartUp"));
    auto* layout = new QVBoxLayout(page);
    m_checkBoxRestoreParamFile = NewCheckBox(
        "CheckBoxRestoreParamFile", QStringLiteral(u"起動時に前回終了時に開いていたパラメータを開く(&O)"),
        QStringLiteral(u"Tovrenを起動した時に前回終了時に開いていたパラメータを開く"),
        ScreenTip(QStringLiteral(u"起動時に前回終了時に開いていたパラメータを開く"),
                  QStringLiteral(u"チェックすると、Tovrenを起動したときに前回終了時に開いていたパラメータ設定ファイル"
                                 u"があれば、自動的に開きます。")),
        page);
    m_checkBoxRestoreWindowSize = NewCheckBox(
        "CheckBoxRestoreWindowSize", QStringLiteral(u"起動時に前回終了時のウィンドウのサイズを復元する(&W)"),
        QStringLiteral(u"Tovrenを起動した時に前回終了時のウィンドウのサイズを復元する"),
        ScreenTip(
            QStringLiteral(u"起動時に前回終了時のウィンドウのサイズを復元する"),
            QStringLiteral(u"チェックすると、Tovren起動時にメイン画面の大きさを前回終了時の大きさに復元します。")),
        page);
    layout->addWidget(m_checkBoxRestoreParamFile);
    layout->addWidget(m_checkBoxRestoreWindowSize);
    // Takes up the rest of the page, so the boxes stay together at the top.
    layout->addStretch();
    return page;
}

// Builds two groups, for all users and for the current user, each with a register and a remove
// button. Group and buttons come from one local function, so both groups look and behave alike.
QWidget* TFormSetting::CreateLinkPage(const QString& ext)
{
    auto* page = new QWidget(this);
    page->setObjectName(QStringLiteral("TabSheetLink"));
    auto* layout = new QVBoxLayout(page);
    auto* label = new QLabel(WithExt(u"拡張子「%1」の関連づけの設定を行います。", ext), page);
    label->setObjectName(QStringLiteral("LabelExt"));
    layout->addWidget(label);

    auto* boxes = new QHBoxLayout;
    // elevation comes from pkexec: the buttons for all users show the shield
    const QIcon shield = ElevationShieldIcon(*style());
    // Captures by reference, which is fine only because it is called within this method and not
    // stored.
    const auto addBox = [&](const char* name, const QString& title, QAction* link, const char* linkName,
                            QAction* unlink, const char* unlinkName, bool elevated) {
        auto* box = new QGroupBox(title, page);
        box->setObjectName(QString::fromLatin1(name));
        auto* row = new QHBoxLayout(box);
        for (auto [action, buttonName] : {std::pair{link, linkName}, std::pair{unlink, unlinkName}}) {
            // Text and tips are copied from the action once. Changing the action later would not
            // change the button.
            auto* button = new QPushButton(action->text(), box);
            button->setObjectName(QString::fromLatin1(buttonName));
            button->setToolTip(action->toolTip());
            button->setStatusTip(action->statusTip());
            if (elevated)
                button->setIcon(shield);
            // The button triggers the action instead of calling the command, so a disabled action
            // also makes its button do nothing.
            connect(button, &QPushButton::clicked, action, &QAction::trigger);
            row->addWidget(button, 1);
        }
        boxes->addWidget(box, 1);
    };
    addBox("GroupBoxAllUser", QStringLiteral(u"すべてのユーザーの関連づけ"),
           NewAction("ActionExtLinkAllUser", QStringLiteral(u"登録"),
                     WithExt(u"すべてのユーザーに拡張子「%1」の関連づけを登録します。", ext),
                     &TFormSetting::ActionExtLinkAllUserExecute),
           "BtnExtLinkAllUser",
           NewAction("ActionExtUnlinkAllUser", QStringLiteral(u"解除"),
                     WithExt(u"すべてのユーザーの拡張子「%1」の関連づけを削除します。", ext),
                     &TFormSetting::ActionExtUnlinkAllUserExecute),
           "BtnExtUnlinkAllUser", true);
    addBox("GroupBoxCurrentUser", QStringLiteral(u"現在のユーザーの関連づけ"),
           NewAction("ActionExtLink", QStringLiteral(u"登録"),
                     WithExt(u"現在のユーザーに拡張子「%1」の関連づけを登録します。", ext),
                     &TFormSetting::ActionExtLinkExecute),
           "BtnExtLink",
           NewAction("ActionExtUnlink", QStringLiteral(u"解除"),
                     WithExt(u"現在のユーザーの拡張子「%1」の関連づけを削除します。", ext),
                     &TFormSetting::ActionExtUnlinkExecute),
           "BtnExtUnlink", false);
    layout->addLayout(boxes);
    layout->addStretch();
    return page;
}

QWidget* TFormSetting::CreateNkfPage()
{
    auto* page = new QWidget(this);
    page->setObjectName(QStringLiteral("TabSheetNkf"));
    auto* layout = new QVBoxLayout(page);
    // Created without a state: TestNkf() later decides whether the box can be used and whether it
    // is ticked.
    m_checkBoxNkf32DLL
        = NewCheckBox("CheckBoxNkf32DLL", QStringLiteral(u"NKF32.DLLを使用する(&N)"),
                      QStringLiteral(u"NKF32.DLLを使用します|NKF32.DLLを使用する"),
                      ScreenTip(QStringLiteral(u"NKF32.DLLを使用する"),
                                QStringLiteral(u"文字コードの変換にNKF32.DLLを使用するかを設定します。\n\n"
                                               u"チェックした場合は、NKF32.DLLを使用します。\n\n"
                                               u"システムにNKF32.DLLが見つからない場合は、使用できません。")),
                      page);
    // Left empty here; TestNkf() fills in whether the library was found.
    m_staticTextNkf = new QLabel(page);
    m_staticTextNkf->setObjectName(QStringLiteral("StaticTextNkf"));
    m_staticTextNkf->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    m_staticTextNkf->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_staticTextNkf->setWordWrap(true);
    m_staticTextNkf->setMinimumHeight(60);
    layout->addWidget(m_checkBoxNkf32DLL);
    layout->addWidget(m_staticTextNkf);
    layout->addStretch();
    return page;
}

QWidget* TFormSetting::CreateOtherPage()
{
    auto* page = new QWidget(this);
    page->setObjectName(QStringLiteral("TabSheetOther"));
    auto* layout = new QVBoxLayout(page);
    m_checkBoxInTaskTray = NewCheckBox(
        "CheckBoxInTaskTray", QStringLiteral(u"最小化したときはタスクトレイに入れる(&T)"), QString(),
        ScreenTip(QStringLiteral(u"最小化したときはタスクトレイに入れる"),
                  QStringLiteral(u"チェックを入れると、フォームを最小化したときにタスクトレイに入れます。")),
        page);
    layout->addWidget(m_checkBoxInTaskTray);
    layout->addStretch();
    return page;
}

// Expects the row of OK and Cancel from TDialogButtons, gives both the tips of their actions and
// adds the help button to the same row.
void TFormSetting::AddButtons(QBoxLayout& layout)
{
    QAction* ok = NewAction("ActionOk", QStringLiteral("OK"), QStringLiteral(u"設定を反映し、保存します。"),
                            &TFormSetting::ActionOkExecute);
    // Replaces only the tool tip; a status tip set through the hint stays. It has to happen before
    // the loop below copies the tips to the buttons.
    ok->setToolTip(ScreenTip(QStringLiteral("OK"), QStringLiteral(u"設定を反映し、保存します。")));
    QAction* cancel
        = NewAction("ActionCancel", QStringLiteral(u"キャンセル"),
                    QStringLiteral(u"現在の設定を破棄し、前の画面に戻ります。"), &TFormSetting::ActionCancelExecute);
    cancel->setToolTip(
        ScreenTip(QStringLiteral(u"キャンセル"), QStringLiteral(u"現在の設定を破棄し、前の画面に戻ります。")));
    // OK runs through its action, so the button and the action end in the same ActionOkExecute().
    const TDialogButtons buttons = TDialogButtons::AddTo(layout, *this, "BtnCancel", [ok] { ok->trigger(); });
    for (auto [button, action] : {std::pair{buttons.Ok, ok}, std::pair{buttons.Cancel, cancel}}) {
        button->setToolTip(action->toolTip());
        button->setStatusTip(action->statusTip());
    }
    QPushButton* help = NewHelpButton(*this, *this, "BtnHelp", [this] { m_dialogs.ShowHelp(this, kHelpContext); });
    buttons.Row->addWidget(help);
    buttons.Row->setContentsMargins(8, 8, 8, 8);
}

void TFormSetting::TestNkf(const TNkfSearch& search)
{
    // looked for each time the dialog opens; the test's own hold on the library goes with it
    TNkf nkf(search);
    // A result of 0 means the library was loaded. In any other case the box is disabled and keeps
    // the unticked state from the constructor, whatever the settings hold.
    if (nkf.Load(u"NKF32.DLL") == 0) {
        m_staticTextNkf->setText(
            QStringLiteral(u"NKF32.DLLが見つかりました。\n文字コードの変換にNKF32.DLLを使用できます。"));
        m_checkBoxNkf32DLL->setEnabled(true);
        m_checkBoxNkf32DLL->setChecked(m_settings.GetUseNkf32DLL());
    } else {
        m_staticTextNkf->setText(QStringLiteral(u"NKF32.DLLは使用できません。"));
        m_checkBoxNkf32DLL->setEnabled(false);
    }
}

// Events that THint handles as status tips go to the dialog's own status bar and stop there; the
// rest go to QDialog.
bool TFormSetting::event(QEvent* event)
{
    return THint::ShowStatusTip(*event, m_statusBar) || QDialog::event(event);
}

// Copies the boxes into the settings object, saves it and closes the dialog only if saving
// succeeded.
void TFormSetting::ActionOkExecute()
{
    // The setters change the shared object before the save, so a Cancel after a failed save closes
    // the dialog without taking the values back.
    m_settings.SetWindowPositionRestore(m_checkBoxRestoreWindowSize->isChecked());
    m_settings.SetProjectFileRestore(m_checkBoxRestoreParamFile->isChecked());
    m_settings.SetInTaskTray(m_checkBoxInTaskTray->isChecked());
    // Without the library the box is unticked, so OK stores false here even if the setting was
    // true before.
    m_settings.SetUseNkf32DLL(m_checkBoxNkf32DLL->isChecked());
    try {
        m_settings.Save();
    } catch (const std::exception& e) {
        // the new values stay held; the dialog stays open
        m_dialogs.MessageDlg(this, ExceptionText(e), TMsgDlgType::mtError, mbOK);
        // Returns without accept(), so the user can try again or cancel.
        return;
    }
    accept();
}

void TFormSetting::ActionCancelExecute()
{
    // Ends in the overridden reject(), so this command is held back too while the tool runs.
    reject();
}

// Static and given its owner, so any window can use it without opening this dialog. The call looks
// synchronous: it returns or throws only when TFileverb has finished.
void TFormSetting::LinkExtension(bool link, QWidget& owner, const std::u16string& ext,
                                 const std::u16string& description, bool allUsers)
{
    // the tool is waited for on a thread of its own while the owner goes on drawing itself
    const TFileverb::TWaiter waiter = [&owner](const std::function<void()>& wait) {
        // Created before the thread starts, because the thread posts its quit to this loop.
        QEventLoop loop;
        // The references to the loop and to the wait function stay valid because the thread is
        // joined before this function returns.
        std::thread waiting([&] {
            wait();
            // Queued, so the quit runs on the loop's own thread. It also covers a tool that ends
            // at once: a direct quit() before exec() would be lost and the loop would never end,
            // while a queued one waits until the loop runs.
            QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
        });
        // The nested loop still delivers events, so without this the user could click in the owner
        // while the tool is running.
        owner.setEnabled(false);
        loop.exec();
        owner.setEnabled(true);
        // The loop ends only after wait() has returned, so the join takes hardly any time. It
        // cannot be left out: destroying a thread that was not joined ends the program.
        waiting.join();
    };
    // The same path serves as the command and as the source of the icon.
    const std::u16string program = TProgramFile::Path().u16string();
    if (link)
        TFileverb::Link(program, ext, description, program, 0, allUsers, waiter);
    else
        TFileverb::Unlink(ext, allUsers, waiter);
}

void TFormSetting::Associate(bool link, bool allUsers)
{
    // The nested event loop can deliver a further request before the first has ended; it is
    // ignored, not queued.
    if (m_waitingForTool)
        return;
    // Set before the wait begins, since closeEvent() and reject() can be called from within it.
    m_waitingForTool = true;
    try {
        LinkExtension(link, *this, m_ext, m_fileTypeDescription, allUsers);
    } catch (const std::exception& e) {
        // only the request's file can fail here; what happens in the tool, the tool shows
        m_dialogs.MessageDlg(this, ExceptionText(e), TMsgDlgType::mtWarning, mbOK);
    }
    // Reached after success and after a reported failure alike. If it stayed true, the dialog
    // could no longer be closed by the user.
    m_waitingForTool = false;
}

// This and the next three commands differ only in the two flags: the first chooses register or
// remove, the second all users or the current one.
void TFormSetting::ActionExtLinkAllUserExecute()
{
    Associate(true, true);
}

void TFormSetting::ActionExtUnlinkAllUserExecute()
{
    Associate(false, true);
}

void TFormSetting::ActionExtLinkExecute()
{
    Associate(true, false);
}

void TFormSetting::ActionExtUnlinkExecute()
{
    Associate(false, false);
}

// Ignoring the event keeps the window open. The dialog must not go away during the wait, because
// the waiting function enables its owner again afterwards.
void TFormSetting::closeEvent(QCloseEvent* event)
{
    // the dialog waits for the tool it started
    if (m_waitingForTool) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

// Covers the ways out that do not pass through closeEvent(), such as the Escape key. During the
// wait the call has no effect and is not made up for later.
void TFormSetting::reject()
{
    if (!m_waitingForTool)
        QDialog::reject();
}
