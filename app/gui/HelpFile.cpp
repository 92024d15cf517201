#include "app/gui/HelpFile.h"

#include "common/Tstringutility.h"

#include <QCoreApplication>
#include <QFileInfo>

namespace THelpFile {
QString Path()
{
    const QFileInfo program(QCoreApplication::applicationFilePath());
    return program.path() + QLatin1Char('/') + program.completeBaseName() + QStringLiteral(".CHM");
}

bool Exists()
{
    return QFileInfo(Path()).isFile();
}

void Show(int)
{
    if (Exists())
        TStringUtility::OpenFile(Path().toStdU16String());
}
} // namespace THelpFile
