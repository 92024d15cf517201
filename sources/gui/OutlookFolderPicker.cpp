/*
 * Runs the folder chooser over a fresh Outlook connection. Connecting and choosing share one try
 * block, so a failure in either ends in the same error box.
 */
#include "sources/gui/OutlookFolderPicker.h"

#include "base/Exception.h"
#include "platform/dialogs/IDialogs.h"
#include "sources/gui/Tformoutlookselectdir.h"
#include "sources/outlook/Toutlooksingleton.h"

bool SelectOutlookFolder(IDialogs& dialogs, QWidget* owner, std::u16string& chosenPath)
{
    try {
        ResetOutlook();
        TFormOutlookSelectDir chooser(dialogs, *GetOutlook(), owner);
        if (chooser.exec() != QDialog::Accepted)
            return false;
        // The closed dialog still exists until the end of the block, so its path can be read here.
        chosenPath = chooser.GetSelectedPath();
        return true;
    } catch (const Exception& e) {
        dialogs.MessageDlg(owner, QString::fromStdU16String(e.Message()), TMsgDlgType::mtError, mbOK | mbHelp,
                           e.HelpContext());
        return false;
    }
}
