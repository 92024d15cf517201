#include "orderdb/TaskThread.h"

#include "base/Exception.h"

#include <gtest/gtest.h>

#include <thread>

namespace {
// Each task runs on the one thread, after the one before; what a task raises comes out of Wait, and the
// thread takes the next task all the same.
TEST(TaskThread, RunsEachTaskOnItsThreadAndRaisesItsFailureInWait)
{
    TTaskThread thread;
    std::thread::id first;
    thread.Start([&] { first = std::this_thread::get_id(); });
    thread.Wait();
    EXPECT_NE(first, std::this_thread::get_id());
    thread.Start([] { throw EArgumentException(u"broken"); });
    EXPECT_THROW(thread.Wait(), EArgumentException);
    int runs = 0;
    for (int i = 0; i < 100; ++i) {
        std::thread::id id;
        thread.Start([&] {
            id = std::this_thread::get_id();
            ++runs;
        });
        thread.Wait();
        EXPECT_EQ(id, first);
    }
    EXPECT_EQ(runs, 100);
    EXPECT_NO_THROW(thread.Wait());
}
} // namespace
