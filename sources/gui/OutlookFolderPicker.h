#pragma once

#include <string>

class IDialogs;
class QWidget;

// The Outlook branch of the mail-source picker: drops the shared Outlook connection and connects anew,
// so that an Outlook started again meanwhile is found, shows the folder chooser modally and, on OK,
// puts its path into chosenPath. False on Cancel, and after an error box with the failure's message
// and help context (an Outlook that cannot be started, for one); chosenPath then stays as it was.
bool SelectOutlookFolder(IDialogs& dialogs, QWidget* owner, std::u16string& chosenPath);
