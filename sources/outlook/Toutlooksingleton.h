#pragma once

class TOutlook;

// The one connection to Outlook that the whole program shares, on the GUI thread.

// Attaches to a running Outlook or starts one (showing its inbox) on first use; never null. Raises what
// connecting raises, and then holds nothing, so the next call tries again.
TOutlook* GetOutlook();
// Deletes the shared connection, if any: the next GetOutlook attaches or starts anew.
void ResetOutlook();
