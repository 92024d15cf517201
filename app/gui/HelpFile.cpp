/*
 * Finds the help file beside the program and opens it, or shows a warning.
 */
#include "app/gui/HelpFile.h"

#include "common/Tstringutility.h"
#include "platform/dialogs/IDialogs.h"

#include <QCoreApplication>
#include <QFileInfo>

namespace THelpFile {
QString Path()
{
    const QFileInfo program(QCoreApplication::applicationFilePath());
    // completeBaseName drops only the last suffix: "a.b.exe" gives "a.b.CHM".
    return program.path() + QLatin1Char('/') + program.completeBaseName() + QStringLiteral(".CHM");
}

bool Exists()
{
    return QFileInfo(Path()).isFile();
}

void Show(IDialogs& dialogs, QWidget* owner, int)
{
    if (Exists()) {
        TStringUtility::OpenFile(Path().toStdU16String());
        return;
    }
    // The path in the message shows the user which file was looked for.
    dialogs.MessageDlg(owner, QStringLiteral(u"ヘルプファイルがインストールされていません。\r\n") + Path(),
                       TMsgDlgType::mtWarning, mbOK);
}
} // namespace THelpFile
