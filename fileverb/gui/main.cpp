/*
 * Starts the GUI: it sets up the Qt application, hands the command line to the main form and runs
 * the event loop, whose result becomes the exit code. An exception caught on the way is shown in a
 * message box, and the exit code is then 1.
 */
#include "base/Exception.h"
#include "common/gui/ApplicationSetup.h"
#include "fileverb/gui/Tformcommandmain.h"
#include "platform/dialogs/QtDialogs.h"
#include "platform/registry/FileRegistryStore.h"

#include <QApplication>
#include <QMessageBox>

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    TApplicationSetup::SetUp(application, QStringLiteral("Fileverb"));
    // Built before the try block because the handlers below use it too.
    const QString title = QString::fromUtf16(kApplicationTitle);
    try {
        // Both are declared before the form, so they are destroyed after it.
        TQtDialogs dialogs;
        TFileRegistryStore store(TFileRegistryStore::DefaultFolders());
        std::vector<std::u16string> arguments;
        const QStringList given = QApplication::arguments();
        // Index 0 is the program's own name.
        for (qsizetype i = 1; i < given.size(); ++i)
            arguments.push_back(given[i].toStdU16String());
        TFormCommandMain form(dialogs, store, std::move(arguments));
        // the message boxes too
        QApplication::setWindowIcon(form.windowIcon());
        form.show();
        return QApplication::exec();
    } catch (const Exception& e) {
        QMessageBox::critical(nullptr, title, QString::fromStdU16String(e.Message()));
    } catch (const std::exception& e) {
        QMessageBox::critical(nullptr, title, QString::fromUtf8(e.what()));
    } catch (...) {
        QMessageBox::critical(nullptr, title, QString());
    }
    return 1;
}
