/*
 * Drives the main window by its named actions, widgets and public methods, then checks what
 * happened to the window, the TAppIni singleton and the project files on disk. Files and settings
 * are prepared before Start(), since the start itself reads arguments and may restore or open a
 * project. Answers to message and file dialogs are queued in m_dialogs before the step that asks,
 * and the recorded requests pile up over a whole test, so later counts include earlier ones.
 * FormMainApproval adds a script and a self-starting project to check that nothing runs before the
 * user agrees.
 */
#include "app/gui/Tformmain.h"

#include "app/Tappini.h"
#include "app/Tproject.h"
#include "app/gui/Tformcommandlineprogram.h"
#include "app/gui/Tformconfigtimer.h"
#include "app/gui/Tformsettingtimerlog.h"
#include "app/gui/Tframeloaddate.h"
#include "app/gui/MainWindowTestBed.h"
#include "support/ModalAnswer.h"
#include "support/QtApplicationEnvironment.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QSystemTrayIcon>
#include <QTabWidget>
#include <QTimer>
#include <QTreeWidget>

namespace {
// A project file as the project writes it, with the source, the item choices and the timer given.
void WriteProject(const std::filesystem::path& file, const std::u16string& source,
                  std::vector<std::u16string> itemChoices = {}, TTimerConfig timer = {})
{
    // Fields that are not passed keep their default values. A file written without a timer
    // argument therefore opens with the timer off, and several tests depend on that.
    TProject project;
    project.SourcePath = source;
    project.ItemChoices = std::move(itemChoices);
    project.TimerConfig = timer;
    project.SaveToFile(file);
}

// Adds nothing to the base and serves to name the suite. Start, Child, File, Write and m_dialogs
// are inherited, and FormMainApproval derives from this class in turn.
class FormMain : public TMainWindowTest
{
};

TEST_F(FormMain, AFirstStartIsAnUntitledProjectWithTheTimerOff)
{
    TFormMain& form = Start();
    // An untitled project is one whose file name is the empty string; the title then shows （無題） in
    // place of a name.
    EXPECT_EQ(form.windowTitle(), QStringLiteral(u"TovrenTirova版 - (無題)"));
    EXPECT_FALSE(Child<QAction>("ActionTimer").isChecked());
    EXPECT_FALSE(Child<QTimer>("Timer1").isActive());
    EXPECT_EQ(form.GetProjectFileName(), u"");
    EXPECT_TRUE(m_dialogs.Messages().empty());
}

TEST_F(FormMain, TheFirstArgumentThatNamesAProjectFileIsOpened)
{
    // Three arguments, two of which must be passed over: notes.txt exists but has the wrong
    // ending, missing.TovrenR has the right ending but no file. shop.TOVRENR meets both
    // conditions, and its capitals show that the ending is compared without regard to case.
    Write(File("notes.txt"), "text");
    WriteProject(File("shop.TOVRENR"), u"/srv/mails");
    Start({File("notes.txt").u16string(), File("missing.TovrenR").u16string(), File("shop.TOVRENR").u16string()});
    EXPECT_EQ(m_form->GetProjectFileName(), File("shop.TOVRENR").u16string());
    EXPECT_EQ(m_form->windowTitle(), QStringLiteral(u"TovrenTirova版 - shop.TOVRENR"));
    EXPECT_EQ(Child<QComboBox>("ComboBoxDirectory").currentText(), QStringLiteral("/srv/mails"));
    // Opening by argument also counts as recent use, so the file has to stand first in the list
    // behind the reopen menu.
    EXPECT_EQ(TAppIni::GetInstance().GetProjectFileNameList().front(), File("shop.TOVRENR").u16string());
}

TEST_F(FormMain, TheLastProjectIsRestoredOnlyWhenItsFileIsThere)
{
    // The restore happens while the window starts, so both settings must be in place before
    // Start(). The second Start() below uses the same singleton and plays the next run of the
    // program.
    TAppIni& settings = TAppIni::GetInstance();
    settings.SetProjectFileRestore(true);
    settings.SetLastProjectFile(File("gone.TovrenR").u16string());
    Start();
    EXPECT_EQ(m_form->GetProjectFileName(), u"");
    EXPECT_TRUE(m_dialogs.Messages().empty()) << "nothing is said of a vanished last project";

    WriteProject(File("last.TovrenR"), u"/srv/last");
    settings.SetLastProjectFile(File("last.TovrenR").u16string());
    Start();
    EXPECT_EQ(m_form->GetProjectFileName(), File("last.TovrenR").u16string());
}

TEST_F(FormMain, OpenReplacesTheProjectAndAFileThatCannotBeReadChangesNothing)
{
    WriteProject(File("a.TovrenR"), u"/srv/a", {u"色", u"サイズ"});
    WriteProject(File("b.TovrenR"), u"/srv/b", {u"名入れ"});
    // Readable text in a known layout, so the failure comes from the MAILTYPE value and not from
    // access to the file.
    Write(File("broken.TovrenR"), "[EML]\r\nMAILTYPE=9\r\n");
    Start();
    // The answer has to be queued first, because the action asks for the file while trigger() is
    // still running.
    m_dialogs.AnswerFile(Q(File("a.TovrenR")));
    Child<QAction>("ActionFileOpen").trigger();
    EXPECT_EQ(m_dialogs.FileRequests().back().options.filter, QStringLiteral(u"設定ファイル(*.TovrenR)"));
    EXPECT_EQ(m_form->GetItemChoices(), (std::vector<std::u16string>{u"色", u"サイズ"}));
    m_dialogs.AnswerFile(Q(File("b.TovrenR")));
    Child<QAction>("ActionFileOpen").trigger();
    EXPECT_EQ(m_dialogs.FileRequests().back().options.initialPath, Q(File("a.TovrenR"))) << "starts at the project";
    // The first project had two choices and this one has one. Appending instead of replacing would
    // give three rows here.
    EXPECT_EQ(m_form->GetItemChoices(), std::vector<std::u16string>{u"名入れ"}) << "the rows of the first are gone";

    m_dialogs.AnswerFile(Q(File("broken.TovrenR")));
    Child<QAction>("ActionFileOpen").trigger();
    ASSERT_EQ(m_dialogs.Messages().size(), 1u);
    EXPECT_TRUE(m_dialogs.Messages()[0].text.startsWith(QStringLiteral(u"ファイルの読み込みに失敗しました。\r\n")));
    // After the failed load the window must still hold b completely, both its path and the values
    // in the controls. A load that filled the controls before it knew the file was good would
    // break this.
    EXPECT_EQ(m_form->GetProjectFileName(), File("b.TovrenR").u16string());
    EXPECT_EQ(Child<QComboBox>("ComboBoxDirectory").currentText(), QStringLiteral("/srv/b"));

    // A missing file is told apart from an unreadable one: LoadProject returns false and the
    // message names the path.
    EXPECT_FALSE(m_form->LoadProject(File("none.TovrenR").u16string()));
    EXPECT_EQ(m_dialogs.Messages().back().text,
              QStringLiteral(u"ファイルが見つかりません。\r\n") + Q(File("none.TovrenR")));
}

TEST_F(FormMain, NewPutsEveryPageBackAndForgetsThePrograms)
{
    WriteProject(File("a.TovrenR"), u"/srv/a", {u"色"});
    Start({File("a.TovrenR").u16string()});
    // The program goes straight into the project, so the list view is filled by the explicit call
    // that follows. Without a row in it, the later check for zero rows would prove nothing about
    // New.
    m_form->Project().CommandLinePrograms.push_back(TCommandLineProgram(u"/bin/true"));
    m_form->ShowCommandLinePrograms();
    // Moves away from the first page, so that index 0 after New is a real change.
    Child<QTabWidget>("PageControlMain").setCurrentIndex(3);
    EXPECT_EQ(m_form->statusBar()->currentMessage(), QStringLiteral(u"ファイルを読み込みました。"));
    Child<QAction>("ActionFileNew").trigger();
    EXPECT_EQ(m_form->statusBar()->currentMessage(), QString()) << "nothing was read into the new project";
    EXPECT_EQ(m_form->windowTitle(), QStringLiteral(u"TovrenTirova版 - (無題)"));
    EXPECT_EQ(Child<QTabWidget>("PageControlMain").currentIndex(), 0);
    EXPECT_EQ(Child<QComboBox>("ComboBoxDirectory").currentText(), QString());
    EXPECT_TRUE(m_form->GetItemChoices().empty());
    EXPECT_EQ(Child<QTreeWidget>("ListViewCommandLine").topLevelItemCount(), 0);
    EXPECT_TRUE(m_form->Project().CommandLinePrograms.empty());
}

TEST_F(FormMain, SaveOfAnUntitledProjectAsksForAFileAndWritesTheControls)
{
    Start();
    // The values are entered in the controls, not in the project, so the save has to collect them
    // from the window before it writes.
    Child<QComboBox>("ComboBoxDirectory").setEditText(QStringLiteral("/srv/mails"));
    Child<QLineEdit>("EditOrderPath").setText(QStringLiteral("/tmp/out/order.csv"));
    // The index of the combo box is what gets stored: entry 1 here is expected back as Encoding 1.
    // Reordering the entries would change the meaning of saved files.
    Child<QComboBox>("ComboBoxItemEncoding").setCurrentIndex(1);
    m_form->ShowItemChoices({u"色"});
    m_dialogs.AnswerFile(Q(File("shop.TovrenR")));
    Child<QAction>("ActionFileSave").trigger();
    const auto& request = m_dialogs.FileRequests().back();
    EXPECT_EQ(request.kind, TScriptedDialogs::TFileDialogKind::fdkSave);
    EXPECT_EQ(request.options.defaultSuffix, QStringLiteral("TovrenR"));

    // A fresh TProject read from disk shows that the values reached the file and not merely the
    // project in memory.
    TProject saved;
    saved.LoadFromFile(File("shop.TovrenR"));
    EXPECT_EQ(saved.SourcePath, u"/srv/mails");
    EXPECT_EQ(saved.CsvSaveType.Order.Path, u"/tmp/out/order.csv");
    EXPECT_EQ(saved.CsvSaveType.Item.Encoding, 1);
    EXPECT_EQ(saved.ItemChoices, std::vector<std::u16string>{u"色"});
    EXPECT_EQ(m_form->windowTitle(), QStringLiteral(u"TovrenTirova版 - shop.TovrenR"));
    EXPECT_EQ(TAppIni::GetInstance().GetProjectFileNameList().front(), File("shop.TovrenR").u16string());

    Child<QComboBox>("ComboBoxDirectory").setEditText(QStringLiteral("/srv/other"));
    Child<QAction>("ActionFileSave").trigger();
    // The one request is still that of the first save, as the list is not cleared between the two.
    EXPECT_EQ(m_dialogs.FileRequests().size(), 1u) << "a titled project is saved without a dialog";
    saved.LoadFromFile(File("shop.TovrenR"));
    EXPECT_EQ(saved.SourcePath, u"/srv/other");
}

TEST_F(FormMain, SaveOfAProjectOfTheOldFormatAsksFirst)
{
    // Written by the same helper as the other projects, so its .ini name is what sets it apart.
    // Loading it is allowed; the question comes at the save.
    WriteProject(File("old.ini"), u"/srv/old");
    Start();
    ASSERT_TRUE(m_form->LoadProject(File("old.ini").u16string()));
    // Cancel must end the save before any file dialog opens, and SaveCurrentProject reports that
    // as 0. OK leads on to the file dialog, returns 1 and makes the new file the current project.
    m_dialogs.AnswerMessage(TModalResult::mrCancel);
    EXPECT_EQ(m_form->SaveCurrentProject(), 0);
    ASSERT_EQ(m_dialogs.Messages().size(), 1u);
    EXPECT_EQ(m_dialogs.Messages()[0].buttons, unsigned(mbOK | mbCancel));
    EXPECT_TRUE(m_dialogs.FileRequests().empty());

    m_dialogs.AnswerMessage(TModalResult::mrOk);
    m_dialogs.AnswerFile(Q(File("new.TovrenR")));
    EXPECT_EQ(m_form->SaveCurrentProject(), 1);
    EXPECT_TRUE(std::filesystem::exists(File("new.TovrenR")));
    EXPECT_EQ(m_form->GetProjectFileName(), File("new.TovrenR").u16string());
}

TEST_F(FormMain, SaveAsOntoTheSettingsFileIsRefusedInAnyCase)
{
    Start();
    const QString settings = Q(TAppIni::GetInstance().GetIniFileName());
    // Keeps the folder of the settings file, slash included, and puts a name in other capitals
    // behind it: /cfg/x.ini would give /cfg/tovrenr.INI. Where file names are case-sensitive this
    // is a different file, so its absence at the end shows that the refusal came before any
    // writing.
    const QFileInfo other(settings.left(settings.lastIndexOf(QLatin1Char('/')) + 1) + QStringLiteral("tovrenr.INI"));
    m_dialogs.AnswerFile(other.filePath());
    EXPECT_EQ(m_form->SaveProjectAs(), 0);
    ASSERT_EQ(m_dialogs.Messages().size(), 1u);
    EXPECT_EQ(m_dialogs.Messages()[0].text,
              QStringLiteral(u"tovrenr.INIは、システムで使用しています。\n別名で保存してください"));
    EXPECT_EQ(m_dialogs.Messages()[0].type, TMsgDlgType::mtError);
    EXPECT_FALSE(other.exists());
}

TEST_F(FormMain, AFailingSaveWarnsAndThenOffersSaveAs)
{
    WriteProject(File("shop.TovrenR"), u"/srv/mails");
    Start({File("shop.TovrenR").u16string()});
    // A directory cannot be opened for writing as a file, so the save fails even for root, whom a
    // missing write permission would not stop. The file has to go first, as its name is needed for
    // the directory.
    std::filesystem::remove(File("shop.TovrenR"));
    // a folder where the file was
    std::filesystem::create_directory(File("shop.TovrenR"));
    Child<QAction>("ActionFileSave").trigger();
    ASSERT_EQ(m_dialogs.Messages().size(), 1u);
    EXPECT_TRUE(m_dialogs.Messages()[0].text.startsWith(QStringLiteral(u"ファイルの保存に失敗しました。\r\n")));
    // No file is queued as an answer to this dialog, so the project ends up with no new path and
    // keeps the old one.
    EXPECT_EQ(m_dialogs.FileRequests().size(), 1u) << "then the Save As dialog";
    EXPECT_EQ(m_form->GetProjectFileName(), File("shop.TovrenR").u16string()) << "the path stays";
}

TEST_F(FormMain, TheReopenMenuListsTheRecentProjectsFromZero)
{
    WriteProject(File("a.TovrenR"), u"/srv/a");
    TAppIni& settings = TAppIni::GetInstance();
    // The list puts the newest entry first. Adding gone and then a makes a the entry &0 and gone
    // the entry &1.
    settings.AddProjectFileName(File("gone.TovrenR").u16string());
    settings.AddProjectFileName(File("a.TovrenR").u16string());
    Start();
    // Called directly because no menu is popped up here; the entries are read after this call.
    m_form->MenuFileClick();
    QMenu& reopen = Child<QMenu>("MenuFileReOpen");
    ASSERT_EQ(reopen.actions().size(), 2);
    EXPECT_EQ(reopen.actions()[0]->text(), QStringLiteral("&0.") + Q(File("a.TovrenR")));
    EXPECT_EQ(reopen.actions()[1]->text(), QStringLiteral("&1.") + Q(File("gone.TovrenR")));

    // The vanished file is tried first, while the order of the entries is still the one checked
    // above. Failing to open it must neither drop it from the list nor spoil the other entry.
    reopen.actions()[1]->trigger();
    ASSERT_EQ(m_dialogs.Messages().size(), 1u);
    EXPECT_EQ(m_dialogs.Messages()[0].text,
              Q(File("gone.TovrenR")) + QStringLiteral(u"\nファイルが見つかりませんでした。"));
    EXPECT_EQ(settings.GetProjectFileNameList().size(), 2u) << "the entry stays";
    reopen.actions()[0]->trigger();
    EXPECT_EQ(m_form->GetProjectFileName(), File("a.TovrenR").u16string());
}

TEST_F(FormMain, ClosingKeepsTheLastProjectAndSavesTheSettings)
{
    Start();
    m_form->close();
    TAppIni& settings = TAppIni::GetInstance();
    // Changes the value in memory alone. Reading back an empty string after the reload therefore
    // proves that close() had written the settings file.
    settings.SetLastProjectFile(u"changed");
    settings.LoadFromFile(settings.GetIniFileName());
    EXPECT_EQ(settings.GetLastProjectFile(), u"") << "an untitled project";
    EXPECT_GE(settings.GetWindowMonitors(), 1);
}

TEST_F(FormMain, AProgramListIsEditedInTheProjectAndLostWithAnUnsavedProject)
{
    WriteProject(File("a.TovrenR"), u"/srv/a");
    Start({File("a.TovrenR").u16string()});
    // Registered before the trigger, since the action does not return until the modal dialog is
    // closed, and the callback does that with BtnOk. Inside it, ::Child picks the free function,
    // because the fixture has a member of the same name that would hide it.
    WhenModal<TFormCommandLineProgram>([](TFormCommandLineProgram& dialog) {
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral(u"変換後実行プログラム"));
        ::Child<QLineEdit>(dialog, "EditProgram").setText(QStringLiteral("/usr/bin/first"));
        ::Child<QPushButton>(dialog, "BtnOk").click();
    });
    Child<QAction>("ActionCommandLineInsert").trigger();
    WhenModal<TFormCommandLineProgram>([](TFormCommandLineProgram& dialog) {
        ::Child<QLineEdit>(dialog, "EditProgram").setText(QStringLiteral("/usr/bin/second"));
        ::Child<QPushButton>(dialog, "BtnOk").click();
    });
    Child<QAction>("ActionCommandLineInsert").trigger();
    // No row is selected by hand, so the move works on the row the last insert left selected. The
    // project and the list view must agree on the new order, second before first.
    Child<QAction>("ActionCommandLineMoveUp").trigger();
    ASSERT_EQ(m_form->Project().CommandLinePrograms.size(), 2u);
    EXPECT_EQ(m_form->Project().CommandLinePrograms[0].GetProgram(), u"/usr/bin/second");
    auto& list = Child<QTreeWidget>("ListViewCommandLine");
    EXPECT_EQ(list.topLevelItem(0)->text(0), QStringLiteral("/usr/bin/second"));

    // Deleting asks for confirmation, so the yes has to wait in the queue. Once second is gone,
    // the selection must land on the remaining row.
    m_dialogs.AnswerMessage(TModalResult::mrYes);
    Child<QAction>("ActionCommandLineDelete").trigger();
    ASSERT_EQ(m_form->Project().CommandLinePrograms.size(), 1u);
    EXPECT_EQ(list.selectedItems().front()->text(0), QStringLiteral("/usr/bin/first"));

    // The file on disk never received the inserted programs, so loading it again brings back an
    // empty list.
    ASSERT_TRUE(m_form->LoadProject(File("a.TovrenR").u16string()));
    EXPECT_TRUE(m_form->Project().CommandLinePrograms.empty()) << "the edit went with the old project";
    EXPECT_EQ(list.topLevelItemCount(), 0);
}

TEST_F(FormMain, TheTimerDisablesEditingAndItsDialogSetsTheInterval)
{
    Start();
    Child<QAction>("ActionTimer").trigger();
    EXPECT_TRUE(Child<QTimer>("Timer1").isActive());
    // QTimer counts in milliseconds: the default of 600 seconds becomes 600000.
    EXPECT_EQ(Child<QTimer>("Timer1").interval(), 600000);
    EXPECT_FALSE(Child<QTabWidget>("PageControlMain").isEnabled());
    EXPECT_FALSE(Child<QAction>("ActionConvert").isEnabled());
    EXPECT_FALSE(Child<QAction>("ActionFileOpen").isEnabled());
    // The timer does not lock everything: saving and the help action stay available while pages,
    // conversion and opening are off.
    EXPECT_TRUE(Child<QAction>("ActionFileSave").isEnabled());
    EXPECT_TRUE(Child<QAction>("ActionHelpShowDownloadPage").isEnabled());

    // The interval cannot be changed under a running timer, which is why the timer is switched off
    // before the dialog is opened below.
    EXPECT_FALSE(Child<QAction>("ActionSettingTimer").isEnabled());

    Child<QAction>("ActionTimer").trigger();
    EXPECT_FALSE(Child<QTimer>("Timer1").isActive());
    EXPECT_TRUE(Child<QTabWidget>("PageControlMain").isEnabled());
    // One callback presses OK twice. The 0 is refused with a message and leaves the dialog open,
    // so the same dialog can then take 5 and close.
    WhenModal<TFormConfigTimer>([](TFormConfigTimer& dialog) {
        ::Child<QLineEdit>(dialog, "EditSecond").setText(QStringLiteral("0"));
        ::Child<QPushButton>(dialog, "BtnOk").click();
        ::Child<QCheckBox>(dialog, "CheckBoxEnableStartUp").setChecked(true);
        ::Child<QLineEdit>(dialog, "EditSecond").setText(QStringLiteral("5"));
        ::Child<QPushButton>(dialog, "BtnOk").click();
    });
    Child<QAction>("ActionSettingTimer").trigger();
    EXPECT_EQ(MessageTexts(), std::vector<QString>{QStringLiteral(u"実行時間(秒)には1以上の整数を入力してください。")});
    // The check box stores a wish for the next opening of the project; accepting the dialog does
    // not start the timer now. Switched on by hand, it then runs with the new interval, 5 seconds
    // as 5000.
    EXPECT_FALSE(Child<QTimer>("Timer1").isActive()) << "the timer stays off after the dialog";
    EXPECT_EQ(m_form->Project().TimerConfig, (TTimerConfig{true, 5}));
    Child<QAction>("ActionTimer").trigger();
    EXPECT_EQ(Child<QTimer>("Timer1").interval(), 5000);
}

TEST_F(FormMain, AProjectThatAsksForTheTimerSwitchesItOnWhenOpened)
{
    WriteProject(File("timer.TovrenR"), u"/srv/a", {}, TTimerConfig{true, 42});
    WriteProject(File("plain.TovrenR"), u"/srv/a");
    // Must be queued before Start(), because the file is opened, and the question asked, during
    // the start.
    m_dialogs.AnswerMessage(TModalResult::mrYes);
    Start({File("timer.TovrenR").u16string()});
    EXPECT_EQ(m_dialogs.Messages().size(), 1u) << "the user lets the file start its timer";
    EXPECT_TRUE(Child<QTimer>("Timer1").isActive());
    EXPECT_EQ(Child<QTimer>("Timer1").interval(), 42000);
    EXPECT_TRUE(Child<QAction>("ActionTimer").isChecked());
    // Loading by method works even while the timer runs. A project without the flag has to stop
    // the timer left by the previous one and clear the check mark as well.
    ASSERT_TRUE(m_form->LoadProject(File("plain.TovrenR").u16string()));
    EXPECT_FALSE(Child<QTimer>("Timer1").isActive());
    EXPECT_FALSE(Child<QAction>("ActionTimer").isChecked());
}
// A project file that starts its timer by itself and runs a program: before anything runs the window shows
// what it would run and asks; a yes is kept for that file and those programs.
class FormMainApproval : public FormMain
{
protected:
    void SetUp() override
    {
        std::filesystem::create_directory(File("mails"));
        // The script writes to the path in its first argument, so the mere existence of that file
        // tells that the program ran.
        Write(File("mark.sh"), "#!/bin/sh\necho ran > \"$1\"\n");
        // A file written as text has no execute permission, and without it the script could not be
        // started as a program.
        std::filesystem::permissions(File("mark.sh"), std::filesystem::perms::owner_all);
        WriteStarting(File("sent.TovrenR"), u"");
    }

    // the timer on at opening, every second, and the script marking a file after each run
    void WriteStarting(const std::filesystem::path& file, const std::u16string& moreArgs)
    {
        TProject project;
        project.SourcePath = File("mails").u16string();
        project.CsvSaveType.Order.Path = File("order.csv").u16string();
        project.TimerConfig = TTimerConfig{true, 1};
        // All arguments travel in one string, so the path is quoted to stay a single argument if
        // the folder has a space in its name. Further arguments come after the closing quote and
        // must bring their own leading space, as " --more" does.
        project.CommandLinePrograms
            = {TCommandLineProgram(File("mark.sh").u16string(), u"\"" + File("ran").u16string() + u"\"" + moreArgs)};
        project.SaveToFile(file);
    }

    // A false result means that the timer is stopped and the action unchecked; either one being on
    // gives true.
    bool TimerOn() { return Child<QTimer>("Timer1").isActive() || Child<QAction>("ActionTimer").isChecked(); }
};

TEST_F(FormMainApproval, ADeclinedProjectRunsNothing)
{
    // No answer is queued, which counts as declining.
    Start({File("sent.TovrenR").u16string()});
    ASSERT_EQ(m_dialogs.Messages().size(), 1u);
    const auto& question = m_dialogs.Messages()[0];
    EXPECT_EQ(question.type, TMsgDlgType::mtConfirmation);
    EXPECT_EQ(question.buttons, unsigned(mbYes | mbNo));
    EXPECT_TRUE(
        question.text.contains(QStringLiteral(u"読み込み時にタイマーを有効にして、1秒ごとに変換処理を実行する")));
    // The question has to show the full command line, program and arguments as they would be run,
    // so that the user knows what is being agreed to.
    EXPECT_TRUE(question.text.contains(QStringLiteral(u"変換後実行プログラム：\"") + Q(File("mark.sh"))
                                       + QStringLiteral("\" \"") + Q(File("ran")) + QStringLiteral("\"")))
        << question.text.toStdString();
    EXPECT_FALSE(TimerOn());

    // A refusal is not remembered: starting the conversion by hand asks a second time. Declined
    // again, it returns false and leaves neither the CSV file nor the script's mark.
    EXPECT_FALSE(m_form->Convert()) << "a run of it asks again and is declined";
    EXPECT_EQ(m_dialogs.Messages().size(), 2u);
    EXPECT_FALSE(m_form->IsRunning());
    EXPECT_FALSE(std::filesystem::exists(File("order.csv")));
    EXPECT_FALSE(std::filesystem::exists(File("ran")));
}

TEST_F(FormMainApproval, AYesIsKeptForTheFileUntilWhatItRunsChanges)
{
    // Just one yes is queued for the whole test. Any later question goes unanswered and so leaves
    // the timer off.
    m_dialogs.AnswerMessage(TModalResult::mrYes);
    Start({File("sent.TovrenR").u16string()});
    EXPECT_TRUE(TimerOn());
    // Switched off so that a running timer after the reload can come from the stored answer alone.
    m_form->SetTimerEnabled(false);
    // the answer is in the settings file
    TAppIni& settings = TAppIni::GetInstance();
    // Reading the settings again from disk replaces what is in memory, so an answer that had not
    // been saved would be lost and the question would come back.
    settings.LoadFromFile(settings.GetIniFileName());
    ASSERT_TRUE(m_form->LoadProject(File("sent.TovrenR").u16string()));
    EXPECT_EQ(m_dialogs.Messages().size(), 1u) << "asked once";
    EXPECT_TRUE(TimerOn());

    // The copy has the same content under another path. The count rising from 1 to 2 shows that
    // the answer belongs to the path as well as to the programs.
    std::filesystem::copy_file(File("sent.TovrenR"), File("copy.TovrenR"));
    ASSERT_TRUE(m_form->LoadProject(File("copy.TovrenR").u16string()));
    EXPECT_EQ(m_dialogs.Messages().size(), 2u) << "another file asks for itself";
    EXPECT_FALSE(TimerOn());

    // Same path, but the script gets one more argument. That is enough to void the stored yes, and
    // the count goes to 3.
    WriteStarting(File("sent.TovrenR"), u" --more");
    ASSERT_TRUE(m_form->LoadProject(File("sent.TovrenR").u16string()));
    EXPECT_EQ(m_dialogs.Messages().size(), 3u) << "a changed program asks again";
    EXPECT_FALSE(TimerOn());
}

TEST_F(FormMainApproval, AProjectTheUserSavedHimselfAsksNothing)
{
    Start();
    // Entered in the open project and then saved from the window, which stands for the user's own
    // consent. Loading the same content from a file that came from elsewhere would bring up the
    // question.
    m_form->Project().TimerConfig = TTimerConfig{true, 1};
    m_form->Project().CommandLinePrograms.push_back(TCommandLineProgram(File("mark.sh").u16string()));
    m_dialogs.AnswerFile(Q(File("mine.TovrenR")));
    ASSERT_EQ(m_form->SaveProjectAs(), 1);
    ASSERT_TRUE(m_form->LoadProject(File("mine.TovrenR").u16string()));
    EXPECT_TRUE(m_dialogs.Messages().empty());
    EXPECT_TRUE(TimerOn());
}

TEST_F(FormMain, WithoutATrayAMinimisedWindowStaysAnOrdinaryWindow)
{
    // With a tray the window may be hidden on minimising, so the behaviour checked here exists
    // only on a desktop without one.
    if (QSystemTrayIcon::isSystemTrayAvailable())
        GTEST_SKIP() << "this desktop has a tray";
    TAppIni::GetInstance().SetInTaskTray(true);
    Start();
    m_form->setWindowState(Qt::WindowMinimized);
    // Lets the pending events of the state change be handled before the window is examined.
    QCoreApplication::processEvents();
    EXPECT_TRUE(m_form->isVisible()) << "not hidden into a tray that is not there";
    EXPECT_FALSE(Child<QSystemTrayIcon>("TrayIcon1").isVisible());
    m_form->showNormal();
    EXPECT_FALSE(m_form->isMinimized());
}
} // namespace
