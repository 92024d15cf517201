/*
 * Tests how help is opened, first by calling THelpFile directly and then by pressing F1 in real
 * windows. The first two tests share a fixture that locks the help file's path against other test
 * processes, collects the opened targets in a list and removes the file afterwards. The F1 test
 * needs no help file: it reads the help requests recorded by the scripted dialogs, for three
 * dialogs and then for the main window.
 */
#include "MainWindowTestBed.h"

#include "app/Tappini.h"
#include "app/gui/HelpFile.h"
#include "app/gui/Tformcommandlineedit.h"
#include "app/gui/Tformcommandlineprogram.h"
#include "app/gui/Tformsetting.h"
#include "common/Tstringutility.h"
#include "support/QtApplicationEnvironment.h"
#include "system/FileDescriptor.h"

#include <QFile>
#include <QTest>

#include <fcntl.h>
#include <sys/file.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace {
// Each test runs as a process of its own, side by side with the others, and the help file beside the test
// program is one for all: a test holds it until its own is gone.
TFileDescriptor LockHelpFile()
{
    TFileDescriptor lock
        = TFileDescriptor::Open((THelpFile::Path() + QStringLiteral(".lock")).toStdString(), O_RDWR | O_CREAT, 0600);
    // LOCK_EX without LOCK_NB blocks, so a second test process waits here until the holder lets
    // go; a throw means that the open or the lock call itself failed.
    if (!lock.IsOpen() || ::flock(lock.Get(), LOCK_EX) != 0)
        throw std::runtime_error("the help file beside the test program cannot be locked");
    return lock;
}

// The help file beside the test program for one test, and what the desktop was asked to open.
class HelpFileBeside : public ::testing::Test
{
protected:
    HelpFileBeside()
        : m_lock(LockHelpFile())
    {
        // The opener keeps this, so the destructor has to take it out before m_opened is gone.
        TStringUtility::SetFileOpener([this](const std::u16string& target) { m_opened.push_back(target); });
    }
    ~HelpFileBeside() override
    {
        TStringUtility::SetFileOpener({});
        QFile::remove(THelpFile::Path());
    }

    // Declared first, so it is built before the other members and destroyed after them: the
    // destructor body has removed the help file by the time the lock goes.
    TFileDescriptor m_lock;
    TScriptedDialogs m_dialogs;
    std::vector<std::u16string> m_opened;
};

TEST_F(HelpFileBeside, WithoutTheFileHelpSaysItIsNotInstalled)
{
    ASSERT_FALSE(THelpFile::Exists());
    THelpFile::Show(m_dialogs, nullptr, 8);
    EXPECT_TRUE(m_opened.empty());
    ASSERT_EQ(m_dialogs.Messages().size(), 1u);
    EXPECT_EQ(m_dialogs.Messages()[0].text,
              QStringLiteral(u"ヘルプファイルがインストールされていません。\r\n") + THelpFile::Path());
    EXPECT_EQ(m_dialogs.Messages()[0].type, TMsgDlgType::mtWarning);
}

TEST_F(HelpFileBeside, TheFileIsOpenedWithoutAWord)
{
    QFile file(THelpFile::Path());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // An empty file is enough, since the test looks at which path is opened and not at the
    // content.
    file.close();
    THelpFile::Show(m_dialogs, nullptr, 8);
    EXPECT_EQ(m_opened, std::vector<std::u16string>{THelpFile::Path().toStdU16String()});
    EXPECT_TRUE(m_dialogs.Messages().empty());
}

// F1 asks for the help of the window it is pressed in
void PressF1(QWidget& window)
{
    window.show();
    window.activateWindow();
    // ASSERT_TRUE returns from this helper alone, so no key is sent to a window that did not
    // become active.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    QTest::keyClick(&window, Qt::Key_F1);
}

class HelpKey : public TMainWindowTest
{
};

TEST_F(HelpKey, F1AsksForTheHelpOfTheWindow)
{
    TAppIni settings;
    const struct
    {
        const char* name;
        std::function<std::unique_ptr<QWidget>(IDialogs&)> open;
        int helpContext;
    } cases[] = {
        {"program editor",
         [](IDialogs& dialogs) { return std::make_unique<TFormCommandLineProgram>(dialogs, nullptr); }, 8},
        {"command line", [](IDialogs& dialogs) { return std::make_unique<TFormCommandLineEdit>(dialogs, nullptr); }, 7},
        {"settings",
         [&settings](IDialogs& dialogs) {
             return std::make_unique<TFormSetting>(dialogs, nullptr, u"TovrenTirova版 プロジェクトファイル",
                                                   u".TovrenR", settings, TNkfSearch{{}, false});
         },
         72},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // New dialogs for each case keep the list to one request, so the comparison also catches a
        // second one.
        TScriptedDialogs dialogs;
        const std::unique_ptr<QWidget> window = c.open(dialogs);
        PressF1(*window);
        EXPECT_EQ(dialogs.HelpRequests(), std::vector<int>{c.helpContext});
    }

    TFormMain& form = Start();
    PressF1(form);
    EXPECT_EQ(m_dialogs.HelpRequests(), std::vector<int>{0}) << "the main window opens the help's contents";
}
} // namespace
