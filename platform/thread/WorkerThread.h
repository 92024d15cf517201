#pragma once

#include <atomic>
#include <condition_variable>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>

class QObject;
class QThread;

// One body at a time on a thread of its own, driven from the GUI thread. The body never touches a
// window: what it shows it hands to the GUI thread with Synchronize, which waits until it has run there,
// so the outputs keep their order. Waiting for the body from the GUI thread handles the GUI's events
// meanwhile, so a hand-over can never deadlock. The stop test of the body (CheckTerminated) is where a
// termination request is seen and where a hold request keeps the body waiting until it is released.
class TWorkerThread
{
public:
    using TBody = std::function<void()>;
    using TFinish = std::function<void()>;

    // The context lives in the GUI thread; hand-overs and the finish run there.
    explicit TWorkerThread(QObject& context);
    // Asks the body to stop and waits for it; the finish of a body still running is not called.
    ~TWorkerThread();
    TWorkerThread(const TWorkerThread&) = delete;
    TWorkerThread& operator=(const TWorkerThread&) = delete;

    // GUI thread: starts the body on a new thread and returns at once; false, with nothing started, while
    // another runs. finish runs on the GUI thread once the body has returned or raised (an exception of
    // the body is then in GetFailure).
    bool Execute(TBody body, TFinish finish);
    // GUI thread: from Execute until the finish has run.
    bool IsRunning() const { return m_running; }
    // GUI thread: handles events until the finish of the running body has run. Inside a hand-over it
    // returns at once, since the body waits for that hand-over to end.
    void WaitFor();
    // GUI thread: whether a hand-over of the body runs now (further down the stack).
    bool IsHandingOver() const { return m_handingOver > 0; }
    // GUI thread: asks the body to stop, lets a held body go and waits for it.
    void TerminateWaitFor();
    // What the last body raised; empty when it returned.
    std::exception_ptr GetFailure() const { return m_failure; }

    // Body: runs fn on the GUI thread and waits; an exception of fn is raised here.
    void Synchronize(const std::function<void()>& fn);
    // Body: runs fn on the GUI thread later, without waiting.
    void Post(std::function<void()> fn);
    // Body: the stop test. Waits while the body is held; true when termination was asked for.
    bool CheckTerminated();

    // Any thread.
    void Terminate();
    bool IsTerminated() const { return m_terminated; }
    // The body stops at its next stop test and waits there until Release.
    void Hold();
    void Release();
    // Whether the body waits at its stop test now.
    bool IsHeld() const;

private:
    void Finished();

    QObject& m_context;
    std::unique_ptr<QThread> m_thread;
    TFinish m_finish;
    bool m_running = false;
    bool m_destroying = false;
    int m_handingOver = 0;
    std::exception_ptr m_failure;
    std::atomic<bool> m_terminated{false};
    mutable std::mutex m_holdMutex;
    std::condition_variable m_holdChanged;
    bool m_holdRequested = false;
    bool m_waitingInHold = false;
};
