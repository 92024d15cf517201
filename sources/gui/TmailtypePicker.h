#pragma once

#include "sources/Tmailtype.h"

#include <string>

class IDialogs;
class QWidget;
struct TFileDialogOptions;

// The chooser that suits the kind of source: a folder chooser, the caller's file-open dialog or the
// Outlook folder tree, starting from the current path or where that kind of source is usually found.
// True with the chosen path in chosenPath; false when cancelled, for a kind without a chooser, and after
// an Outlook failure was shown. The picker sets the open dialog's start and filter, which stay on it,
// and leaves its other settings as the caller made them.
bool SelectMailSource(IDialogs& dialogs, TMailType type, const std::u16string& currentPath, QWidget* owner,
                      TFileDialogOptions& openDialog, std::u16string& chosenPath);
