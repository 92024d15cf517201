// The conversion run through the main window against the run alone: the same folder of N EML files
// (see RunFolder.h) converted once by the run's body on this thread with no window, and once through the
// window's Convert on its worker thread, offscreen, from the command to the window's end of the run.
// Prints both times, mails/s and what the window adds per mail. Writing the folder is not timed.
// Run a Release build: window_run_bench [N ...] (default 2000 20000).
#include "app/ConversionBody.h"
#include "app/Tcsvconvertermaker.h"
#include "app/Tproject.h"
#include "app/gui/Tformmain.h"
#include "bench/RunFolder.h"
#include "common/TfileutilsShell.h"
#include "platform/dialogs/ScriptedDialogs.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <vector>

namespace fs = std::filesystem;

namespace {
using TClock = std::chrono::steady_clock;

// a run that shows nothing
class TQuietEvents : public IConversionRunEvents
{
public:
    void AddLog(const std::u16string&) override { }
    void SetProgressMaximum(int) override { }
    void StepProgress() override { }
    void ShowNewestDate(TDateTime) override { }
    void ShowErrorLog() override { }
    bool ReceiveMail() override { return true; }
    bool IsCanceled() override { return false; }
};

double RunAlone(const fs::path& mails, const fs::path& out)
{
    TProject project;
    project.CsvSaveType.Order.Path = TFileUtils::FromPath(out / "order.csv");
    project.CsvSaveType.Item.Path = TFileUtils::FromPath(out / "item.csv");
    project.CsvSaveType.Cancel.Path = TFileUtils::FromPath(out / "cancel.csv");
    auto maker = std::make_unique<TCSVConverterMaker>();
    maker->SetSource(mlEmlFolder, TFileUtils::FromPath(mails));
    TQuietEvents events;
    const auto start = TClock::now();
    TConversionBody(std::move(maker), project, events).Execute();
    return std::chrono::duration<double>(TClock::now() - start).count();
}

double RunThroughTheWindow(const fs::path& mails, const fs::path& out)
{
    TScriptedDialogs dialogs;
    TFormMain form(dialogs, {});
    form.show();
    form.findChild<QComboBox*>(QStringLiteral("ComboBoxDirectory"))
        ->setEditText(QString::fromStdString(mails.string()));
    for (const char* name : {"Order", "Item", "Cancel"})
        form.findChild<QLineEdit*>(QStringLiteral("Edit%1Path").arg(QLatin1String(name)))
            ->setText(QString::fromStdString((out / (std::string(name) + ".csv")).string()));
    QApplication::processEvents();
    const auto start = TClock::now();
    if (!form.Convert())
        return 0;
    while (form.IsRunning())
        QApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    return std::chrono::duration<double>(TClock::now() - start).count();
}
} // namespace

int main(int argc, char** argv)
{
    std::vector<int> counts;
    for (int i = 1; i < argc; ++i)
        counts.push_back(std::atoi(argv[i]));
    if (counts.empty())
        counts = {2000, 20000};
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);

    std::u16string rootText;
    if (!TFileUtils::CreateTempDirectory(u"", u"", rootText)) {
        std::fprintf(stderr, "no temporary folder\n");
        return 1;
    }
    const fs::path root = TFileUtils::ToPath(rootText);
    // the window's per-user settings stay in the benchmark's folder
    qputenv("XDG_CONFIG_HOME", QByteArray::fromStdString((root / "config").string()));
    const TRunFolder::TTemplates templates;
    std::printf("%8s %10s %10s %12s %12s %14s\n", "mails", "alone s", "window s", "alone/s", "window/s",
                "window us/mail");
    for (const int count : counts) {
        TRunFolder::WriteFolder(templates, count, root / "mails");
        fs::create_directories(root / "alone");
        fs::create_directories(root / "window");
        const double alone = RunAlone(root / "mails", root / "alone");
        const double window = RunThroughTheWindow(root / "mails", root / "window");
        std::printf("%8d %10.3f %10.3f %12.0f %12.0f %14.1f\n", count, alone, window, count / alone, count / window,
                    (window - alone) / count * 1e6);
    }
    fs::remove_all(root);
    return 0;
}
