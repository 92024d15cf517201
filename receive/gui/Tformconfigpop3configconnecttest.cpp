/*
 * Queues one connection attempt from the constructor, turns the client's log callbacks into two
 * line lists, and lets the user switch the memo between them or save the list on show. RunTest
 * builds the client from the stored account, so the account must be set before the event loop
 * reaches that queued call. Status and result lines pass through AddLine into both lists, while
 * protocol lines go only to the detailed one. The check box and the save action stay disabled
 * until both lists are complete. The close button, the close event and the destructor go through
 * Disconnect, which ends a session that is still open.
 */
#include "receive/gui/Tformconfigpop3configconnecttest.h"

#include "base/Exception.h"
#include "common/TutilityConversion.h"
#include "common/TutilityFileBytes.h"
#include "base/Utf.h"
#include "common/gui/Tcursorhourglass.h"
#include "platform/dialogs/Hint.h"
#include "common/gui/QtText.h"
#include "platform/dialogs/IDialogs.h"
#include "receive/gui/MemoText.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace {
} // namespace

TFormConfigPop3ConfigConnectTest::TFormConfigPop3ConfigConnectTest(IDialogs& dialogs, QWidget* owner,
                                                                   TPop3ClientOptions options)
    : QDialog(owner)
    , m_dialogs(dialogs)
    , m_options(std::move(options))
{
    setObjectName(QStringLiteral("FormConfigPop3ConfigConnectTest"));
    setWindowTitle(QStringLiteral(u"接続テスト"));
    CreateControls();
    resize(426, 286);
    // The zero timer fires only from the event loop, which leaves the caller time to call
    // SetPop3Config. With the dialog as context, the call is dropped if the dialog is destroyed
    // first.
    QTimer::singleShot(0, this, [this] { RunTest(); });
}

TFormConfigPop3ConfigConnectTest::~TFormConfigPop3ConfigConnectTest()
{
    // Covers a dialog that goes away without its close button or a close event.
    Disconnect();
}

void TFormConfigPop3ConfigConnectTest::CreateControls()
{
    m_actionSaveToFile = new QAction(QStringLiteral(u"名前をつけて保存(&S)"), this);
    m_actionSaveToFile->setObjectName(QStringLiteral("ActionSaveToFile"));
    THint::Apply(*m_actionSaveToFile, QStringLiteral(u"ファイルに保存します"));
    m_actionSaveToFile->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
    m_actionSaveToFile->setEnabled(false);
    connect(m_actionSaveToFile, &QAction::triggered, this, [this] { ActionSaveToFileExecute(); });
    // Adding the action to the dialog as well lets Ctrl+S work while the popup menu is closed.
    addAction(m_actionSaveToFile);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_memo = new QPlainTextEdit(this);
    m_memo->setObjectName(QStringLiteral("Memo1"));
    m_memo->setReadOnly(true);
    m_memo->setContextMenuPolicy(Qt::CustomContextMenu);
    auto* popup = new QMenu(this);
    popup->setObjectName(QStringLiteral("PopupMenuMemo"));
    popup->addAction(m_actionSaveToFile);
    connect(m_memo, &QWidget::customContextMenuRequested, this,
            [this, popup](const QPoint& at) { popup->popup(m_memo->mapToGlobal(at)); });
    layout->addWidget(m_memo, 1);

    auto* panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("Panel1"));
    panel->setFixedHeight(54);
    auto* row = new QHBoxLayout(panel);
    m_checkBoxDetailLog = new QCheckBox(QStringLiteral(u"詳細なログを表示する"), panel);
    m_checkBoxDetailLog->setObjectName(QStringLiteral("CheckBoxDetailLog"));
    m_checkBoxDetailLog->setEnabled(false);
    connect(m_checkBoxDetailLog, &QCheckBox::clicked, this, [this] { CheckBoxDetailLogClick(); });
    row->addWidget(m_checkBoxDetailLog);
    row->addStretch();
    m_btnClose = new QPushButton(QStringLiteral(u"閉じる(&C)"), panel);
    m_btnClose->setObjectName(QStringLiteral("BtnClose"));
    connect(m_btnClose, &QPushButton::clicked, this, [this] { BtnCloseClick(); });
    row->addWidget(m_btnClose);
    layout->addWidget(panel);
}

void TFormConfigPop3ConfigConnectTest::AddLine(const QString& text)
{
    // The check box is not consulted here. It is disabled and unchecked while the test runs, so
    // the memo then shows exactly the summary list.
    AppendToMemo(*m_memo, text);
    m_summaryLog.push_back(text);
    m_detailLog.push_back(text);
}

void TFormConfigPop3ConfigConnectTest::RunTest()
{
    if (m_testStarted)
        return;
    // Set before events are processed: a queued RunTest can be delivered there and would start a
    // second test.
    m_testStarted = true;
    // the window is drawn before the test holds the GUI thread
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);

    // The client calls this during Connect, Stat and Disconnect. Received lines are marked, so
    // "+OK" is stored as ">+OK"; sent lines are stored as they come.
    m_client = m_account.CreatePop3(m_options, [this](TPop3LogKind kind, const std::u16string& text) {
        switch (kind) {
        case TPop3LogKind::Status:
            AddLine(ToQString(text));
            break;
        case TPop3LogKind::Received:
            m_detailLog.push_back(QStringLiteral(">") + ToQString(text));
            break;
        case TPop3LogKind::Sent:
            m_detailLog.push_back(ToQString(text));
            break;
        }
    });
    {
        // The block ends the wait cursor before the controls are enabled, after success and
        // failure alike.
        const std::shared_ptr<ICursorHourGlass> hourGlass = TUtility::CreateCursorHourGlass();
        try {
            // Each result line is written right after its step, so the log shows how far the test
            // got when an exception ends it.
            m_client->Connect();
            AddLine(QStringLiteral(u"接続に成功しました。"));
            const int count = m_client->Stat();
            AddLine(QString::number(count) + QStringLiteral(u"通のメールがあります。"));
            if (m_client->IsConnected())
                m_client->Disconnect();
        } catch (const std::exception& e) {
            AddLine(QStringLiteral(u"エラー：") + ExceptionText(e));
            AddLine(QStringLiteral(u"接続に失敗しました。"));
        }
    }
    // A later Disconnect on closing must not add lines to the finished logs.
    m_client->SetLogHandler({});
    m_testDone = true;
    m_checkBoxDetailLog->setEnabled(true);
    m_actionSaveToFile->setEnabled(true);
}

void TFormConfigPop3ConfigConnectTest::CheckBoxDetailLogClick()
{
    // The whole text is rebuilt from the chosen list, so switching back and forth loses nothing.
    m_memo->setPlainText((m_checkBoxDetailLog->isChecked() ? m_detailLog : m_summaryLog).join(QLatin1Char('\n')));
}

void TFormConfigPop3ConfigConnectTest::ActionSaveToFileExecute()
{
    const std::optional<TTextFileChoice> choice = m_dialogs.SaveTextFile(
        this,
        {QString(), QStringLiteral(u"テキスト文書(*.txt);;すべてのファイル(*)"), QString(), QStringLiteral("txt")},
        {QStringLiteral("ANSI"), QStringLiteral("UTF-8")}, 0);
    // No choice means nothing is written.
    if (!choice)
        return;
    try {
        const std::shared_ptr<ICursorHourGlass> hourGlass = TUtility::CreateCursorHourGlass();
        // Every line gets a line end, the last one too: "a" and "b" become "a\nb\n", while the
        // memo shows "a\nb".
        std::u16string text;
        for (const QString& line : (m_checkBoxDetailLog->isChecked() ? m_detailLog : m_summaryLog))
            text += line.toStdU16String() + u"\n";
        const std::u16string path = choice->path.toStdU16String();
        // The number is the position in the list given to the dialog: 1 is UTF-8, written with a
        // byte order mark in front, and 0 is ANSI.
        if (choice->encoding == 1)
            TUtility::SaveToFile(path, "\xEF\xBB\xBF" + Utf16ToUtf8(text));
        else
            TUtility::SaveToFile(path, text, cpAnsi);
    } catch (const std::exception& e) {
        m_dialogs.MessageDlg(this, ExceptionText(e), TMsgDlgType::mtWarning, mbOK);
    }
}

void TFormConfigPop3ConfigConnectTest::Disconnect()
{
    // The client exists only once RunTest has made it, so closing before that has nothing to end.
    if (m_client == nullptr || !m_client->IsConnected())
        return;
    try {
        m_client->Disconnect();
    } catch (const std::exception&) {
        // closing goes on whatever the server says to QUIT
    }
}

void TFormConfigPop3ConfigConnectTest::BtnCloseClick()
{
    Disconnect();
    accept();
}

void TFormConfigPop3ConfigConnectTest::closeEvent(QCloseEvent* event)
{
    Disconnect();
    QDialog::closeEvent(event);
}
