/*
 * Drives one receive run on a worker thread and brings its output to the window on the GUI thread.
 * Log lines are collected under a mutex and fetched in batches, while captions, progress, warnings
 * and questions go through HandOver, which blocks the worker until the GUI thread has carried them
 * out. The GUI thread must therefore keep its event loop turning while it waits for the worker; a
 * plain join could leave both threads waiting for each other. Start launches Execute, whose last
 * act is to post Finish, and Finish joins the thread, ends the waits and swaps the Cancel panel
 * for the Close panel.
 */
#include "receive/gui/Tformemlreceive.h"

#include "base/Exception.h"
#include "common/gui/QtText.h"
#include "platform/dialogs/IDialogs.h"
#include "receive/IReceiveRunEvents.h"
#include "receive/gui/MemoText.h"
#include "receive/Tmailreveiveconfig.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QEventLoop>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace {
// Log lines cross to the GUI thread in batches; a worker that runs this far ahead waits for the GUI.
constexpr std::size_t kPendingLogLimit = 2000;
} // namespace

// The run's outputs, from the worker to the window on the GUI thread.
class TFormEmlReceive::TEvents : public IReceiveRunEvents
{
public:
    explicit TEvents(TFormEmlReceive& form)
        : m_form(form)
    {
    }
    // The only event that normally does not wait for the GUI thread, since log lines can come in
    // great numbers.
    void AddLog(const std::u16string& text, bool detail) override { m_form.QueueLog(text, detail); }
    void SetStatusCaption(const std::u16string& caption) override
    {
        // Capturing by reference works here and in the events below because the worker stays in
        // this call until the step is done.
        m_form.HandOver([&] { m_form.m_labelProgressStatus->setText(ToQString(caption)); });
    }
    void StepAccountProgress() override
    {
        m_form.HandOver([&] { m_form.m_progressBarPop3->setValue(m_form.m_progressBarPop3->value() + 1); });
    }
    void SetMailProgressMaximum(int maximum) override
    {
        m_form.HandOver([&] { m_form.m_progressBarStatus->setMaximum(maximum); });
    }
    void SetMailProgressPosition(int position) override
    {
        m_form.HandOver([&] { m_form.m_progressBarStatus->setValue(position); });
    }
    void ShowWarning(const std::u16string& text) override
    {
        m_form.HandOver([&] { m_form.ShowWarning(text); });
    }
    bool Confirm(const std::u16string& question) override
    {
        // HandOver catches what the message box throws, and the answer then stays No.
        bool yes = false;
        m_form.HandOver([&] {
            yes = m_form.m_dialogs.MessageDlg(&m_form, ToQString(question), TMsgDlgType::mtConfirmation, mbYes | mbNo)
                == TModalResult::mrYes;
        });
        return yes;
    }
    void MailSaved(const std::u16string& path, const std::u16string& uidl) override
    {
        // The handler runs on the GUI thread, and the worker goes on only after it returns.
        m_form.HandOver([&] {
            if (m_form.m_onMailSaved)
                m_form.m_onMailSaved(path, uidl);
        });
    }

private:
    TFormEmlReceive& m_form;
};

TFormEmlReceive::TFormEmlReceive(IDialogs& dialogs, QWidget* owner, bool silent, bool noAutoStart,
                                 TMailReveiveConfig& settings, TPop3ClientOptions clientOptions)
    : QDialog(owner)
    , m_dialogs(dialogs)
    , m_silent(silent)
    , m_events(std::make_unique<TEvents>(*this))
{
    TReceiveRun::TOptions options;
    options.Silent = silent;
    options.Client = std::move(clientOptions);
    // The run works with the events object, which is declared before it in the class and so is
    // destroyed after it.
    m_run = std::make_unique<TReceiveRun>(settings, *m_events, std::move(options));
    // The default, until SetWarningHandler replaces it; an empty handler drops the warnings.
    m_warningHandler = [this](const std::u16string& text) { ShowWarningBox(text); };

    setObjectName(QStringLiteral("FormEmlReceive"));
    setWindowTitle(QStringLiteral(u"メール受信"));
    CreateControls();
    resize(426, 190);
    if (owner != nullptr)
        move(owner->geometry().center() - rect().center());
    // The timer fires from the event loop, so handlers and a condition set right after
    // construction are in place before the run starts. With noAutoStart the caller has to call
    // Start.
    if (!noAutoStart)
        QTimer::singleShot(0, this, [this] {
            // the window is drawn before the run starts
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
            Start();
        });
}

TFormEmlReceive::~TFormEmlReceive()
{
    // The worker may be blocked in HandOver, so it is waited for with an event loop that serves it
    // and not with a bare join.
    if (m_running) {
        m_run->Terminate();
        WaitForWorker();
    }
    // Destroying a std::thread that is still joinable would end the program.
    if (m_worker.joinable())
        m_worker.join();
}

void TFormEmlReceive::CreateControls()
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    m_panelTop = new QWidget(this);
    m_panelTop->setObjectName(QStringLiteral("PanelTop"));
    m_panelTop->setFixedHeight(51);
    auto* top = new QHBoxLayout(m_panelTop);
    auto* bars = new QVBoxLayout;
    bars->setSpacing(2);
    m_labelProgressStatus = new QLabel(ToQString(TReceiveRun::kCaptionConnecting), m_panelTop);
    m_labelProgressStatus->setObjectName(QStringLiteral("LabelProgressStatus"));
    m_progressBarStatus = new QProgressBar(m_panelTop);
    m_progressBarStatus->setObjectName(QStringLiteral("ProgressBarStatus"));
    m_progressBarStatus->setTextVisible(false);
    m_progressBarStatus->setMaximumHeight(10);
    m_progressBarStatus->setValue(0);
    m_progressBarPop3 = new QProgressBar(m_panelTop);
    m_progressBarPop3->setObjectName(QStringLiteral("ProgressBarPop3"));
    m_progressBarPop3->setTextVisible(false);
    m_progressBarPop3->setMaximumHeight(10);
    // one account per run
    m_progressBarPop3->setMaximum(1);
    m_progressBarPop3->setValue(0);
    bars->addWidget(m_labelProgressStatus);
    bars->addWidget(m_progressBarStatus);
    bars->addWidget(m_progressBarPop3);
    top->addLayout(bars, 1);
    auto* cancel = new QPushButton(QStringLiteral(u"キャンセル"), m_panelTop);
    cancel->setObjectName(QStringLiteral("BitBtn1"));
    connect(cancel, &QPushButton::clicked, this, [this] { ActionMailCancelExecute(); });
    top->addWidget(cancel);
    layout->addWidget(m_panelTop);

    m_pageControl = new QTabWidget(this);
    m_pageControl->setObjectName(QStringLiteral("PageControl1"));
    m_memoStatus = new QPlainTextEdit(m_pageControl);
    m_memoStatus->setObjectName(QStringLiteral("MemoStatus"));
    m_memoStatus->setReadOnly(true);
    m_memoMailReceiveLog = new QPlainTextEdit(m_pageControl);
    m_memoMailReceiveLog->setObjectName(QStringLiteral("MemoMailReceiveLog"));
    m_memoMailReceiveLog->setReadOnly(true);
    m_memoMailReceiveLog->setLineWrapMode(QPlainTextEdit::NoWrap);
    m_pageControl->addTab(m_memoStatus, QStringLiteral(u"処理状況(&1)"));
    m_pageControl->addTab(m_memoMailReceiveLog, QStringLiteral(u"受信ログ(&2)"));
    m_pageControl->setCurrentIndex(0);
    layout->addWidget(m_pageControl, 1);

    m_panelButton = new QWidget(this);
    m_panelButton->setObjectName(QStringLiteral("PanelButton"));
    m_panelButton->setFixedHeight(41);
    auto* buttons = new QHBoxLayout(m_panelButton);
    buttons->addStretch();
    auto* close = new QPushButton(QStringLiteral(u"閉じる(&C)"), m_panelButton);
    close->setObjectName(QStringLiteral("BtnClose"));
    connect(close, &QPushButton::clicked, this, [this] { this->close(); });
    buttons->addWidget(close);
    // Shown by Finish in place of the top panel, so Cancel and Close are not offered together.
    m_panelButton->hide();
    layout->addWidget(m_panelButton);
}

void TFormEmlReceive::SetReceiveCondition(std::shared_ptr<const IConditionToReceiveEmailList> condition)
{
    m_run->SetReceiveCondition(std::move(condition));
}

void TFormEmlReceive::Start()
{
    // A window serves one run: once the result has left rrNotStarted, a further Start does
    // nothing.
    if (m_running || m_run->GetReceiveResult() != TReceiveRun::rrNotStarted)
        return;
    // Set before the thread exists, so a close or cancel from here on treats the run as live.
    m_running = true;
    m_worker = std::thread([this] { Execute(); });
}

void TFormEmlReceive::Execute()
{
    // An exception leaving the thread's function would end the program.
    try {
        m_run->Execute();
    } catch (const std::exception& e) {
        const std::u16string message = MessageOf(e);
        HandOver([&] { ShowWarning(message); });
    }
    // Queued, because Finish joins this thread and a blocking call would wait for itself. Log
    // batches and steps posted earlier are served first, so the logs are complete when Finish
    // runs.
    QMetaObject::invokeMethod(
        this, [this] { Finish(); }, Qt::QueuedConnection);
}

void TFormEmlReceive::HandOver(const std::function<void()>& step)
{
    // For the worker only: on the GUI thread this blocking call would deadlock. The step may be
    // passed by reference because the caller waits for it.
    QMetaObject::invokeMethod(
        this,
        [this, &step] {
            // A step can open a message box with an event loop of its own, in which Cancel can be
            // clicked. The count tells ActionMailCancelExecute that the worker is waiting for this
            // very step.
            ++m_handOverDepth;
            try {
                step();
            } catch (const std::exception& e) {
                // what fails on the GUI thread stops the run and is shown as a warning
                m_run->Terminate();
                ShowWarning(MessageOf(e));
            }
            --m_handOverDepth;
        },
        Qt::BlockingQueuedConnection);
}

void TFormEmlReceive::QueueLog(std::u16string text, bool detail)
{
    std::size_t pending = 0;
    {
        std::lock_guard lock(m_logMutex);
        m_pendingLog.push_back({std::move(text), detail});
        // Read under the lock, so one line per batch sees 1. Three quick lines see 1, 2 and 3 and
        // post a single DrainLog; the line that brings the count to 2000 waits until the batch is
        // drained.
        pending = m_pendingLog.size();
    }
    // the first line of a batch sends for the GUI thread; the lines that follow before it comes join it
    if (pending == 1)
        QMetaObject::invokeMethod(
            this, [this] { DrainLog(); }, Qt::QueuedConnection);
    else if (pending >= kPendingLogLimit)
        HandOver([this] { DrainLog(); });
}

void TFormEmlReceive::DrainLog()
{
    std::vector<TLogLine> lines;
    {
        // The swap keeps the lock short: the worker can queue new lines while the memos are being
        // filled.
        std::lock_guard lock(m_logMutex);
        lines.swap(m_pendingLog);
    }
    // This also runs from a plain queued call, where HandOver's catch is not around it.
    try {
        AddLogLines(lines);
    } catch (const std::exception& e) {
        m_run->Terminate();
        ShowWarning(MessageOf(e));
    }
}

void TFormEmlReceive::AddLog(const std::u16string& text, bool detail)
{
    AddLogLines({{text, detail}});
}

void TFormEmlReceive::AddLogLines(const std::vector<TLogLine>& lines)
{
    // A drain posted for a batch finds nothing when another drain has already taken its lines.
    if (lines.empty())
        return;
    QStringList all;
    QStringList status;
    // For a status line A, a detail line B and a status line C, the receive log gets A, B, C and
    // the summary A, C. Each memo is appended to once per batch, while the handler is called for
    // each line.
    for (const TLogLine& line : lines) {
        if (m_onLog)
            m_onLog(line.Text, line.Detail);
        all.push_back(ToQString(line.Text));
        if (!line.Detail)
            status.push_back(all.back());
    }
    AppendToMemo(*m_memoMailReceiveLog, all.join(QLatin1Char('\n')));
    if (!status.isEmpty())
        AppendToMemo(*m_memoStatus, status.join(QLatin1Char('\n')));
}

void TFormEmlReceive::ShowWarning(const std::u16string& text)
{
    if (m_warningHandler)
        m_warningHandler(text);
}

void TFormEmlReceive::ShowWarningBox(const std::u16string& text)
{
    if (m_silent)
        return;
    m_dialogs.MessageDlg(this, ToQString(text), TMsgDlgType::mtWarning, mbOK);
}

void TFormEmlReceive::ActionMailCancelExecute()
{
    // The question below runs an event loop, so a second cancel or close can arrive while it is
    // open.
    if (!m_running || m_cancelling)
        return;
    m_cancelling = true;
    m_run->Hold();
    const bool stop
        = m_dialogs.MessageDlg(this, ToQString(TReceiveRun::kCancelQuestion), TMsgDlgType::mtConfirmation, mbYes | mbNo)
        == TModalResult::mrYes;
    // Called for either answer, since the run was put on hold above: No lets it go on, Yes stops
    // it.
    m_run->Release(stop);
    // asked while a question of the run is open, the run stops once that question is answered
    if (stop && m_handOverDepth == 0)
        WaitForWorker();
    m_cancelling = false;
}

void TFormEmlReceive::WaitForWorker()
{
    // Finish may have run while the question was open; a loop started now would have nobody to end
    // it.
    if (!m_running)
        return;
    QEventLoop loop;
    // Registered before the loop starts, because Finish quits the loops it finds in this list.
    m_waitLoops.push_back(&loop);
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    m_waitLoops.erase(std::find(m_waitLoops.begin(), m_waitLoops.end(), &loop));
}

void TFormEmlReceive::Finish()
{
    // The worker posts Finish as its last act, so this join waits only for the thread to wind
    // down.
    if (m_worker.joinable())
        m_worker.join();
    m_running = false;
    for (QEventLoop* loop : m_waitLoops)
        loop->quit();
    m_panelTop->hide();
    m_panelButton->show();
    if (m_run->GetReceiveResult() == TReceiveRun::rrFinished || m_silent) {
        hide();
        accept();
    }
}

void TFormEmlReceive::closeEvent(QCloseEvent* event)
{
    // a running worker uses the window: closing asks whether to stop it first
    if (m_running) {
        // The window stays open even after a Yes. Once the run has ended, a new close request goes
        // through.
        event->ignore();
        ActionMailCancelExecute();
        return;
    }
    QDialog::closeEvent(event);
}

void TFormEmlReceive::reject()
{
    // Escape arrives here and not in closeEvent, so the same question is asked.
    if (m_running) {
        ActionMailCancelExecute();
        return;
    }
    QDialog::reject();
}
