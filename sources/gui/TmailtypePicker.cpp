/*
 * Maps a kind of mail source to the chooser that fits it and hands back the chosen path. The two
 * folder kinds use a directory dialog, three file kinds share OpenFile, and Outlook has its own
 * folder picker. For the file kinds the current path is first tested, and passed on as empty when
 * it does not fit, which makes OpenFile start from the fallback folder instead.
 */
#include "sources/gui/TmailtypePicker.h"

#include "common/TfileutilsShell.h"
#include "common/gui/TutilityDirectoryDialog.h"
#include "sources/dbx/OutlookExpressStore.h"
#include "sources/gui/OutlookFolderPicker.h"
#include "sources/Tthunderbirdparser.h"
#include "platform/dialogs/FileFilter.h"
#include "platform/dialogs/IDialogs.h"

#include <filesystem>

namespace {
QString Text(const std::u16string& text)
{
    return QString::fromStdU16String(text);
}

// The error_code overload turns a file system error into false instead of an exception. A
// directory also gives false.
bool FileExists(const std::u16string& path)
{
    std::error_code error;
    return !path.empty() && std::filesystem::is_regular_file(TFileUtils::ToPath(path), error);
}

// Compares in upper case, so "Inbox.dbx" and "Inbox.Dbx" both pass.
bool HasDbxExtension(const std::u16string& path)
{
    return QString::fromStdU16String(TFileUtils::ToPath(path).extension().u16string()).toUpper()
        == QStringLiteral(".DBX");
}

// the current file when it fits, otherwise the usual folder with no file name
bool OpenFile(IDialogs& dialogs, QWidget* owner, TFileDialogOptions& openDialog, const QString& filter,
              const std::u16string& currentFile, const std::u16string& fallbackFolder, std::u16string& chosenPath)
{
    openDialog.filter = ToQtFileFilter(filter);
    openDialog.initialPath = Text(currentFile.empty() ? fallbackFolder : currentFile);
    const std::optional<QString> chosen = dialogs.OpenFile(owner, openDialog);
    if (!chosen)
        return false;
    // The choice stays in the caller's dialog options as well. On cancel this is not reached:
    // chosenPath is untouched and initialPath keeps the start set above.
    openDialog.initialPath = *chosen;
    chosenPath = chosen->toStdU16String();
    return true;
}
} // namespace

bool SelectMailSource(IDialogs& dialogs, TMailType type, const std::u16string& currentPath, QWidget* owner,
                      TFileDialogOptions& openDialog, std::u16string& chosenPath)
{
    switch (type) {
    case mlEmlFolder:
        return TFileUtility::SelectDirectory(dialogs, owner, u"EMLファイルのあるフォルダー",
                                             u"メールをコピーしたフォルダを指定してください。", currentPath,
                                             chosenPath);
    case mlTextFolder:
        return TFileUtility::SelectDirectory(dialogs, owner, u"テキストファイルのあるフォルダー",
                                             u"変換するテキストファイルのあるフォルダを指定してください。", currentPath,
                                             chosenPath);
    // An existing file of another type, perhaps left from a different source kind, does not fit
    // either and starts the dialog in the store root.
    case mlDbxFile: {
        const bool fits = HasDbxExtension(currentPath) && FileExists(currentPath);
        return OpenFile(dialogs, owner, openDialog, QStringLiteral(u"DBXファイル(*.dbx)|*.dbx"),
                        fits ? currentPath : std::u16string(), GetOutlookExpressStoreRoot(), chosenPath);
    }
    // No fallback folder here: without a usable current file the initial path is empty.
    case mlMboxFile:
        return OpenFile(dialogs, owner, openDialog,
                        QStringLiteral(u"すべてのファイル(*.*)|*.*|MBOXファイル(*.mbx;*.mbox)|*.mbx;*.mbox"),
                        FileExists(currentPath) ? currentPath : std::u16string(), std::u16string(), chosenPath);
    case mlThunderbird:
        return OpenFile(dialogs, owner, openDialog, QStringLiteral(u"全てのファイル(*.*)|*.*"),
                        FileExists(currentPath) ? currentPath : std::u16string(),
                        TThunderbirdParser::GetDefaultMailFolder(), chosenPath);
    case mlOutlookFolder:
        return SelectOutlookFolder(dialogs, owner, chosenPath);
    default:
        return false;
    }
}
