// Draws the tool's window in each of its states into PNG files of a folder, without a desktop:
//   fileverb_render DIR
#include "common/gui/ApplicationSetup.h"
#include "common/gui/Renderer.h"
#include "fileverb/gui/Tformcommandmain.h"
#include "fileverb/Tlinkextention.h"
#include "platform/dialogs/ScriptedDialogs.h"
#include "platform/registry/MemoryRegistryStore.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QPainter>
#include <QTemporaryDir>

#include <cstdio>

namespace {
// One picture to draw: the request, the registry state before the start and an optional edit after
// it.
struct TScene
{
    const char* file;
    const char* request; // the parameter file's text
    bool registered; // whether an association is registered already
    bool correctIcon = false; // the icon file typed in after the start, in place of the request's
};

// Draws one icon for all scenes. At 32 by 32 it fits the window's icon field without scaling.
QString WriteIcon(const QTemporaryDir& folder)
{
    QImage icon(32, 32, QImage::Format_ARGB32);
    icon.fill(Qt::transparent);
    QPainter painter(&icon);
    painter.setBrush(QColor(0x2e, 0x7d, 0x32));
    painter.drawRoundedRect(2, 2, 28, 28, 6, 6);
    painter.setPen(Qt::white);
    painter.drawText(icon.rect(), Qt::AlignCenter, QStringLiteral("T"));
    // Ends the painting, so the image is complete before it is saved.
    painter.end();
    const QString path = folder.filePath(QStringLiteral("tovren.png"));
    icon.save(path);
    return path;
}

// Scenes share one request.ini, which each call overwrites, so they have to run one after another.
// The store and the window are new for each.
bool Render(const TScene& scene, const QTemporaryDir& folder, const QString& icon, const QDir& out)
{
    QString request = QString::fromUtf8(scene.request);
    request.replace(QStringLiteral("%ICON%"), icon);
    const QString parameterFile = folder.filePath(QStringLiteral("request.ini"));
    QFile file(parameterFile);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    // The three bytes are the UTF-8 byte order mark, put before a text that holds Japanese.
    file.write(request.toUtf8().prepend("\xEF\xBB\xBF"));
    file.close();

    TMemoryRegistryStore store;
    // The old command differs from the requested one, so the two groups of the window can be told
    // apart in the picture.
    if (scene.registered)
        TLinkExtention::Link(store, u".TovrenR", u"\"/opt/old/tovren\" \"%1\"", icon.toStdU16String(), 0,
                             u"TovrenR プロジェクト", false);
    TScriptedDialogs dialogs;
    TFormCommandMain form(dialogs, store, {parameterFile.toStdU16String()});
    form.show();
    // Called directly, because the request must be in the fields before the edit below. The form's
    // own queued call arrives later, in processEvents, and returns at once.
    form.StartUp();
    // setText fires textChanged, which redraws the icon that the request's missing.png could not
    // give.
    if (scene.correctIcon)
        form.findChild<QLineEdit*>(QStringLiteral("EditNewIconFile"))->setText(icon);
    QApplication::processEvents();
    return WritePng(form.grab(), out, scene.file);
}
} // namespace

int main(int argc, char* argv[])
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: fileverb_render DIR\n");
        return 2;
    }
    // Has to be set before QApplication is built, which loads the platform plugin. A platform
    // chosen by the caller is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    TApplicationSetup::InstallJapaneseQtTexts(application);
    const QDir out(QString::fromLocal8Bit(argv[1]));
    QTemporaryDir folder;
    // mkpath(".") creates the output folder itself, with its parents, and succeeds when it is
    // there already.
    if (!out.mkpath(QStringLiteral(".")) || !folder.isValid())
        return 1;
    const QString icon = WriteIcon(folder);

    // No scene triggers an action: the task's COMMAND only picks what the OK button offers, and
    // CLOSE=1 does not close the window. The second scene writes EXT without its dot and still
    // finds the registered .TovrenR, because NormalizeExt adds it.
    const TScene scenes[] = {
        {"fileverb-link.png",
         "[EXT]\nEXT=.TovrenR\nCOMMAND=\"/usr/local/bin/tovren\" \"%1\"\nFILE_TYPE=TovrenR プロジェクト\n"
         "ICON_FILE=%ICON%\nICON_INDEX=0\n[TASK]\nCLOSE=1\nCOMMAND=1\n[USER]\nALL=0\n",
         false},
        {"fileverb-link-registered.png",
         "[EXT]\nEXT=TovrenR\nCOMMAND=\"/usr/local/bin/tovren\" \"%1\"\nFILE_TYPE=TovrenR プロジェクト\n"
         "ICON_FILE=%ICON%\nICON_INDEX=0\n[TASK]\nCLOSE=1\nCOMMAND=1\n[USER]\nALL=1\n",
         true},
        {"fileverb-link-icon-corrected.png",
         "[EXT]\nEXT=.TovrenR\nCOMMAND=\"/usr/local/bin/tovren\" \"%1\"\nFILE_TYPE=TovrenR プロジェクト\n"
         "ICON_FILE=/usr/local/bin/missing.png\nICON_INDEX=0\n[TASK]\nCLOSE=1\nCOMMAND=1\n[USER]\nALL=0\n",
         false, true},
        {"fileverb-unlink.png", "[EXT]\nEXT=.TovrenR\n[TASK]\nCLOSE=1\nCOMMAND=2\n[USER]\nALL=0\n", true},
    };
    for (const TScene& scene : scenes) {
        if (!Render(scene, folder, icon, out))
            return 1;
    }
    return 0;
}
