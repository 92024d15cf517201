// Fileverb for the tests: the tool's own window and engine over the desktop's store, drawn offscreen, with
// the user's part played: the window's button is pressed and its question answered Yes. The request is
// copied to $TOVREN_TEST_REQUEST_COPY first and its path written to that name + ".path", for the test.
#include "fileverb/gui/Tformcommandmain.h"
#include "platform/dialogs/ScriptedDialogs.h"
#include "platform/registry/FileRegistryStore.h"

#include <QApplication>
#include <QPushButton>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

int main(int argc, char* argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    std::vector<std::u16string> arguments;
    for (int i = 1; i < argc; ++i)
        arguments.push_back(QString::fromLocal8Bit(argv[i]).toStdU16String());
    if (const char* copy = std::getenv("TOVREN_TEST_REQUEST_COPY"); copy != nullptr && argc > 1) {
        std::error_code ignored;
        std::filesystem::copy_file(argv[1], copy, std::filesystem::copy_options::overwrite_existing, ignored);
        std::ofstream(std::string(copy) + ".path") << argv[1];
    }
    TScriptedDialogs dialogs;
    dialogs.AnswerMessage(TModalResult::mrYes);
    TFileRegistryStore store(TFileRegistryStore::DefaultFolders());
    TFormCommandMain form(dialogs, store, std::move(arguments));
    form.show();
    form.StartUp();
    if (form.isVisible())
        form.findChild<QPushButton*>(QStringLiteral("BtnOk"))->click();
    for (const TScriptedDialogs::TMessage& message : dialogs.Messages())
        std::printf("%s\n", message.text.toLocal8Bit().constData());
    return 0;
}
