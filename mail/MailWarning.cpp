/*
 * Routes warnings from the mail code either to one process-wide sink or, for a thread that
 * gathers, into that thread's own list.
 */
#include "mail/MailWarning.h"

#include <mutex>
#include <utility>

namespace TMailWarning {
namespace {
std::mutex g_lock;
TSink g_sink;
thread_local bool g_gathering = false;
thread_local std::vector<std::u16string> g_gathered;
} // namespace

TSink SetSink(TSink sink)
{
    const std::lock_guard lock(g_lock);
    return std::exchange(g_sink, std::move(sink));
}

void Show(const std::u16string& message)
{
    if (g_gathering) {
        g_gathered.push_back(message);
        return;
    }
    TSink sink;
    {
        const std::lock_guard lock(g_lock);
        // A copy, so that SetSink can replace the sink while a message is still on show; the old
        // sink then finishes its call.
        sink = g_sink;
    }
    // called outside the lock: the GUI's sink waits for the user
    if (sink)
        sink(message);
}

void Gather()
{
    g_gathering = true;
    g_gathered.clear();
}

std::vector<std::u16string> TakeGathered()
{
    g_gathering = false;
    return std::exchange(g_gathered, {});
}
} // namespace TMailWarning
