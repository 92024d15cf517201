#include "mail/MailWarning.h"

#include <mutex>
#include <utility>

namespace TMailWarning {
namespace {
std::mutex g_lock;
TSink g_sink;
} // namespace

TSink SetSink(TSink sink)
{
    const std::lock_guard lock(g_lock);
    return std::exchange(g_sink, std::move(sink));
}

void Show(const std::u16string& message)
{
    TSink sink;
    {
        const std::lock_guard lock(g_lock);
        sink = g_sink;
    }
    // called outside the lock: the GUI's sink waits for the user
    if (sink)
        sink(message);
}
} // namespace TMailWarning
