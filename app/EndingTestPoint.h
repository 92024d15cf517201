#pragma once

#include <string_view>

// Points in the ending of a run where a test may stop the process, to see what the next start makes of
// what was left: "renamed" after each CSV file put in place, "handled" after each mail file handled by the
// end-of-run handling, with how many so far. Nothing is called unless a test set a hook.
namespace TEndingTestPoint {
using THook = void (*)(std::string_view point, int count);
void SetHook(THook hook);
void Reach(std::string_view point, int count);
} // namespace TEndingTestPoint
