#pragma once

#include <functional>
#include <string>
#include <vector>

// Where a mail sends the warning it has for the user (a header block it could not decode completely).
// The program installs a sink at start, before any mail is parsed; the GUI's sink hands the text to the
// GUI thread and returns when the user has closed the box. Without a sink nothing is shown.
namespace TMailWarning {
using TSink = std::function<void(const std::u16string& message)>;

// Installs the sink (an empty one removes it) and returns the one it replaces.
TSink SetSink(TSink sink);
// Passes the message to the installed sink, on the calling thread; while the thread gathers them, to the
// gathered messages instead.
void Show(const std::u16string& message);
// From now on the calling thread gathers its messages (a mail parsed ahead on a worker thread shows them when
// it is converted); TakeGathered ends that and gives them in order.
void Gather();
std::vector<std::u16string> TakeGathered();
} // namespace TMailWarning
