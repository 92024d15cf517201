// The program tovren: the main window over a project named by the first argument that is a project file.
#include "app/gui/HelpFile.h"
#include "app/gui/ProductLinks.h"
#include "app/gui/Tformmain.h"
#include "common/Tstringutility.h"
#include "common/gui/ApplicationSetup.h"
#include "common/gui/QtText.h"
#include "platform/dialogs/QtDialogs.h"
#include "system/ProgramFile.h"

#include <QApplication>
#include <QDesktopServices>
#include <QFileInfo>
#include <QIcon>
#include <QMessageBox>
#include <QUrl>

namespace {
// Whatever a handler lets escape is shown in the application's exception box, and the program goes on.
class TApplication : public QApplication
{
public:
    using QApplication::QApplication;

    bool notify(QObject* receiver, QEvent* event) override
    {
        try {
            return QApplication::notify(receiver, event);
        } catch (const std::exception& e) {
            ShowException(ExceptionText(e));
        } catch (...) {
            ShowException(QString());
        }
        return false;
    }

    static void ShowException(const QString& text)
    {
        QMessageBox::critical(activeWindow(), ToQString(kApplicationTitle), text);
    }
};

void OpenWithDesktop(const std::u16string& target)
{
    const QString text = ToQString(target);
    const QUrl url = text.contains(QStringLiteral("://")) ? QUrl(text) : QUrl::fromLocalFile(text);
    QDesktopServices::openUrl(url);
}
} // namespace

int main(int argc, char* argv[])
{
    TApplication application(argc, argv);
    TApplicationSetup::SetUp(application, QStringLiteral("tovren"));
    // the program's icon, the image the build puts beside it
    QApplication::setWindowIcon(QIcon(QString::fromStdString((TProgramFile::Folder() / "tovren.png").string())));
    try {
        TStringUtility::SetFileOpener(OpenWithDesktop);
        TQtDialogs dialogs;
        dialogs.SetHelpHandler(
            [&dialogs](QWidget* owner, int helpContext) { THelpFile::Show(dialogs, owner, helpContext); });
        TFormMain::TOptions options;
        const QStringList given = QApplication::arguments();
        for (qsizetype i = 1; i < given.size(); ++i)
            options.Arguments.push_back(given[i].toStdU16String());
        // the window shows itself at its start-up step, in the place the settings keep
        TFormMain form(dialogs, std::move(options));
        return QApplication::exec();
    } catch (const std::exception& e) {
        TApplication::ShowException(ExceptionText(e));
    } catch (...) {
        TApplication::ShowException(QString());
    }
    return 1;
}
