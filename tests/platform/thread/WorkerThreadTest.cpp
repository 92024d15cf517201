/*
 * Runs bodies on a worker thread and checks how they talk to the GUI thread, which is the thread
 * of the tests. A body hands calls over with Synchronize, which blocks it until the call has run,
 * or with Post, which does not; these calls and the finish handler run only while the GUI thread
 * handles events, in EventuallyTrue or in one of the waits. Hold and termination take effect where
 * the body calls CheckTerminated. Data touched by both threads directly is atomic, while data
 * touched only in hand-overs and by the test is plain.
 */
#include "platform/thread/WorkerThread.h"

#include "support/QtApplicationEnvironment.h"

#include <QObject>
#include <QThread>
#include <QTimer>

#include <atomic>
#include <chrono>
#include <memory>
#include <stdexcept>
#include <thread>
#include <vector>

namespace {
using namespace std::chrono_literals;

// Handles events until the condition holds, for at most five seconds.
bool EventuallyTrue(const std::function<bool()>& condition)
{
    const auto end = std::chrono::steady_clock::now() + 5s;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        // Sleeping here instead would leave a body stuck in Synchronize, and a condition that
        // depends on its hand-overs would never come true.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return true;
}

class WorkerThread : public ::testing::Test
{
protected:
    // Declared before the worker, so it is destroyed after it and the reference the worker was
    // given stays valid.
    QObject m_context;
    TWorkerThread m_worker{m_context};
    QThread* const m_guiThread = QThread::currentThread();
};

TEST_F(WorkerThread, HandOversRunOnTheGuiThreadInOrderAndTheFinishComesLast)
{
    std::vector<int> seen;
    // Starts as true, so the later check for false also proves that the body ran and wrote it.
    std::atomic<bool> bodyOnGuiThread{true};
    bool finished = false;
    ASSERT_TRUE(m_worker.Execute(
        [&] {
            bodyOnGuiThread = QThread::currentThread() == m_guiThread;
            // The index is captured by value for each hand-over; the vector needs no lock because
            // it is only touched on the GUI thread.
            for (int i = 0; i < 100; ++i)
                m_worker.Synchronize([&, i] {
                    EXPECT_EQ(QThread::currentThread(), m_guiThread);
                    seen.push_back(i);
                });
        },
        [&] {
            EXPECT_EQ(seen.size(), 100u);
            finished = true;
        }));
    // Certain to hold: the hand-overs need this thread, which handles no events before WaitFor, so
    // the body cannot have ended yet.
    EXPECT_TRUE(m_worker.IsRunning());
    EXPECT_FALSE(m_worker.Execute([] {}, [] {})) << "one body at a time";
    m_worker.WaitFor();

    EXPECT_TRUE(finished);
    EXPECT_FALSE(m_worker.IsRunning());
    EXPECT_FALSE(bodyOnGuiThread);
    for (int i = 0; i < 100; ++i)
        ASSERT_EQ(seen[static_cast<std::size_t>(i)], i);
    EXPECT_EQ(m_worker.GetFailure(), nullptr);
}

TEST_F(WorkerThread, AFailureOfTheGuiSideReachesTheBodyAndOneOfTheBodyReachesTheFinish)
{
    bool caught = false;
    bool finishSawFailure = false;
    ASSERT_TRUE(m_worker.Execute(
        [&] {
            try {
                // An exception thrown on the GUI thread comes back out of Synchronize in the body,
                // which may catch it and go on.
                m_worker.Synchronize([] { throw std::runtime_error("gui side"); });
            } catch (const std::runtime_error&) {
                caught = true;
            }
            throw std::logic_error("body");
        },
        [&] { finishSawFailure = m_worker.GetFailure() != nullptr; }));
    m_worker.WaitFor();

    EXPECT_TRUE(caught);
    EXPECT_TRUE(finishSawFailure);
    try {
        // The failure outlives the finish and is kept until the next Execute, so its type and text
        // can still be examined here.
        std::rethrow_exception(m_worker.GetFailure());
    } catch (const std::logic_error& e) {
        EXPECT_STREQ(e.what(), "body");
    }
    // the next body starts clean
    ASSERT_TRUE(m_worker.Execute([] {}, [] {}));
    m_worker.WaitFor();
    EXPECT_EQ(m_worker.GetFailure(), nullptr);
}

TEST_F(WorkerThread, AHeldBodyWaitsAtItsStopTestUntilReleased)
{
    std::atomic<int> tests{0};
    std::atomic<bool> stop{false};
    ASSERT_TRUE(m_worker.Execute(
        [&] {
            while (!stop) {
                // This is both the stop test and the place where a held body waits, so a body that
                // never calls it can be neither held nor ended early.
                if (m_worker.CheckTerminated())
                    return;
                ++tests;
                std::this_thread::sleep_for(1ms);
            }
        },
        [] {}));
    ASSERT_TRUE(EventuallyTrue([&] { return tests > 0; }));
    m_worker.Hold();
    // The count is read only once the body is known to wait; between two stop tests it could still
    // add one.
    ASSERT_TRUE(EventuallyTrue([&] { return m_worker.IsHeld(); }));
    const int held = tests;
    std::this_thread::sleep_for(50ms);
    EXPECT_EQ(tests, held) << "no step while held";

    m_worker.Release();
    ASSERT_TRUE(EventuallyTrue([&] { return tests > held; }));
    EXPECT_FALSE(m_worker.IsTerminated());
    stop = true;
    m_worker.WaitFor();
}

TEST_F(WorkerThread, TerminationOfAHeldBodyThatHandsOverEveryStepEndsItWithoutDeadlock)
{
    // A plain int is enough, since it is changed in hand-overs and read by the condition, both on
    // the GUI thread.
    int steps = 0;
    bool finished = false;
    ASSERT_TRUE(m_worker.Execute(
        [&] {
            while (!m_worker.CheckTerminated())
                m_worker.Synchronize([&] { ++steps; });
        },
        [&] { finished = true; }));
    ASSERT_TRUE(EventuallyTrue([&] { return steps > 10; }));
    m_worker.Hold();
    // The body may be waiting at its stop test or inside a hand-over. The call has to free it from
    // the first and keep serving the second, or both threads would wait for each other.
    m_worker.TerminateWaitFor();

    EXPECT_TRUE(finished);
    EXPECT_TRUE(m_worker.IsTerminated());
    EXPECT_FALSE(m_worker.IsRunning());
}

TEST_F(WorkerThread, AWaitInsideAHandOverReturnsAtOnceAndTheBodyStopsAfterIt)
{
    bool waitedInside = false;
    bool finished = false;
    ASSERT_TRUE(m_worker.Execute(
        [&] {
            m_worker.Synchronize([&] {
                EXPECT_TRUE(m_worker.IsHandingOver());
                // The body is blocked in the Synchronize that runs this call, so waiting for its
                // end here could never succeed. The termination request still stays set, and the
                // body sees it after the hand-over.
                m_worker.TerminateWaitFor();
                waitedInside = m_worker.IsRunning();
            });
            EXPECT_TRUE(m_worker.CheckTerminated());
        },
        [&] { finished = true; }));
    m_worker.WaitFor();
    EXPECT_TRUE(waitedInside) << "no deadlock: the wait did not wait for the body below it";
    EXPECT_TRUE(finished);
    EXPECT_FALSE(m_worker.IsHandingOver());
}

TEST_F(WorkerThread, PostedCallsRunLaterOnTheGuiThread)
{
    std::vector<int> seen;
    ASSERT_TRUE(m_worker.Execute(
        [&] {
            for (int i = 0; i < 3; ++i)
                m_worker.Post([&seen, i] { seen.push_back(i); });
            // Keeps the body alive until the three posted calls ahead of it have run.
            m_worker.Synchronize([] {});
        },
        [] {}));
    m_worker.WaitFor();
    EXPECT_EQ(seen, (std::vector<int>{0, 1, 2})) << "a posted call comes before a later hand-over";
}

TEST(WorkerThreadLifetime, DestroyingItWhileTheBodyWaitsForTheGuiEndsTheBodyAndSkipsTheFinish)
{
    QObject context;
    bool finished = false;
    std::atomic<bool> entered{false};
    {
        TWorkerThread worker(context);
        ASSERT_TRUE(worker.Execute(
            [&] {
                while (!worker.CheckTerminated()) {
                    entered = true;
                    worker.Synchronize([] {});
                }
            },
            [&] { finished = true; }));
        // A bare sleep handles no events, so the body stays stuck in its first hand-over when the
        // destructor starts. The destructor must release it from there.
        while (!entered)
            std::this_thread::sleep_for(1ms);
    }
    EXPECT_FALSE(finished);
}
} // namespace
