#pragma once

#include <condition_variable>
#include <exception>
#include <functional>
#include <mutex>
#include <stop_token>
#include <thread>

// Runs one task at a time on a thread of its own, which stays for the next task: a task handed over
// often is not worth a new thread each time.
class TTaskThread
{
public:
    TTaskThread();
    // waits for the task running
    ~TTaskThread();
    TTaskThread(const TTaskThread&) = delete;
    TTaskThread& operator=(const TTaskThread&) = delete;

    // Runs the task on the thread; the one before must have been waited for.
    void Start(std::function<void()> task);
    // Waits until the task started has run; raises what it raised.
    void Wait();
    // whether a task started has not yet run to its end
    bool Busy();

private:
    void Loop(std::stop_token stop);

    std::mutex m_lock;
    std::condition_variable_any m_changed;
    std::function<void()> m_task;
    bool m_busy = false;
    std::exception_ptr m_failure;
    std::jthread m_thread;
};
