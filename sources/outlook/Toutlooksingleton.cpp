/*
 * Keeps the shared connection in a function-local static. A new one is built in a local candidate
 * and stored only after it has connected, so callers do not get a half-made connection.
 */
#include "sources/outlook/Toutlooksingleton.h"

#include "sources/outlook/Toutlook.h"

#include <memory>

namespace {
// Outlook's number of the inbox among its default folders
constexpr int kInbox = 6;

std::unique_ptr<TOutlook>& SharedOutlook()
{
    static std::unique_ptr<TOutlook> outlook;
    return outlook;
}
} // namespace

TOutlook* GetOutlook()
{
    std::unique_ptr<TOutlook>& shared = SharedOutlook();
    if (shared)
        return shared.get();
    std::unique_ptr<TOutlook> candidate;
    try {
        candidate = TOutlook::GetActive();
        if (candidate) {
            // An Outlook that runs already is connected to without opening a window in it.
            candidate->Connect();
        } else {
            candidate = std::make_unique<TOutlook>();
            candidate->Connect();
            candidate->DisplayDefaultFolder(kInbox);
        }
    } catch (...) {
        candidate.reset();
        ResetOutlook();
        throw;
    }
    shared = std::move(candidate);
    return shared.get();
}

void ResetOutlook()
{
    SharedOutlook().reset();
}
