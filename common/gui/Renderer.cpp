/*
 * Sets up a Qt application that draws windows into PNG files and hands the output folder to a
 * callback. The callback can use SaveWindowPng for a window or WritePng for a finished picture,
 * and its result decides the exit code.
 */
#include "common/gui/Renderer.h"

#include "common/gui/ApplicationSetup.h"

#include <QApplication>
#include <QDir>
#include <QFont>
#include <QFontDatabase>
#include <QPixmap>
#include <QWidget>

#include <cstdio>

int RunRenderer(int argc, char* argv[], const char* name, const std::function<bool(const QDir& out)>& render)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s DIR\n", name);
        return 2;
    }
    // Qt chooses its platform while QApplication is constructed, so the variable has to be set
    // before that.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    TApplicationSetup::InstallJapaneseQtTexts(application);
    if (QFontDatabase::families().contains(QStringLiteral("Noto Sans CJK JP")))
        QApplication::setFont(QFont(QStringLiteral("Noto Sans CJK JP"), 9));
    const QDir out(QString::fromLocal8Bit(argv[1]));
    // The path "." makes the folder itself with its missing parents, and an existing folder counts
    // as success.
    if (!out.mkpath(QStringLiteral(".")))
        return 1;
    return render(out) ? 0 : 1;
}

bool WritePng(const QPixmap& picture, const QDir& out, const char* file)
{
    const QString target = out.filePath(QString::fromLatin1(file));
    // No format is passed, so Qt takes it from the file name's suffix.
    if (!picture.save(target)) {
        std::fprintf(stderr, "cannot write %s\n", target.toLocal8Bit().constData());
        return false;
    }
    std::printf("%s\n", target.toLocal8Bit().constData());
    return true;
}

bool SaveWindowPng(QWidget& window, const QDir& out, const char* file)
{
    window.show();
    QApplication::processEvents();
    // The result is kept so that the window is hidden even when writing failed.
    const bool saved = WritePng(window.grab(), out, file);
    window.hide();
    return saved;
}
