/*
 * Runs a body on a QThread and calls the finish function on the thread of the context object.
 * Execute starts a run and Finished, delivered through the event loop, ends it, so that loop must
 * keep turning. The body reaches the context's thread through Synchronize or Post, and calls
 * CheckTerminated regularly to notice Terminate and Hold.
 */
#include "platform/thread/WorkerThread.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QObject>
#include <QThread>

TWorkerThread::TWorkerThread(QObject& context)
    : m_context(context)
{
}

TWorkerThread::~TWorkerThread()
{
    if (!m_thread)
        return;
    m_destroying = true;
    Terminate();
    // the body may wait for a hand-over: the GUI thread keeps handling them until the body has ended
    while (!m_thread->isFinished())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    m_thread->wait();
}

bool TWorkerThread::Execute(TBody body, TFinish finish)
{
    if (m_running)
        return false;
    m_running = true;
    m_finish = std::move(finish);
    m_failure = nullptr;
    m_terminated = false;
    {
        const std::lock_guard lock(m_holdMutex);
        m_holdRequested = false;
        m_waitingInHold = false;
    }
    m_thread.reset(QThread::create([this, body = std::move(body)] {
        try {
            body();
        } catch (...) {
            // An exception must not leave the thread function, so it is kept in m_failure.
            m_failure = std::current_exception();
        }
    }));
    // Connected before the start, so that even a very short body is not missed.
    QObject::connect(
        m_thread.get(), &QThread::finished, &m_context, [this] { Finished(); }, Qt::QueuedConnection);
    m_thread->start();
    return true;
}

void TWorkerThread::Finished()
{
    if (m_destroying)
        return;
    // The signal is sent shortly before the thread has really ended; a QThread must not be deleted
    // while it still runs.
    m_thread->wait();
    m_thread.reset();
    TFinish finish = std::move(m_finish);
    m_finish = nullptr;
    // Cleared before finish is called, so that finish may start the next run with Execute.
    m_running = false;
    if (finish)
        finish();
}

// Inside a function run by Synchronize the body is blocked until that function returns, so waiting
// there would never end.
void TWorkerThread::WaitFor()
{
    if (IsHandingOver())
        return;
    while (m_running)
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
}

void TWorkerThread::TerminateWaitFor()
{
    Terminate();
    WaitFor();
}

// Blocks until fn has run, which keeps the captured references valid. It must not be called on the
// context's own thread, which would wait for itself. An exception from fn is rethrown to the
// caller.
void TWorkerThread::Synchronize(const std::function<void()>& fn)
{
    std::exception_ptr failure;
    QMetaObject::invokeMethod(
        &m_context,
        [this, &fn, &failure] {
            ++m_handingOver;
            try {
                fn();
            } catch (...) {
                failure = std::current_exception();
            }
            --m_handingOver;
        },
        Qt::BlockingQueuedConnection);
    if (failure)
        std::rethrow_exception(failure);
}

void TWorkerThread::Post(std::function<void()> fn)
{
    QMetaObject::invokeMethod(&m_context, std::move(fn), Qt::QueuedConnection);
}

// Also the place where a held body sleeps, until Release or Terminate wakes it.
bool TWorkerThread::CheckTerminated()
{
    std::unique_lock lock(m_holdMutex);
    if (m_holdRequested) {
        m_waitingInHold = true;
        m_holdChanged.notify_all();
        m_holdChanged.wait(lock, [this] { return !m_holdRequested; });
        m_waitingInHold = false;
    }
    return m_terminated;
}

void TWorkerThread::Terminate()
{
    // Set before the release, so that a held body wakes to find it true.
    m_terminated = true;
    Release();
}

// Only makes the request; IsHeld turns true once the body arrives in CheckTerminated.
void TWorkerThread::Hold()
{
    const std::lock_guard lock(m_holdMutex);
    m_holdRequested = true;
}

void TWorkerThread::Release()
{
    {
        const std::lock_guard lock(m_holdMutex);
        m_holdRequested = false;
    }
    m_holdChanged.notify_all();
}

bool TWorkerThread::IsHeld() const
{
    const std::lock_guard lock(m_holdMutex);
    return m_waitingInHold;
}
