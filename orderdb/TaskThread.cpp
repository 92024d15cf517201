/*
 * Keeps one thread asleep until a task is handed over. Start sets m_busy and wakes Loop, which
 * runs the task unlocked, keeps what it raised, clears m_busy and wakes whoever waits.
 */
#include "orderdb/TaskThread.h"

#include <utility>

// m_thread is declared last, so all that Loop uses exists before the thread starts.
TTaskThread::TTaskThread()
    : m_thread([this](std::stop_token stop) { Loop(stop); })
{
}

TTaskThread::~TTaskThread()
{
    {
        std::unique_lock lock(m_lock);
        m_changed.wait(lock, [this] { return !m_busy; });
    }
    m_thread.request_stop();
    m_thread.join();
}

void TTaskThread::Start(std::function<void()> task)
{
    {
        const std::lock_guard lock(m_lock);
        m_task = std::move(task);
        m_failure = nullptr;
        m_busy = true;
    }
    m_changed.notify_all();
}

void TTaskThread::Wait()
{
    std::unique_lock lock(m_lock);
    m_changed.wait(lock, [this] { return !m_busy; });
    // Exchanged for null, so that a failure is raised only once.
    if (m_failure)
        std::rethrow_exception(std::exchange(m_failure, nullptr));
}

bool TTaskThread::Busy()
{
    const std::lock_guard lock(m_lock);
    return m_busy;
}

void TTaskThread::Loop(std::stop_token stop)
{
    std::unique_lock lock(m_lock);
    // False only when a stop is requested while no task is due.
    while (m_changed.wait(lock, stop, [this] { return m_busy; })) {
        // Destroyed at the end of the pass, still under the lock, so the task's captures are gone
        // before Wait returns.
        const std::function<void()> task = std::move(m_task);
        lock.unlock();
        std::exception_ptr failure;
        try {
            task();
        } catch (...) {
            failure = std::current_exception();
        }
        lock.lock();
        m_failure = failure;
        m_busy = false;
        m_changed.notify_all();
    }
}
