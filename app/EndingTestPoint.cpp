/*
 * Holds one hook for the process; Reach loads it once, so the pointer tested is the one called.
 */
#include "app/EndingTestPoint.h"

#include <atomic>

namespace {
std::atomic<TEndingTestPoint::THook> g_hook{nullptr};
} // namespace

namespace TEndingTestPoint {
void SetHook(THook hook)
{
    g_hook = hook;
}

void Reach(std::string_view point, int count)
{
    if (const THook hook = g_hook)
        hook(point, count);
}
} // namespace TEndingTestPoint
