/*
 * Edits one program to be run and can try it out before it is accepted. SetCommandLineProgram
 * fills the controls and GetCommandLineProgram reads them back; list positions are passed on as
 * they are, so the order of the list items is part of the data. A test run stays inside the wait
 * loop of ActionExecuteExecute while the dialog goes on handling events. m_waiting, m_stop and
 * m_closeRequested connect that loop with the stop action and with both ways of closing, so that a
 * close asked for during the wait is carried out after the loop has ended.
 */
#include "app/gui/Tformcommandlineprogram.h"

#include "app/Tcommandexec.h"
#include "app/gui/Tformcommandlineedit.h"
#include "common/TutilityText.h"
#include "common/gui/QtText.h"
#include "platform/dialogs/FileFilter.h"
#include "platform/dialogs/HelpButton.h"
#include "platform/dialogs/Hint.h"

#include <QAction>
#include <QCloseEvent>
#include <QComboBox>
#include <QEventLoop>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>

namespace {
constexpr int kHelpContext = 8;
// Position of the timed wait in the list of ComboBoxWaitType, where it is the second item.
constexpr int kWaitSetTime = 1;
// how often a test run looks whether its wait is over
constexpr int kPollMilliseconds = 50;

// Returns the widget it was given, so a control can be made, named and stored in one expression.
// The names are also what a search among the window's children goes by.
template <class T> T* Named(T* widget, const char* name)
{
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

// the decimal integer of the text, or the default
int IntOr(const QLineEdit& edit, int def)
{
    // toInt fails on an empty text and on a number too large for int. With a default of 1, an
    // empty field gives 1 and "0030" gives 30.
    bool ok = false;
    const int value = edit.text().toInt(&ok);
    return ok ? value : def;
}

// handles the window's events for a while
void HandleEventsFor(int milliseconds)
{
    // This nested loop delivers clicks, key presses and close requests too, so the dialog's state
    // may have changed by the time it returns; callers have to look at it again.
    QEventLoop loop;
    QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
    loop.exec();
}
} // namespace

TFormCommandLineProgram::TFormCommandLineProgram(IDialogs& dialogs, QWidget* owner)
    : QDialog(owner)
    , m_dialogs(dialogs)
{
    setObjectName(QStringLiteral("FormCommandLineProgram"));
    setWindowTitle(QStringLiteral(u"メール受信後実行プログラム編集"));
    m_programDialog.filter = ToQtFileFilter(
        QStringLiteral(u"実行プログラム(*.exe)|*.exe|バッチファイル(*.bat)|*.bat|すべてのファイル(*.*)|*.*"));
    m_argsFileDialog.filter = ToQtFileFilter(QStringLiteral(u"すべてのファイル(*.*)|*.*"));
    CreateControls();
    // Needed for the starting state: the first wait type is already selected when its signal gets
    // connected, so nothing else has hidden the time row yet.
    ComboBoxWaitTypeClick();
}

// Defined here, where Tcommandexec.h is included, because destroying m_runner needs the complete
// TCommandExec type.
TFormCommandLineProgram::~TFormCommandLineProgram() = default;

// Called once, by the constructor, before anything else uses the control pointers. The fields form
// a grid with labels in column 0, inputs in columns 1 and 2 and browse buttons in column 3.
void TFormCommandLineProgram::CreateControls()
{
    auto* layout = new QVBoxLayout(this);
    auto* toolBar = new QToolBar(this);
    toolBar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    m_actionImportFromCommandLine = new QAction(QStringLiteral(u"コマンドラインから(&Z)"), this);
    m_actionImportFromCommandLine->setObjectName(QStringLiteral("ActionImportFromCommandLine"));
    THint::Apply(*m_actionImportFromCommandLine, QStringLiteral(u"コマンドラインからプログラムと引数を取得します。"));
    connect(m_actionImportFromCommandLine, &QAction::triggered, this, [this] { ActionImportFromCommandLineExecute(); });
    toolBar->addAction(m_actionImportFromCommandLine);
    layout->addWidget(toolBar);

    auto* grid = new QGridLayout;
    // Puts the caption in column 0 and ties it to its input. Only the wait time row keeps the
    // returned label, because that label is hidden and shown along with its field.
    const auto addLabel = [&](int row, const QString& caption, QWidget* buddy) {
        auto* label = new QLabel(caption, this);
        label->setBuddy(buddy);
        grid->addWidget(label, row, 0);
        return label;
    };
    m_editProgram = Named(new QLineEdit(this), "EditProgram");
    THint::Apply(*m_editProgram, QStringLiteral(u"プログラムの場所をフルパスで指定してください。"));
    m_editProgram->setPlaceholderText(QStringLiteral(u"プログラムを指定してください"));
    m_editProgram->setMinimumWidth(360);
    addLabel(0, QStringLiteral(u"プログラム"), m_editProgram);
    grid->addWidget(m_editProgram, 0, 1, 1, 2);
    m_btnReferProgram = Named(new QPushButton(QStringLiteral(u"参照"), this), "BtnReferProgram");
    connect(m_btnReferProgram, &QPushButton::clicked, this, [this] { BtnReferProgramClick(); });
    grid->addWidget(m_btnReferProgram, 0, 3);

    m_editArgs = Named(new QLineEdit(this), "EditArgs");
    THint::Apply(
        *m_editArgs,
        QStringLiteral(u"引数があれば指定してください。長いファイル名の一部として半角スペースを使っている場合、"
                       u"引用符を使ってファイル名を囲み、ファイル名の終了位置と引数の開始位置を明示してください。"));
    m_editArgs->setPlaceholderText(QStringLiteral(u"引数があれば、指定してください。"));
    addLabel(1, QStringLiteral(u"引数"), m_editArgs);
    grid->addWidget(m_editArgs, 1, 1, 1, 2);
    // a push button keeps room for its menu's arrow beside the caption
    m_btnRefferArgs = Named(new QPushButton(QStringLiteral(u"参照"), this), "BtnRefferArgs");
    auto* menu = new QMenu(m_btnRefferArgs);
    m_actionRefferArgsFile = menu->addAction(QStringLiteral(u"ファイルの参照"));
    m_actionRefferArgsFile->setObjectName(QStringLiteral("ActionRefferArgsFile"));
    connect(m_actionRefferArgsFile, &QAction::triggered, this, [this] { ActionRefferArgsFileExecute(); });
    m_actionRefferArgsDir = menu->addAction(QStringLiteral(u"フォルダーの参照"));
    m_actionRefferArgsDir->setObjectName(QStringLiteral("ActionRefferArgsDir"));
    connect(m_actionRefferArgsDir, &QAction::triggered, this, [this] { ActionRefferArgsDirExecute(); });
    m_btnRefferArgs->setMenu(menu);
    grid->addWidget(m_btnRefferArgs, 1, 3);

    m_comboBoxCmdShow = Named(new QComboBox(this), "ComboBoxCmdShow");
    // The position chosen here is stored in the program and given to IndexToCmdShow for a test
    // run, so reordering the texts would change what existing programs do.
    m_comboBoxCmdShow->addItems({QStringLiteral(u"ウィンドウをアクティブにして表示する"),
                                 QStringLiteral(u"ウィンドウをアクティブにはせずに表示する"),
                                 QStringLiteral(u"ウィンドウを最小化されたウィンドウとして表示する")});
    addLabel(2, QStringLiteral(u"ウィンドウの状態"), m_comboBoxCmdShow);
    grid->addWidget(m_comboBoxCmdShow, 2, 1, 1, 2, Qt::AlignLeft);

    m_comboBoxWaitType = Named(new QComboBox(this), "ComboBoxWaitType");
    m_comboBoxWaitType->addItems({QStringLiteral(u"プログラムが終了するまで待機する"),
                                  QStringLiteral(u"指定した時間だけ待機する"), QStringLiteral(u"待機しない")});
    // Connected after the list is filled, since the first item added moves the index from -1 to 0
    // and would call the handler at once. The handler uses the wait time label and fields, which
    // are created further down.
    connect(m_comboBoxWaitType, &QComboBox::currentIndexChanged, this, [this] { ComboBoxWaitTypeClick(); });
    addLabel(3, QStringLiteral(u"待機方法"), m_comboBoxWaitType);
    grid->addWidget(m_comboBoxWaitType, 3, 1, 1, 2, Qt::AlignLeft);

    m_editWaitTimeNumber = Named(new QLineEdit(this), "EditWaitTimeNumber");
    m_editWaitTimeNumber->setAlignment(Qt::AlignRight);
    m_editWaitTimeNumber->setMaxLength(4);
    m_editWaitTimeNumber->setFixedWidth(60);
    // Lets digits through and nothing else, so no sign can be typed, and with the length limit
    // 9999 is the largest entry. An empty field also passes, which is why the readers of this
    // field supply a default.
    m_editWaitTimeNumber->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), m_editWaitTimeNumber));
    // Keeps an input method from composing text in a field that takes plain digits.
    m_editWaitTimeNumber->setAttribute(Qt::WA_InputMethodEnabled, false);
    m_labelWaitTime = addLabel(4, QStringLiteral(u"待機時間"), m_editWaitTimeNumber);
    grid->addWidget(m_editWaitTimeNumber, 4, 1);
    m_comboBoxWaitTimeType = Named(new QComboBox(this), "ComboBoxWaitTimeType");
    // Position 0 is seconds and 1 is minutes; like the other lists, this one is stored by
    // position.
    m_comboBoxWaitTimeType->addItems({QStringLiteral(u"秒"), QStringLiteral(u"分")});
    grid->addWidget(m_comboBoxWaitTimeType, 4, 2, Qt::AlignLeft);
    grid->setColumnStretch(2, 1);
    layout->addLayout(grid);

    m_actionExecute = new QAction(QStringLiteral(u"実行"), this);
    m_actionExecute->setObjectName(QStringLiteral("ActionExecute"));
    connect(m_actionExecute, &QAction::triggered, this, [this] { ActionExecuteExecute(); });
    m_actionCancel = new QAction(QStringLiteral(u"実行中止"), this);
    m_actionCancel->setObjectName(QStringLiteral("ActionCancel"));
    connect(m_actionCancel, &QAction::triggered, this, [this] { ActionCancelExecute(); });

    auto* buttons = new QHBoxLayout;
    QPushButton* help = NewHelpButton(*this, *this, "BtnHelp", [this] { m_dialogs.ShowHelp(this, kHelpContext); });
    buttons->addWidget(help);
    buttons->addStretch();
    m_btnExecute = Named(new QPushButton(this), "BtnExecute");
    // The button has one permanent connection and decides at the moment of the click which action
    // to trigger, so switching between run and stop does not need any reconnecting.
    connect(m_btnExecute, &QPushButton::clicked, this, [this] {
        (m_btnExecute->property("boundToCancel").toBool() ? m_actionCancel : m_actionExecute)->trigger();
    });
    BindExecuteButton(m_actionExecute);
    buttons->addWidget(m_btnExecute);
    m_btnOk = Named(new QPushButton(QStringLiteral("OK"), this), "BtnOk");
    m_btnOk->setDefault(true);
    connect(m_btnOk, &QPushButton::clicked, this, [this] { BtnOkClick(); });
    buttons->addWidget(m_btnOk);
    m_btnCancel = Named(new QPushButton(QStringLiteral(u"キャンセル"), this), "BtnCancel");
    // reject is virtual, so this call arrives in the override below, which can hold back the
    // close.
    connect(m_btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    buttons->addWidget(m_btnCancel);
    layout->addLayout(buttons);

    m_statusBar = Named(new QStatusBar(this), "StatusBar1");
    m_statusBar->setSizeGripEnabled(false);
    layout->addWidget(m_statusBar);
}

void TFormCommandLineProgram::BindExecuteButton(QAction* action)
{
    // Caption and property are set together, so what the button says is also what it does. Any
    // action other than m_actionCancel makes it a run button.
    m_btnExecute->setText(action->text());
    m_btnExecute->setProperty("boundToCancel", action == m_actionCancel);
}

void TFormCommandLineProgram::SetCommandLineProgram(const TCommandLineProgram& program)
{
    m_editProgram->setText(ToQString(program.GetProgram()));
    m_editArgs->setText(ToQString(program.GetArgs()));
    m_comboBoxCmdShow->setCurrentIndex(program.GetCmdShowIndex());
    m_comboBoxWaitType->setCurrentIndex(program.GetWaitType());
    m_comboBoxWaitTimeType->setCurrentIndex(program.GetWaitTimeType());
    m_editWaitTimeNumber->setText(QString::number(program.GetWaitTimeNumber()));
    // setCurrentIndex sends no signal when the index stays the same, so the time row is brought up
    // to date here in either case.
    ComboBoxWaitTypeClick();
}

// A wait time that cannot be read becomes 1. The number and its unit are handed over for every
// wait type, even when their row is hidden.
TCommandLineProgram TFormCommandLineProgram::GetCommandLineProgram() const
{
    return TCommandLineProgram(ToU16(m_editProgram->text()), ToU16(m_editArgs->text()),
                               m_comboBoxCmdShow->currentIndex(), m_comboBoxWaitType->currentIndex(),
                               IntOr(*m_editWaitTimeNumber, 1), m_comboBoxWaitTimeType->currentIndex());
}

void TFormCommandLineProgram::ComboBoxWaitTypeClick()
{
    // Hides the whole time row unless the timed wait is chosen. Hidden fields keep their contents,
    // so switching away and back brings the number up again.
    const bool setTime = m_comboBoxWaitType->currentIndex() == kWaitSetTime;
    m_labelWaitTime->setVisible(setTime);
    m_editWaitTimeNumber->setVisible(setTime);
    m_comboBoxWaitTimeType->setVisible(setTime);
}

void TFormCommandLineProgram::BtnReferProgramClick()
{
    if (const std::optional<QString> file = m_dialogs.OpenFile(this, m_programDialog))
        m_editProgram->setText(*file);
}

void TFormCommandLineProgram::ActionRefferArgsFileExecute()
{
    // Replaces all the arguments entered so far. The quotes keep a path with spaces together as
    // one argument. A cancelled dialog changes nothing.
    if (const std::optional<QString> file = m_dialogs.OpenFile(this, m_argsFileDialog))
        m_editArgs->setText(QLatin1Char('"') + *file + QLatin1Char('"'));
}

void TFormCommandLineProgram::ActionRefferArgsDirExecute()
{
    if (const std::optional<QString> folder
        = m_dialogs.SelectFolder(this, QStringLiteral(u"フォルダーの参照"), QString()))
        m_editArgs->setText(QLatin1Char('"') + *folder + QLatin1Char('"'));
}

// Both fields are replaced together or not at all: a cancelled dialog and a line without a program
// leave them alone. The items upload, --csv and /tmp/order.csv put upload in the program field and
// "--csv" "/tmp/order.csv", each in its quotes, in the arguments.
void TFormCommandLineProgram::ActionImportFromCommandLineExecute()
{
    TFormCommandLineEdit edit(m_dialogs, this);
    if (edit.exec() != QDialog::Accepted)
        return;
    const std::u16string program = edit.GetProgram();
    if (program.empty())
        return;
    m_editProgram->setText(ToQString(program));
    m_editArgs->setText(ToQString(TUtility::Join(edit.GetArguments(), u" ")));
}

void TFormCommandLineProgram::SetEditing(bool enabled)
{
    // The execute button is not in this list, because during a test run it is the stop button and
    // has to stay clickable.
    for (QWidget* control : std::initializer_list<QWidget*>{
             m_editProgram, m_btnReferProgram, m_editArgs, m_btnRefferArgs, m_comboBoxCmdShow, m_comboBoxWaitType,
             m_comboBoxWaitTimeType, m_editWaitTimeNumber, m_btnOk, m_btnCancel})
        control->setEnabled(enabled);
}

// Runs the program from what the fields hold now, without OK having been pressed, and returns when
// the program has finished, the wait was stopped or the start failed.
void TFormCommandLineProgram::ActionExecuteExecute()
{
    // The runner of an earlier test is let go before the new one is made, and a stop left over
    // from that test is cleared, as it would end the new wait before it began.
    m_runner.reset();
    m_stop = false;
    // The fallback is 0 here, unlike the 1 in GetCommandLineProgram, so an empty field adds no
    // time of its own.
    const int waitSeconds = WaitTimeToSeconds(m_comboBoxWaitType->currentIndex(), IntOr(*m_editWaitTimeNumber, 0),
                                              m_comboBoxWaitTimeType->currentIndex());
    m_runner = std::make_unique<TCommandExec>(ToU16(m_editProgram->text()), ToU16(m_editArgs->text()),
                                              IndexToCmdShow(m_comboBoxCmdShow->currentIndex()), waitSeconds);
    // Failure is handled before the controls are locked, so there is nothing to unlock on this way
    // out.
    if (!m_runner->Execute()) {
        m_runner.reset();
        m_dialogs.MessageDlg(this, QStringLiteral(u"プログラムの実行に失敗しました。\n") + m_editProgram->text(),
                             TMsgDlgType::mtWarning, mbOK);
        return;
    }
    SetEditing(false);
    BindExecuteButton(m_actionCancel);
    // From here until it is cleared after the loop, reject and closeEvent just note the request.
    m_waiting = true;
    // All three conditions are checked again after each 50 ms slice, because the events handled in
    // it may have set m_stop. A click on the stop button therefore takes effect when the current
    // slice ends.
    while (!m_stop && m_runner && !m_runner->IsFinished()) {
        m_statusBar->showMessage(QStringLiteral(u"プログラムを実行中..."));
        HandleEventsFor(kPollMilliseconds);
    }
    m_waiting = false;
    // Used as the common way out: after a normal finish it unlocks the fields and turns the button
    // back to run, and after a stop it sets the same values once more.
    ActionCancelExecute();
    m_statusBar->showMessage(QStringLiteral(u"プログラムを実行しました。"));
    // a close asked for during the wait
    if (m_closeRequested) {
        // Cleared first, so that a dialog opened again does not close itself after its next test
        // run. m_waiting is already false here.
        m_closeRequested = false;
        QDialog::reject();
    }
}

// Ends the wait and nothing more: m_runner is not touched and stays until the next test run or
// until the dialog is closed.
void TFormCommandLineProgram::ActionCancelExecute()
{
    m_stop = true;
    BindExecuteButton(m_actionExecute);
    SetEditing(true);
}

void TFormCommandLineProgram::BtnOkClick()
{
    // A text of spaces alone counts as missing.
    if (m_editProgram->text().trimmed().isEmpty()) {
        m_dialogs.MessageDlg(this, QStringLiteral(u"プログラムが設定されていません。"), TMsgDlgType::mtWarning, mbOK);
        m_editProgram->setFocus();
        return;
    }
    // The fallback of 0 makes an empty field fail here, as "0" does, while "1" passes. The other
    // wait types skip the test, since their time field is hidden and the user could not correct
    // it.
    if (m_comboBoxWaitType->currentIndex() == kWaitSetTime && IntOr(*m_editWaitTimeNumber, 0) < 1) {
        m_dialogs.MessageDlg(
            this, QStringLiteral(u"待機時間に間違いがあります。\n待機時間には1以上の整数を入力してください。"),
            TMsgDlgType::mtWarning, mbOK);
        m_editWaitTimeNumber->setFocus();
        return;
    }
    accept();
}

// Reached by the cancel button and the Escape key. Closing at once during a wait would let the
// caller go on, and perhaps destroy the dialog, while ActionExecuteExecute is still looping over
// its members.
void TFormCommandLineProgram::reject()
{
    if (m_waiting) {
        m_closeRequested = true;
        return;
    }
    m_runner.reset();
    QDialog::reject();
}

bool TFormCommandLineProgram::event(QEvent* event)
{
    // An event that THint has shown in this dialog's own status bar counts as handled and goes no
    // further; everything else takes the usual path.
    return THint::ShowStatusTip(*event, m_statusBar) || QDialog::event(event);
}

// Reached when the window itself is closed, with the same delay during a wait as in reject.
void TFormCommandLineProgram::closeEvent(QCloseEvent* event)
{
    if (m_waiting) {
        m_closeRequested = true;
        // Without this the event would stay accepted and Qt would hide the window in the middle of
        // the wait.
        event->ignore();
        return;
    }
    m_runner.reset();
    QDialog::closeEvent(event);
}
