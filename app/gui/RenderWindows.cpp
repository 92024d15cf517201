// Draws the main window on each of its pages, with its menus and during a run, and each dialog, into PNG files of a
// folder, without a desktop:
//   tovren_render DIR
#include "app/Tproject.h"
#include "app/gui/Tformaboutbox.h"
#include "app/gui/Tformcommandlineprogram.h"
#include "app/gui/Tformconfigtimer.h"
#include "app/gui/Tformcommandlineedit.h"
#include "app/gui/Tformerrormsg.h"
#include "app/gui/Tformitemchoiceedit.h"
#include "app/gui/RenderRunStates.h"
#include "app/gui/Tformmain.h"
#include "app/gui/Tformsetting.h"
#include "app/gui/Tformsettingtimerlog.h"
#include "app/gui/Tframeloaddate.h"
#include "app/Tappini.h"
#include "app/Tloadmailcondition.h"
#include "app/Tproject.h"
#include "common/gui/Renderer.h"
#include "platform/dialogs/ScriptedDialogs.h"
#include "receive/gui/RenderReceiveWindows.h"
#include "receive/Tmailreveiveconfig.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QStatusBar>
#include <QTabWidget>
#include <QTemporaryDir>

#include <functional>
#include <memory>

namespace {
// Opens the menu as a click on its title would, and saves it.
bool SaveMenu(QMenu& menu, const QDir& out, const char* file)
{
    // popup returns at once, where exec would block until the menu is closed. The events handled
    // next let the menu be shown before it is grabbed.
    menu.popup(QPoint(0, 0));
    QApplication::processEvents();
    const bool saved = WritePng(menu.grab(), out, file);
    menu.hide();
    return saved;
}

// a project of the sample's kind, with an end-of-run move and two programs
std::unique_ptr<QTemporaryDir> WriteSample(QString& file)
{
    // QTemporaryDir deletes its folder when it is destroyed, so the caller has to hold the
    // returned pointer for as long as it uses the path put into file.
    auto folder = std::make_unique<QTemporaryDir>();
    TProject project;
    project.SourcePath = u"sample-mails";
    TLoadMailCondition condition = TLoadMailCondition::Recent(7, ldvDays);
    condition.SetIsCheckDate(true);
    project.SetLoadCondition(condition);
    project.ItemChoices = {u"色", u"サイズ"};
    project.FieldOptions = TFieldOptions({TFieldOptions::foWrapping, TFieldOptions::foDeliveryCost});
    project.DeliveryDateTypes = {OrderItem::TTirovaOrderItem::ddtDay, OrderItem::TTirovaOrderItem::ddtTime};
    project.CsvSaveType.Order = {u"sample-output/order.csv", 0, true};
    project.CsvSaveType.Item = {u"sample-output/item.csv", 1, true};
    project.CsvSaveType.Cancel = {u"sample-output/cancel.csv", 1, false};
    project.AfterTaskEnabled = true;
    project.AfterTaskFolder = u"/srv/mails/done";
    project.CommandLinePrograms = {TCommandLineProgram(u"/opt/集計/upload", u"--csv sample-output/order.csv"),
                                   TCommandLineProgram(u"/usr/bin/notify-send", u"変換しました", 0, 2)};
    file = folder->filePath(QStringLiteral("sample.TovrenR"));
    project.SaveToFile(file.toStdString());
    return folder;
}

// Draws everything from a single window, so each stage starts from what the one before left
// behind: first the loaded sample on each page, then the smallest size, then receiving with the
// menus, and last the run view.
bool RenderMainWindow(const QDir& out)
{
    TScriptedDialogs dialogs;
    TFormMain form(dialogs, {});
    form.StartUp();
    QString file;
    const std::unique_ptr<QTemporaryDir> folder = WriteSample(file);
    if (!form.LoadProject(file.toStdU16String()))
        return false;
    auto& pages = NamedChild<QTabWidget>(form, "PageControlMain");
    // Picked by page index, so the names stand in the order of the tabs, and a page added to the
    // window needs a name here as well.
    const char* const files[] = {"main-1-load-condition.png", "main-2-save-csv.png", "main-3-parameter.png",
                                 "main-4-after-condition.png", "main-5-command-line.png"};
    for (int page = 0; page < pages.count(); ++page) {
        pages.setCurrentIndex(page);
        if (!SaveWindowPng(form, out, files[page]))
            return false;
    }

    // the pages that scroll, at the smallest size the window can be made
    const QSize designSize = form.size();
    // The size before this is kept in designSize and set again after the two pictures, so the
    // later ones are drawn at the normal size.
    form.resize(form.minimumSizeHint());
    const char* const smallest[] = {"main-1-minimum-size.png", "main-2-minimum-size.png"};
    for (int page = 0; page < 2; ++page) {
        pages.setCurrentIndex(page);
        if (!SaveWindowPng(form, out, smallest[page]))
            return false;
    }
    form.resize(designSize);

    // receiving on: the summary names the account; then every menu opened
    form.Project().ReceiveConfig
        = TMailReveiveConfig(true, u"127.0.0.1", u"shop", u"s3cret", 110, false, true, u"/home/shop/受信メール");
    // The project was changed behind the window's back, so the window has to be told to show the
    // new receive settings.
    form.ShowReceiveSetting(form.Project());
    // Switched on by hand before the menus are drawn, so the picture of the menu does not depend
    // on what the window would have decided for this action.
    NamedChild<QAction>(form, "ActionEmlReceive").setEnabled(true);
    pages.setCurrentIndex(0);
    if (!SaveWindowPng(form, out, "main-1-receiving.png"))
        return false;
    // The window is visible only while its menus are opened one after another, and is hidden again
    // before the run view is drawn.
    form.show();
    const char* const menus[][2] = {{"MenuFile", "main-menu-file.png"},
                                    {"MenuRun", "main-menu-run.png"},
                                    {"MenuPop3", "main-menu-receive.png"},
                                    {"MenuSetting", "main-menu-setting.png"},
                                    {"MenuHelp", "main-menu-help.png"}};
    for (const auto& [name, png] : menus)
        if (!SaveMenu(NamedChild<QMenu>(form, name), out, png))
            return false;
    form.hide();

    // No conversion is started here. The run view, two log lines and a bar at 1200 of 2000, which
    // is 60 percent, are set by hand, so the picture does not depend on the timing of a real run.
    form.SetRunView(true);
    auto& log = NamedChild<QPlainTextEdit>(form, "MemoConvertLog");
    log.appendPlainText(QStringLiteral(u"変換処理を開始します。"));
    log.appendPlainText(QStringLiteral(u"Tirovaキャンセルメールの解析に失敗しました。"));
    auto& progress = NamedChild<QProgressBar>(form, "ProgressBarConvert");
    progress.setRange(0, 2000);
    progress.setValue(1200);
    form.statusBar()->showMessage(QStringLiteral("1200"));
    return SaveWindowPng(form, out, "main-running.png");
}

// Each dialog has a block of its own, so it is destroyed before the next one is made and cannot
// appear in a later picture. The first picture that cannot be saved ends the function.
bool RenderDialogs(const QDir& out)
{
    TScriptedDialogs dialogs;
    {
        TFormAboutBox box(nullptr);
        if (!SaveWindowPng(box, out, "about-box.png"))
            return false;
    }
    {
        ShowErrorMsg(nullptr,
                     QStringLiteral(u"変換処理を開始します。\nTirovaキャンセルメールの解析に失敗しました。\n"
                                    u"変換処理にエラーが発生しました。"));
        TFormErrorMsg* window = TFormErrorMsg::Current();
        // The result is kept in a variable because the window, which no local object owns, has to
        // be deleted on success and on failure alike before the function can return.
        const bool saved = SaveWindowPng(*window, out, "error-window.png");
        delete window;
        if (!saved)
            return false;
    }
    {
        TFormItemChoiceEdit edit(dialogs, nullptr, QStringLiteral(u"色"));
        if (!SaveWindowPng(edit, out, "item-choice-edit.png"))
            return false;
    }
    {
        TFormSettingTimerLog log(nullptr);
        log.AddLog(QStringLiteral(u"タイマー処理を実行"));
        log.AddLog(QStringLiteral(u"タイマー処理を実行"));
        if (!SaveWindowPng(log, out, "timer-log.png"))
            return false;
    }
    {
        TFormCommandLineProgram program(dialogs, nullptr);
        program.setWindowTitle(QStringLiteral(u"変換後実行プログラム"));
        // The numbers are the window state, the wait type, the wait time and its unit. Wait type 1
        // is the timed wait, the one that makes the time row visible, and 30 with unit 0 reads as
        // 30 seconds.
        program.SetCommandLineProgram(TCommandLineProgram(u"/opt/集計/upload", u"--csv /tmp/order.csv", 0, 1, 30, 0));
        if (!SaveWindowPng(program, out, "command-line-program.png"))
            return false;
    }
    {
        TFormConfigTimer timer(dialogs, nullptr, TTimerConfig{true, 600});
        if (!SaveWindowPng(timer, out, "config-timer.png"))
            return false;
    }
    {
        // Qt's own file chooser, which speaks Japanese too
        const QTemporaryDir shown;
        // One folder and one file give the chooser something to list.
        QDir(shown.path()).mkdir(QStringLiteral(u"受信メール"));
        // The QFile is a temporary that closes itself at the end of the statement and leaves an
        // empty file behind.
        QFile(shown.filePath(QStringLiteral("sample.TovrenR"))).open(QIODevice::WriteOnly);
        QFileDialog chooser(nullptr, QString(), shown.path());
        // A native chooser would be drawn by the platform; this option makes Qt build it from its
        // own widgets, which can be saved like any other window.
        chooser.setOption(QFileDialog::DontUseNativeDialog);
        if (!SaveWindowPng(chooser, out, "file-chooser.png"))
            return false;
    }
    {
        TFormCommandLineEdit edit(dialogs, nullptr);
        NamedChild<QLineEdit>(edit, "EditCommandLine")
            .setText(QStringLiteral(u"\"/opt/集計/upload\" --csv /tmp/order.csv"));
        if (!SaveWindowPng(edit, out, "command-line-edit.png"))
            return false;
    }
    return true;
}
bool RenderSettingDialog(const QDir& out)
{
    // per-user settings of a folder of their own: drawing touches no user's settings
    QTemporaryDir config;
    // Set before TAppIni is made, so that the object is created with the new location already in
    // force. config is declared first and therefore outlives both the settings and the form that
    // uses them.
    qputenv("XDG_CONFIG_HOME", config.path().toLocal8Bit());
    TAppIni settings;
    settings.SetProjectFileRestore(true);
    TScriptedDialogs dialogs;
    TFormSetting form(dialogs, nullptr, std::u16string(TProject::kFileTypeDescription),
                      std::u16string(TProject::kExtension), settings);
    auto& pages = NamedChild<QTabWidget>(form, "PageControl1");
    // Again one name for each tab, in tab order, because the loop below runs to the number of
    // pages the dialog really has.
    const char* const files[]
        = {"setting-1-start-up.png", "setting-2-link.png", "setting-3-nkf.png", "setting-4-other.png"};
    for (int page = 0; page < pages.count(); ++page) {
        pages.setCurrentIndex(page);
        if (!SaveWindowPng(form, out, files[page]))
            return false;
    }
    return true;
}
} // namespace

// The folder object lives in main and so outlasts all the drawing, which happens inside
// RunRenderer. The groups are joined with &&, so the first one that fails keeps the later ones
// from being drawn, and its false goes back to RunRenderer.
int main(int argc, char* argv[])
{
    // the window's per-user settings stay out of the user's own
    const QTemporaryDir settings;
    // The environment is changed before RunRenderer is called, and so before any window is made
    // that could look for its settings.
    qputenv("XDG_CONFIG_HOME", settings.path().toLocal8Bit());
    return RunRenderer(argc, argv, "tovren_render", [](const QDir& out) {
        return RenderMainWindow(out) && RenderDialogs(out) && RenderSettingDialog(out) && RenderReceiveWindows(out)
            && RenderRunStates(out);
    });
}
