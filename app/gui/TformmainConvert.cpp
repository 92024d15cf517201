/*
 * Runs a conversion from the main window and carries its progress, log, cancel and end back to the
 * controls. Convert validates the settings, then picks the thread: an Outlook folder is converted
 * on the GUI thread, other mail sources on m_jvThread1. TConversionBody reports through one of two
 * IConversionRunEvents classes, so it works the same on either thread. JvThread1Begin and
 * JvThread1Finish bracket both kinds of run and must stay paired, since the second undoes the
 * locking and the wait cursor of the first. ConfirmCancel and WaitForRunEnd steer by the shared
 * flags m_runActive, m_workerRun and m_stoppable.
 */
#include "app/gui/Tformmain.h"

#include "app/ConversionBody.h"
#include "app/ProjectApproval.h"
#include "app/Tcsvconvertermaker.h"
#include "app/Tproject.h"
#include "app/gui/Tformerrormsg.h"
#include "app/gui/Tframeloaddate.h"
#include "base/Exception.h"
#include "common/gui/QtText.h"
#include "platform/thread/WorkerThread.h"
#include "receive/Tconditionmallmail.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QStatusBar>
#include <QScopedValueRollback>
#include <QTimer>

#include <chrono>
#include <thread>

namespace {
// The outputs of a worker run, each handed to the GUI thread and waited for. The progress is only
// counted here: the window shows the count on its own clock, so a mail costs no trip to the GUI thread.
class TWorkerRunEvents : public IConversionRunEvents
{
public:
    TWorkerRunEvents(TFormMain& form, TWorkerThread& thread, std::atomic<int>& stepped)
        : m_form(form)
        , m_thread(thread)
        , m_stepped(stepped)
    {
    }

    void AddLog(const std::u16string& text) override
    {
        m_thread.Synchronize([&] { m_form.AddConvertLog(ToQString(text)); });
    }
    void SetProgressMaximum(int maximum) override
    {
        m_thread.Synchronize([&] { m_form.SetProgress(maximum); });
    }
    void StepProgress() override { m_stepped.fetch_add(1, std::memory_order_relaxed); }
    void ShowNewestDate(TDateTime date) override
    {
        m_thread.Synchronize([&] { m_form.FrameLoadDate().SetLastReceivedTime(date); });
    }
    void ShowErrorLog() override
    {
        m_thread.Synchronize([&] { m_form.ShowErrorLog(); });
    }
    bool ReceiveMail() override
    {
        bool finished = false;
        m_thread.Synchronize([&] { finished = m_form.ReceiveMail(); });
        return finished;
    }
    bool IsCanceled() override { return m_thread.CheckTerminated(); }
    // Called without Synchronize, so m_stoppable changes on the worker's thread while
    // HoldAtStopTest polls it on the GUI thread.
    void EndOfMails() override { m_form.EndOfMails(); }
    void ShowSummary(const std::u16string& text) override
    {
        m_thread.Synchronize([&] { m_form.SetRunSummary(ToQString(text)); });
    }

private:
    TFormMain& m_form;
    TWorkerThread& m_thread;
    std::atomic<int>& m_stepped;
};

// The outputs of a run on the GUI thread, applied at once; the window keeps handling its events after each
// line and each mail, so that it and its Cancel button stay usable.
class TMainThreadRunEvents : public IConversionRunEvents
{
public:
    TMainThreadRunEvents(TFormMain& form, const bool& cancel)
        : m_form(form)
        , m_cancel(cancel)
    {
    }

    void AddLog(const std::u16string& text) override
    {
        m_form.AddConvertLog(ToQString(text));
        // An event handled here can lead back into Convert while the run is still on the stack;
        // m_runActive turns that call into the cancel question.
        QCoreApplication::processEvents();
    }
    void SetProgressMaximum(int maximum) override { m_form.SetProgress(maximum); }
    void StepProgress() override
    {
        m_form.StepProgress();
        QCoreApplication::processEvents();
    }
    void ShowNewestDate(TDateTime date) override { m_form.FrameLoadDate().SetLastReceivedTime(date); }
    void ShowErrorLog() override { m_form.ShowErrorLog(); }
    bool ReceiveMail() override { return m_form.ReceiveMail(); }
    bool IsCanceled() override { return m_cancel; }
    void EndOfMails() override { m_form.EndOfMails(); }
    void ShowSummary(const std::u16string& text) override { m_form.SetRunSummary(ToQString(text)); }

private:
    TFormMain& m_form;
    // A reference, because ConfirmCancel sets the flag while the run is going and IsCanceled has
    // to see the change.
    const bool& m_cancel;
};

// what the body of a worker run leaves for its end, on the GUI thread
struct TWorkerRunState
{
    // Declared before run, so it is destroyed after it: the run is built on a reference to these
    // events.
    std::unique_ptr<TWorkerRunEvents> events;
    std::unique_ptr<TConversionBody> run;
    // Keeps this value when Execute throws, so a failed run does not count as cancelled.
    TConversionBody::TOutcome outcome = TConversionBody::TOutcome::roFinished;
};
} // namespace

// Returns true once a run was started, even if it then failed: for an Outlook folder the run is
// already over by then, on the worker it has just begun. During a run the same call asks about
// cancelling instead and returns false.
bool TFormMain::Convert()
{
    if (m_runActive) {
        ConfirmCancel();
        return false;
    }
    TProject& project = ProjectFromForm();
    std::unique_ptr<TCSVConverterMaker> maker = CreateConverterMaker(project);
    try {
        maker->Validate();
    } catch (const Exception& e) {
        m_dialogs.MessageDlg(this, ToQString(e.Message()), TMsgDlgType::mtError, mbOK | mbHelp, e.HelpContext());
        return false;
    } catch (const std::exception& e) {
        m_dialogs.MessageDlg(this, ExceptionText(e), TMsgDlgType::mtError, mbOK | mbHelp);
        return false;
    }
    // the programs of a project file from elsewhere run only when the user lets them
    if (TProjectApproval::RunsMoreThanAConversion(project) && !ConfirmProjectApproval())
        return false;
    if (maker->GetMailType() == mlOutlookFolder)
        RunInMainThread(std::move(maker));
    else
        RunOnWorker(std::move(maker));
    return true;
}

std::unique_ptr<TCSVConverterMaker> TFormMain::CreateConverterMaker(const TProject& project) const
{
    auto maker = std::make_unique<TCSVConverterMaker>();
    maker->SetSource(GetMailType(), ToU16(m_comboBoxDirectory->currentText()));
    maker->SetProjectFolder(project.GetFolder());
    maker->SetLoadCondition(*m_frameLoadDate->GetCondition());
    // The list position is passed on as a number: 0 moves to a folder, 1 to the recycle bin, 2
    // deletes. Without the tick SetAfterTask is not called.
    if (m_checkBoxAfterMoveMail->isChecked())
        maker->SetAfterTask(m_comboBoxAfterMoveType->currentIndex(), ToU16(m_editAfterMailDir->text()));
    maker->SetItemChoices(project.ItemChoices);
    maker->SetFieldOptions(project.FieldOptions, project.DeliveryDateTypes);
    return maker;
}

void TFormMain::RunOnWorker(std::unique_ptr<TCSVConverterMaker> maker)
{
    JvThread1Begin();
    m_workerRun = true;
    // Both lambdas hold the state, so it outlives this method, which returns while the worker may
    // still be busy.
    auto state = std::make_shared<TWorkerRunState>();
    state->events = std::make_unique<TWorkerRunEvents>(*this, *m_jvThread1, m_stepped);
    state->run = std::make_unique<TConversionBody>(std::move(maker), *m_project, *state->events);
    m_progressTimer->start();
    m_jvThread1->Execute([state] { state->outcome = state->run->Execute(); },
                         [this, state] {
                             m_progressTimer->stop();
                             m_cancelTaken = state->outcome == TConversionBody::TOutcome::roCancelled;
                             // the converter and the maker go with the run, also after a failure
                             state->run.reset();
                             const std::exception_ptr failure = m_jvThread1->GetFailure();
                             // The window is unlocked before a message box opens, or the box would
                             // show under the wait cursor with the actions disabled.
                             JvThread1Finish();
                             if (failure)
                                 ShowRunFailure(failure);
                             // The exchange comes first in the test, so the pending notice is
                             // cleared even when the run ended on its own and does not leak into
                             // the next one.
                             if (std::exchange(m_cancelNoticePending, false) && m_cancelTaken)
                                 JvThread1CancelExecute();
                         });
}

void TFormMain::RunInMainThread(std::unique_ptr<TCSVConverterMaker> maker)
{
    JvThread1Begin();
    m_workerRun = false;
    // A cancel left from the run before would stop this one at its first check.
    m_outlookCancel = false;
    TMainThreadRunEvents events(*this, m_outlookCancel);
    std::exception_ptr failure;
    try {
        TConversionBody(std::move(maker), *m_project, events).Execute();
    } catch (...) {
        failure = std::current_exception();
    }
    JvThread1Finish();
    if (failure)
        ShowRunFailure(failure);
    if (m_closeAfterRun) {
        m_closeAfterRun = false;
        // Closes from the event loop, after this method and its callers have returned.
        QTimer::singleShot(0, this, &QWidget::close);
    }
}

// Returns true when no run is active any more. It refuses to wait where the run needs this very
// call to return first, as the wait would then never end.
bool TFormMain::WaitForRunEnd()
{
    if (!m_runActive)
        return true;
    // a run on this thread, or one waiting for a hand-over, is further down the stack
    if (!m_workerRun || m_jvThread1->IsHandingOver())
        return false;
    statusBar()->showMessage(QStringLiteral(u"変換処理の終了を待っています…"));
    m_jvThread1->WaitFor();
    return !m_runActive;
}

void TFormMain::ShowRunFailure(const std::exception_ptr& failure)
{
    try {
        std::rethrow_exception(failure);
    } catch (const std::exception& e) {
        m_dialogs.MessageDlg(this, ExceptionText(e), TMsgDlgType::mtError, mbOK);
    } catch (...) {
        m_dialogs.MessageDlg(this, QString(), TMsgDlgType::mtError, mbOK);
    }
}

void TFormMain::JvThread1Begin()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    m_cursorShown = true;
    m_stepped = 0;
    // A range of 0 to 0 makes the bar a busy indicator until the run gives its maximum.
    SetProgress(0);
    m_memoConvertLog->clear();
    SetRunView(true);
    m_runActive = true;
    m_stoppable = true;
    m_runSummary.clear();
    m_cancelTaken = false;
    m_runDisabled.clear();
    for (QAction* action : {m_actionFileNew, m_actionFileOpen, m_menuFileReOpen->menuAction(), m_actionFileSave,
                            m_actionFileSaveAs, m_actionEmlReceive, m_actionSettingPop3, m_actionSettingPop3ClearLog,
                            m_actionSettingCommon, m_actionSettingTimer, m_actionTimer}) {
        // The state before the run is kept, so an action that was already disabled is still
        // disabled afterwards.
        m_runDisabled.emplace_back(action, action->isEnabled());
        action->setEnabled(false);
    }
}

void TFormMain::JvThread1Finish()
{
    // Must precede the summary below, since it may write the count to the same status bar.
    ApplyProgress();
    SetRunView(false);
    for (const auto& [action, enabled] : m_runDisabled)
        action->setEnabled(enabled);
    m_runDisabled.clear();
    m_runActive = false;
    // the last word of the run, not the count of the programs it started
    if (!m_runSummary.isEmpty())
        statusBar()->showMessage(m_runSummary);
    if (m_actionTimer->isChecked())
        m_timer1->start();
    else
        m_timer1->stop();
    // The override cursor may be taken back once for each time it was set; a cancel on the GUI
    // thread has already done it before the run gets here.
    if (m_cursorShown) {
        m_cursorShown = false;
        QApplication::restoreOverrideCursor();
    }
}

void TFormMain::JvThread1CancelExecute()
{
    if (m_cursorShown) {
        m_cursorShown = false;
        QApplication::restoreOverrideCursor();
    }
    Warn(QStringLiteral(u"変換処理をを中止しました。"));
}

void TFormMain::EndOfMails()
{
    m_stoppable = false;
}

void TFormMain::SetRunSummary(const QString& text)
{
    m_runSummary = text;
}

// Gets the worker to a standstill before the question is asked. True means it is held and the
// caller has to release or end it; false means it finished or has passed its last mail.
bool TFormMain::HoldAtStopTest()
{
    m_jvThread1->Hold();
    // the worker finishes the mail it is on; after the last one it never stops again
    while (m_jvThread1->IsRunning() && m_stoppable && !m_jvThread1->IsHeld()) {
        // Events are handled while waiting because the worker may itself be waiting for the GUI
        // thread in Synchronize.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    if (m_jvThread1->IsHeld())
        return true;
    m_jvThread1->Release();
    return false;
}

void TFormMain::ConfirmCancel()
{
    // only a run that still has mails before it can be stopped
    if (!m_runActive || !m_stoppable || m_confirmingCancel)
        return;
    // Events handled during the wait could bring a second click here; the guard stops it and
    // resets the flag on every way out.
    const QScopedValueRollback confirming(m_confirmingCancel, true);
    const QString question = QStringLiteral(u"変換処理を中止しますか？");
    if (!m_workerRun) {
        if (m_dialogs.MessageDlg(this, question, TMsgDlgType::mtConfirmation, mbYes | mbNo) != TModalResult::mrYes)
            return;
        m_outlookCancel = true;
        QCoreApplication::processEvents();
        JvThread1CancelExecute();
        return;
    }
    // A worker in a hand-over is already waiting and cannot reach its stop test until this call
    // returns, so polling for it would not end.
    if (m_jvThread1->IsHandingOver())
        m_jvThread1->Hold();
    else if (!HoldAtStopTest())
        return;
    if (m_dialogs.MessageDlg(this, question, TMsgDlgType::mtConfirmation, mbYes | mbNo) != TModalResult::mrYes) {
        m_jvThread1->Release();
        return;
    }
    if (m_jvThread1->IsHandingOver()) {
        // the run waits further down the stack for a hand-over: it stops at its next mail, and its end
        // tells of the cancel
        m_cancelNoticePending = true;
        m_jvThread1->Terminate();
        return;
    }
    m_jvThread1->TerminateWaitFor();
    // a run that ended on its own meanwhile was not cancelled
    if (m_cancelTaken)
        JvThread1CancelExecute();
}

void TFormMain::AddConvertLog(const QString& text)
{
    ApplyProgress();
    m_memoConvertLog->appendPlainText(text);
    m_memoConvertLog->moveCursor(QTextCursor::End);
}

void TFormMain::SetProgress(int maximum)
{
    m_stepped = 0;
    m_progressBarConvert->setRange(0, maximum);
    m_progressBarConvert->setValue(0);
}

void TFormMain::StepProgress()
{
    m_stepped.fetch_add(1, std::memory_order_relaxed);
    ApplyProgress();
}

void TFormMain::ApplyProgress()
{
    const int position = m_stepped.load(std::memory_order_relaxed);
    // Skips the status bar when the count has not moved, which also leaves other messages there
    // alone. After 57 steps both the bar and the message become 57.
    if (m_progressBarConvert->value() == position)
        return;
    m_progressBarConvert->setValue(position);
    statusBar()->showMessage(QString::number(position));
}

bool TFormMain::ReceiveMail()
{
    // True needs a 0 from RunReceive; its 2 for invalid settings and an exception both count as
    // not finished. The exception is shown here and goes no further.
    try {
        m_receiveFinished = RunReceive(CreateConditionMallMail()) == 0;
    } catch (const std::exception& e) {
        m_receiveFinished = false;
        m_dialogs.MessageDlg(this, QStringLiteral(u"メールの受信に失敗しました。\r\n") + ExceptionText(e),
                             TMsgDlgType::mtError, mbOK);
    }
    return m_receiveFinished;
}

int TFormMain::RunReceive(std::shared_ptr<const IConditionToReceiveEmailList> condition)
{
    const std::u16string problem = m_project->ReceiveConfig.Validate();
    if (!problem.empty()) {
        Warn(ToQString(problem));
        return 2;
    }
    return ShowReceiveWindow(std::move(condition));
}

void TFormMain::ShowErrorLog()
{
    ShowErrorMsg(this, m_memoConvertLog->toPlainText(), *m_options.Clock);
}
