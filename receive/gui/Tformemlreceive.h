#pragma once

#include "platform/pop3/Pop3Client.h"
#include "receive/ReceiveRun.h"

#include <QDialog>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class IConditionToReceiveEmailList;
class IDialogs;
class IUidlStore;
class QEventLoop;
class QLabel;
class QPlainTextEdit;
class QProgressBar;
class QTabWidget;
class TMailReveiveConfig;

// "メール受信": one receive run of a project's receive settings on a worker thread of its own, with the
// status summary, the whole receive log (protocol lines included, the password masked), two progress bars
// and a Cancel button. The worker never touches a control: what it shows and asks is handed to the GUI
// thread in the order it comes. The window closes itself when the run has received every account, and
// when it is silent; otherwise it stays open with its logs until the user closes it.
class TFormEmlReceive : public QDialog
{
public:
    using TLogHandler = std::function<void(const std::u16string& text, bool detail)>;
    using TWarningHandler = std::function<void(const std::u16string& text)>;
    using TMailSavedHandler = std::function<void(const std::u16string& path, const std::u16string& uidl)>;

    // The settings and their memory of received mails outlive the window; the run updates the memory.
    TFormEmlReceive(IDialogs& dialogs, QWidget* owner, bool silent, bool noAutoStart, TMailReveiveConfig& settings,
                    TPop3ClientOptions clientOptions = {});
    // A running worker is stopped and waited for.
    ~TFormEmlReceive() override;

    void SetReceiveCondition(std::shared_ptr<const IConditionToReceiveEmailList> condition);
    // where the run keeps the memory of received mails as it goes; called on the worker thread
    void SetUidlStore(IUidlStore* store) { m_run->SetUidlStore(store); }
    void SetOnLog(TLogHandler handler) { m_onLog = std::move(handler); }
    void SetOnMailSaved(TMailSavedHandler handler) { m_onMailSaved = std::move(handler); }
    void SetWarningHandler(TWarningHandler handler) { m_warningHandler = std::move(handler); }
    // -1 not started, 2 running or not finished, 0 finished, 1 cancelled
    int GetReceiveResult() const { return m_run->GetReceiveResult(); }
    bool GetSilent() const { return m_silent; }
    bool IsRunning() const { return m_running; }

    // Starts the worker unless it runs already (the first idle moment does it unless told not to).
    void Start();
    // The line goes to the log handler and the receive log, a status line also to the summary. GUI thread.
    void AddLog(const std::u16string& text, bool detail);
    // The default warning handler: a warning box, nothing when silent.
    void ShowWarningBox(const std::u16string& text);
    // Holds the run at its next check and asks whether to stop it; Yes stops it and waits for it.
    void ActionMailCancelExecute();
    // Waits, serving the worker's hand-overs, until the worker has ended.
    void WaitForWorker();

protected:
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

private:
    class TEvents;
    struct TLogLine
    {
        std::u16string Text;
        bool Detail;
    };

    void CreateControls();
    void Execute();
    void Finish();
    // on the worker: runs the step on the GUI thread and waits for it
    void HandOver(const std::function<void()>& step);
    // on the worker: the line joins the lines on their way to the GUI thread
    void QueueLog(std::u16string text, bool detail);
    void DrainLog();
    void AddLogLines(const std::vector<TLogLine>& lines);
    void ShowWarning(const std::u16string& text);

    IDialogs& m_dialogs;
    const bool m_silent;
    std::unique_ptr<TEvents> m_events;
    std::unique_ptr<TReceiveRun> m_run;
    TLogHandler m_onLog;
    TWarningHandler m_warningHandler;
    TMailSavedHandler m_onMailSaved;

    std::thread m_worker;
    std::atomic<bool> m_running{false};
    bool m_cancelling = false;
    // hand-overs being carried out now: a wait for the worker there would wait for itself
    int m_handOverDepth = 0;
    std::vector<QEventLoop*> m_waitLoops;
    std::mutex m_logMutex;
    std::vector<TLogLine> m_pendingLog;

    QWidget* m_panelTop = nullptr;
    QLabel* m_labelProgressStatus = nullptr;
    QProgressBar* m_progressBarStatus = nullptr;
    QProgressBar* m_progressBarPop3 = nullptr;
    QTabWidget* m_pageControl = nullptr;
    QPlainTextEdit* m_memoStatus = nullptr;
    QPlainTextEdit* m_memoMailReceiveLog = nullptr;
    QWidget* m_panelButton = nullptr;
};
