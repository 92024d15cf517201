#pragma once

#include <string>
#include <string_view>
#include <vector>

class IDialogs;
class QWidget;

struct TFileDialogFileType
{
    std::u16string DisplayName;
    std::u16string FileMask;

    static TFileDialogFileType Create(std::u16string_view displayName, std::u16string_view fileMask);
};
using TFileDialogFileTypeDynArray = std::vector<TFileDialogFileType>;

namespace TUtility {
// The folder chooser of the dialogs, with caption as its title, starting in initialDir when that folder
// exists. True with the chosen folder in selectDir; cancelling gives false and leaves selectDir as it was.
// A folder chooser shows folders only, so title and file types have no place in it.
bool SelectDirectory(IDialogs& dialogs, QWidget* owner, std::u16string_view caption, std::u16string_view title,
                     std::u16string_view initialDir, std::u16string& selectDir);
bool SelectDirectory(IDialogs& dialogs, QWidget* owner, std::u16string_view caption, std::u16string_view title,
                     std::u16string_view initialDir, const TFileDialogFileTypeDynArray& fileTypes,
                     std::u16string& selectDir);
} // namespace TUtility

namespace TFileUtility {
// The folder chooser for the mail sources: TUtility::SelectDirectory with the same arguments.
bool SelectDirectory(IDialogs& dialogs, QWidget* owner, std::u16string_view caption, std::u16string_view title,
                     std::u16string_view initialDir, std::u16string& selectDir);
} // namespace TFileUtility
