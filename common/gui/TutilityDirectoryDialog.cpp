/*
 * Asks the user for a folder through IDialogs. The overloads lead to a single SelectFolder call:
 * the one in TFileUtility forwards to the shorter one in TUtility, which adds a file type and
 * calls the longer one. The caller's selectDir is written only at the very end, after a folder has
 * been chosen.
 */
#include "common/gui/TutilityDirectoryDialog.h"

#include "common/TfileutilsShell.h"
#include "platform/dialogs/IDialogs.h"

#include <filesystem>

TFileDialogFileType TFileDialogFileType::Create(std::u16string_view displayName, std::u16string_view fileMask)
{
    return {std::u16string(displayName), std::u16string(fileMask)};
}

namespace TUtility {
bool SelectDirectory(IDialogs& dialogs, QWidget* owner, std::u16string_view caption, std::u16string_view title,
                     std::u16string_view initialDir, std::u16string& selectDir)
{
    // The braced list becomes a vector of one file type, and this extra argument selects the
    // longer overload.
    return SelectDirectory(dialogs, owner, caption, title, initialDir,
                           {TFileDialogFileType::Create(u"すべてのファイル", u"*.*")}, selectDir);
}

// The title and the file types are left unnamed because nothing here reads them.
bool SelectDirectory(IDialogs& dialogs, QWidget* owner, std::u16string_view caption, std::u16string_view,
                     std::u16string_view initialDir, const TFileDialogFileTypeDynArray&, std::u16string& selectDir)
{
    // With an error code is_directory answers false instead of throwing when the folder cannot be
    // examined. The dialog then gets an empty start folder, as it does for an empty initialDir.
    std::error_code ec;
    const bool exists = !initialDir.empty() && std::filesystem::is_directory(TFileUtils::ToPath(initialDir), ec);
    const std::optional<QString> folder
        = dialogs.SelectFolder(owner, QString::fromStdU16String(std::u16string(caption)),
                               exists ? QString::fromStdU16String(std::u16string(initialDir)) : QString());
    // An empty path counts as cancelling, just like no value.
    if (!folder || folder->isEmpty())
        return false;
    selectDir = folder->toStdU16String();
    return true;
}
} // namespace TUtility

namespace TFileUtility {
bool SelectDirectory(IDialogs& dialogs, QWidget* owner, std::u16string_view caption, std::u16string_view title,
                     std::u16string_view initialDir, std::u16string& selectDir)
{
    return TUtility::SelectDirectory(dialogs, owner, caption, title, initialDir, selectDir);
}
} // namespace TFileUtility
