/*
 * Tests the dialog that edits a program to run, with its arguments and its way of waiting, and
 * that can start it on trial. The tests set the fields and read them back, with file choices
 * answered by the scripted dialogs and the nested editor by WhenModal(). For trial runs Stayer()
 * writes a script that outlasts the wait, StayerRuns() learns its process id from a file and
 * checks that it lives, and the destructor kills it.
 */
#include "app/gui/Tformcommandlineprogram.h"

#include "app/gui/Tformcommandlineedit.h"
#include "platform/dialogs/ScriptedDialogs.h"
#include "support/FindChild.h"
#include "support/ModalAnswer.h"
#include "support/QtApplicationEnvironment.h"
#include "support/TestTempFolder.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QEnterEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTimer>
#include <QToolButton>

#include <chrono>
#include <csignal>
#include <fstream>
#include <string>
#include <thread>

namespace {
class FormCommandLineProgram : public ::testing::Test
{
protected:
    template <class T> T& Child(const char* name) { return ::Child<T>(m_dialog, name); }
    QLineEdit& Program() { return Child<QLineEdit>("EditProgram"); }
    QLineEdit& Args() { return Child<QLineEdit>("EditArgs"); }
    QLineEdit& WaitTime() { return Child<QLineEdit>("EditWaitTimeNumber"); }
    QComboBox& WaitType() { return Child<QComboBox>("ComboBoxWaitType"); }

    ~FormCommandLineProgram() override
    {
        // kill() with 0 would signal the whole process group of the test program, so it is called
        // only once StayerRuns() has read an id.
        if (m_stayer > 0)
            ::kill(m_stayer, SIGKILL);
    }

    // a script that tells its process id and stays until the test ends it
    std::u16string Stayer() const
    {
        const std::filesystem::path script = m_folder / "stay.sh";
        const std::string pid = (m_folder / "pid").string();
        // The id is written to pid.new and then renamed, so a reader finds either no file or the
        // full number. exec puts sleep in the shell's place under the same id, so killing that id
        // ends the sleep itself.
        std::ofstream(script) << "#!/bin/sh\necho $$ >'" << pid << ".new' && mv '" << pid << ".new' '" << pid
                              << "'\nexec sleep 30\n";
        std::filesystem::permissions(script, std::filesystem::perms::owner_all);
        return script.u16string();
    }

    // whether the script started from Stayer() still runs, once it has told its process id
    bool StayerRuns()
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        // Without the file the read leaves m_stayer at 0, and it is tried again after 10 ms, for
        // about 30 s at most.
        while (m_stayer <= 0 && std::chrono::steady_clock::now() < end) {
            std::ifstream(m_folder / "pid") >> m_stayer;
            if (m_stayer <= 0)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        // Signal 0 sends nothing and just reports whether the process can be signalled.
        return m_stayer > 0 && ::kill(m_stayer, 0) == 0;
    }

    TTestTempFolder m_folder;
    pid_t m_stayer = 0;
    TScriptedDialogs m_dialogs;
    TFormCommandLineProgram m_dialog{m_dialogs, nullptr};
};

TEST_F(FormCommandLineProgram, ShowsAProgramAndReadsItBack)
{
    // isHidden() tells whether the field itself was hidden; isVisible() would be false here in
    // either case, as the dialog has not been shown.
    EXPECT_TRUE(WaitTime().isHidden()) << "the wait time shows only for a set time";
    EXPECT_EQ(Child<QComboBox>("ComboBoxCmdShow").currentIndex(), 0);
    const TCommandLineProgram program(u"/opt/集計/upload", u"--csv \"/tmp/a b.csv\"", 2, 1, 30, 1);
    m_dialog.SetCommandLineProgram(program);
    EXPECT_FALSE(WaitTime().isHidden());
    EXPECT_EQ(WaitTime().text(), QStringLiteral("30"));
    EXPECT_EQ(m_dialog.GetCommandLineProgram(), program);

    WaitType().setCurrentIndex(2);
    EXPECT_TRUE(WaitTime().isHidden());
    WaitTime().clear();
    EXPECT_EQ(m_dialog.GetCommandLineProgram().GetWaitTimeNumber(), 1) << "an empty wait time reads as 1";
}

TEST_F(FormCommandLineProgram, OkWantsAProgramAndAWaitTimeOfOneOrMore)
{
    m_dialog.show();
    Program().setText(QStringLiteral("  "));
    Child<QPushButton>("BtnOk").click();
    WaitType().setCurrentIndex(1);
    Program().setText(QStringLiteral("/bin/true"));
    WaitTime().setText(QStringLiteral("0"));
    Child<QPushButton>("BtnOk").click();
    // One message for each click: the first for the blank program, the second for the wait time 0
    // with a set time.
    ASSERT_EQ(m_dialogs.Messages().size(), 2u);
    EXPECT_EQ(m_dialogs.Messages()[0].text, QStringLiteral(u"プログラムが設定されていません。"));
    EXPECT_EQ(m_dialogs.Messages()[1].text,
              QStringLiteral(u"待機時間に間違いがあります。\n待機時間には1以上の整数を入力してください。"));
    EXPECT_TRUE(m_dialog.isVisible());

    // The field still holds 0, and OK accepts it because index 0 does not use it.
    WaitType().setCurrentIndex(0);
    Child<QPushButton>("BtnOk").click();
    EXPECT_EQ(m_dialog.result(), QDialog::Accepted) << "without a set time the wait time does not count";
}

TEST_F(FormCommandLineProgram, TakesProgramAndArgumentsFromACommandLine)
{
    // Set up before the trigger, because the editor opens and closes inside that call.
    WhenModal<TFormCommandLineEdit>([](TFormCommandLineEdit& edit) {
        ::Child<QLineEdit>(edit, "EditCommandLine")
            .setText(QStringLiteral(u"\"/opt/my tools/run\" -v \"出力 先/a.csv\""));
        ::Child<QPushButton>(edit, "BtnOk").click();
    });
    Child<QAction>("ActionImportFromCommandLine").trigger();
    EXPECT_EQ(Program().text(), QStringLiteral("/opt/my tools/run"));
    EXPECT_EQ(Args().text(), QStringLiteral(u"\"-v\" \"出力 先/a.csv\""));

    WhenModal<TFormCommandLineEdit>([](TFormCommandLineEdit& edit) { edit.reject(); });
    Child<QAction>("ActionImportFromCommandLine").trigger();
    EXPECT_EQ(Program().text(), QStringLiteral("/opt/my tools/run")) << "cancelled";
}

TEST_F(FormCommandLineProgram, BrowsingPutsTheArgumentInQuotes)
{
    m_dialogs.AnswerFile(QStringLiteral("/tmp/a b.csv"));
    Child<QAction>("ActionRefferArgsFile").trigger();
    EXPECT_EQ(Args().text(), QStringLiteral("\"/tmp/a b.csv\""));
    // The second path takes the place of the first in the field; the program path further down
    // gets no quotes.
    m_dialogs.AnswerFile(QStringLiteral("/srv/out"));
    Child<QAction>("ActionRefferArgsDir").trigger();
    EXPECT_EQ(Args().text(), QStringLiteral("\"/srv/out\""));
    EXPECT_EQ(m_dialogs.FileRequests().back().options.title, QStringLiteral(u"フォルダーの参照"));
    m_dialogs.AnswerFile(QStringLiteral("/usr/bin/env"));
    Child<QPushButton>("BtnReferProgram").click();
    EXPECT_EQ(Program().text(), QStringLiteral("/usr/bin/env"));
}

TEST_F(FormCommandLineProgram, ATestRunThatCannotStartWarns)
{
    Program().setText(QString::fromStdString((m_folder / "missing").string()));
    Child<QAction>("ActionExecute").trigger();
    ASSERT_EQ(m_dialogs.Messages().size(), 1u);
    EXPECT_EQ(m_dialogs.Messages()[0].text, QStringLiteral(u"プログラムの実行に失敗しました。\n") + Program().text());
    EXPECT_TRUE(Program().isEnabled());
}

TEST_F(FormCommandLineProgram, ATestRunWaitsForTheProgramAndCanStopWaiting)
{
    Program().setText(QString::fromStdU16String(Stayer()));
    WaitType().setCurrentIndex(0);
    bool lockedDuringTheWait = false;
    // The wait runs inside trigger() and goes on handling events, so the timer can fire in the
    // middle of it. The state is kept in a variable and checked afterwards, and a click on the
    // execute button ends the wait.
    QTimer::singleShot(200, [&] {
        lockedDuringTheWait = !Program().isEnabled() && !Child<QPushButton>("BtnOk").isEnabled()
            && Child<QPushButton>("BtnExecute").text() == QStringLiteral(u"実行中止");
        Child<QPushButton>("BtnExecute").click();
    });
    Child<QAction>("ActionExecute").trigger();
    // The script lives on after the wait was given up. The call also stores its id, which the
    // destructor needs to end it.
    EXPECT_TRUE(StayerRuns()) << "stopped, not waited out";
    EXPECT_TRUE(lockedDuringTheWait);
    EXPECT_TRUE(Program().isEnabled());
    EXPECT_EQ(Child<QPushButton>("BtnExecute").text(), QStringLiteral(u"実行"));
    EXPECT_EQ(Child<QStatusBar>("StatusBar1").currentMessage(), QStringLiteral(u"プログラムを実行しました。"));
}

TEST_F(FormCommandLineProgram, ASetTimeWithoutANumberEndsTheWaitAtOnce)
{
    Program().setText(QString::fromStdU16String(Stayer()));
    WaitType().setCurrentIndex(1);
    // The empty field gives no time to wait for, and the run neither waits out the 30 s of the
    // script nor warns.
    WaitTime().clear();
    Child<QAction>("ActionExecute").trigger();
    EXPECT_TRUE(StayerRuns()) << "not waited out";
    EXPECT_TRUE(m_dialogs.Messages().empty());
}
} // namespace

TEST_F(FormCommandLineProgram, TheStatusBarShowsTheHintOfTheFieldUnderTheMouse)
{
    m_dialog.show();
    for (const char* name : {"EditProgram", "EditArgs"}) {
        SCOPED_TRACE(name);
        auto& field = Child<QLineEdit>(name);
        // The event is built by hand with the local point (2, 2) and its global counterpart, so
        // the test does not depend on where the real mouse is.
        QEnterEvent enter(QPointF(2, 2), QPointF(2, 2), QPointF(field.mapToGlobal(QPoint(2, 2))));
        QApplication::sendEvent(&field, &enter);
        EXPECT_FALSE(field.statusTip().isEmpty());
        EXPECT_EQ(Child<QStatusBar>("StatusBar1").currentMessage(), field.statusTip());
    }
}
