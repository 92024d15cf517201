/*
 * Runs conversions from the main window and compares the CSV files, log, progress bar, status bar
 * and message boxes with what is expected. A run over a folder of EML files goes on after Convert
 * returns, so tests wait for it with WaitForRun; a run over an Outlook folder stays on the GUI
 * thread and is over when Convert returns. To act in the middle of a run, a test hooks a signal of
 * the log or the progress bar and clicks from there. Further tests cover cancelling, the error
 * window, relative paths and runs started by the timer.
 */
#include "app/gui/Tformmain.h"

#include "app/ConversionBody.h"
#include "app/Tproject.h"
#include "app/gui/Tformerrormsg.h"
#include "app/gui/Tformsettingtimerlog.h"
#include "app/gui/Tframeloaddate.h"
#include "app/gui/MainWindowTestBed.h"
#include "support/FolderSnapshot.h"
#include "support/OutlookTestBed.h"
#include "common/gui/QtText.h"
#include "support/QtApplicationEnvironment.h"
#include "support/ScopedCurrentFolder.h"
#include "tests/app/FixtureSources.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QStatusBar>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>

#include <functional>
#include <map>
#include <optional>

namespace fs = std::filesystem;

namespace {
// Two levels above the fixtures folder: /src/tests/fixtures would give /src. The defined path must
// not end in a slash, because parent_path would then strip only the slash at its first step.
const fs::path kSourceRoot = fs::path(TOVREN_FIXTURES).parent_path().parent_path();
// Built from kSourceRoot, so it has to stay below it: constants in one source file are initialised
// in the order they are defined.
const fs::path kSampleMails = kSourceRoot / "examples" / "sample-mails";
const fs::path kSampleExpected = fs::path(TOVREN_FIXTURES) / "sample-expected";
const fs::path kBrokenOrder = fs::path(TOVREN_FIXTURES) / "run" / "a07-broken-order.eml";
// The same names that OutputsInto gives to the files, and those of the expected files, so one loop
// can compare each pair.
const char* const kCsvFiles[] = {"order.csv", "item.csv", "cancel.csv"};

// Replaces each occurrence of from, which must not be empty, since an empty text is found at every
// position and the loop would not end. A text without from comes back unchanged.
std::string Replace(std::string text, const std::string& from, const std::string& to)
{
    // The search goes on behind the inserted text, so a replacement that contains from is not
    // replaced again. With "aXbX", X to XY: found at 1, next search from 3, found at 4, result
    // "aXYbXY".
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

// Has no SetUp of its own, because the tests start the window in different ways: empty, with a
// project path, or from a certain working folder.
class FormMainRun : public TMainWindowTest
{
protected:
    // a new project of an EML folder, its three CSV files into the folder out
    void NewProject(const fs::path& mails)
    {
        // Comes first, since the fields below belong to the window that Start creates.
        Start();
        Child<QComboBox>("ComboBoxDirectory").setEditText(Q(mails));
        OutputsInto(m_out);
    }

    void OutputsInto(const fs::path& folder)
    {
        // Only fills in the fields. The folder need not exist; a run that saves files creates it.
        Child<QLineEdit>("EditOrderPath").setText(Q(folder / "order.csv"));
        Child<QLineEdit>("EditItemPath").setText(Q(folder / "item.csv"));
        Child<QLineEdit>("EditCancelPath").setText(Q(folder / "cancel.csv"));
    }

    // count order mails made from the sample's first order, the broken order at the index
    fs::path GeneratedMails(int count, int broken) const
    {
        // The arguments are the number of mails and the index of the broken one; an index outside
        // the range, such as -1, gives no broken mail.
        const fs::path folder = File("generated");
        fs::create_directory(folder);
        const std::string order = Read(kSampleMails / "01-order.eml");
        for (int i = 0; i < count; ++i) {
            char name[32];
            char number[32];
            // Five digits with leading zeros keep the order of the names equal to the order of the
            // indexes, so the broken mail sits at a known place in the run.
            std::snprintf(name, sizeof name, "%05d.eml", i);
            // Gives each mail an order number of its own: index 7 becomes
            // 654321-20240301-0000300007. The 26 characters and the closing zero fit into the 32
            // bytes.
            std::snprintf(number, sizeof number, "654321-20240301-%010d", 300000 + i);
            Write(folder / name,
                  i == broken ? Read(kBrokenOrder) : Replace(order, "654321-20240301-0000200001", number));
        }
        return folder;
    }

    // Not created by the fixture, so its existence after a run shows that the run wrote something.
    fs::path m_out = File("out");
};

TEST_F(FormMainRun, TheSampleProjectConvertsToTheExpectedCsvFiles)
{
    // the working folder of scripts/run.sh
    const TScopedCurrentFolder sourceRoot(kSourceRoot);
    // Taken before the run and compared after it, to show that converting leaves the mails as they
    // were.
    const auto mails = FolderSnapshot(kSampleMails);
    Start();
    m_dialogs.AnswerFile(Q(kSourceRoot / "examples" / "sample.TovrenR"));
    Child<QAction>("ActionFileOpen").trigger();
    ASSERT_EQ(m_form->GetProjectFileName(), (kSourceRoot / "examples" / "sample.TovrenR").u16string());
    // The project holds a relative path. Left as it is, the run would write into the source tree,
    // so the outputs are redirected next.
    EXPECT_EQ(Child<QLineEdit>("EditOrderPath").text(), QStringLiteral("sample-output/order.csv"));
    // the run writes into the test's folder instead of the sample's
    OutputsInto(m_out);

    Child<QAction>("ActionConvert").trigger();
    // The run has only begun when the trigger returns; the results may be read after WaitForRun
    // and not before.
    EXPECT_TRUE(m_form->IsRunning());
    WaitForRun();
    for (const char* name : kCsvFiles) {
        SCOPED_TRACE(name);
        EXPECT_EQ(Read(m_out / name), Read(kSampleExpected / name));
    }
    EXPECT_EQ(FolderSnapshot(kSampleMails), mails) << "no mail touched";
    EXPECT_TRUE(m_dialogs.Messages().empty());
    EXPECT_EQ(TFormErrorMsg::Current(), nullptr);
    EXPECT_FALSE(Child<QWidget>("PanelMain").isHidden()) << "back on the editing pages";
    EXPECT_EQ(Child<QPlainTextEdit>("MemoConvertLog").toPlainText(),
              QStringLiteral(u"変換処理を開始します。\nメール5件を読み込みました。"
                             u"注文2件、商品3件、キャンセル1件を保存しました。"));
    // The bar counts mails, and the sample folder holds five.
    EXPECT_EQ(Child<QProgressBar>("ProgressBarConvert").value(), 5);
    EXPECT_EQ(Child<QLabel>("StaticTextLoadDateLastReceivedTime").text(), QStringLiteral("1899/12/30 00:00:00"))
        << "the date test is off: no date was read";
}

// After a run the status bar and the log say what it did, also after a run that started programs (whose
// count once took the place of the mails').
TEST_F(FormMainRun, AfterARunTheStatusBarAndTheLogSayWhatItDid)
{
    // One row per kind of run: whether CSV paths are set, whether a program is started afterwards,
    // and the status text expected at the end.
    struct TCase
    {
        const char* name;
        bool csvSet;
        bool program;
        QString status;
    };
    // Shared by the first two rows on purpose: starting a program must not change the text.
    const QString saved = QStringLiteral(u"メール5件を読み込みました。注文2件、商品3件、キャンセル1件を保存しました。");
    const TCase cases[] = {
        {"csv_files", true, false, saved},
        {"csv_files_and_a_program", true, true, saved},
        {"no_csv_file", false, false,
         QStringLiteral(u"メール5件を読み込みました。") + ToQString(TConversionBody::kNoCsvFile)},
    };
    NewProject(kSampleMails);
    // The three runs use the same window one after another, so each pass sets both the paths and
    // the programs and relies on nothing from the pass before.
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.csvSet)
            OutputsInto(m_out);
        else
            for (const char* name : {"EditOrderPath", "EditItemPath", "EditCancelPath"})
                Child<QLineEdit>(name).clear();
        // Without this the program of the second case would still be in the list for the third.
        m_form->Project().CommandLinePrograms.clear();
        // A program that ends at once with success and has no effect of its own.
        if (c.program)
            m_form->Project().CommandLinePrograms.push_back(TCommandLineProgram(u"/bin/true"));
        ASSERT_TRUE(m_form->Convert());
        WaitForRun();
        EXPECT_EQ(m_form->statusBar()->currentMessage(), c.status);
        EXPECT_TRUE(Child<QPlainTextEdit>("MemoConvertLog").toPlainText().contains(c.status));
        EXPECT_EQ(fs::exists(m_out / "order.csv"), c.csvSet);
        // Removes the output before the next case. Otherwise the case without CSV files would find
        // the order.csv of the case before it.
        fs::remove_all(m_out);
    }
    EXPECT_TRUE(m_dialogs.Messages().empty());
}

// Esc once the last mail is converted: the run can no longer be stopped, so nothing is asked.
TEST_F(FormMainRun, EscAfterTheLastMailAsksNothingAndTheRunEnds)
{
    NewProject(kSampleMails);
    bool pressed = false;
    // The log line with the number of mails read appears once the last mail is done, so it marks
    // the moment to press. The window is the context object, which ends the connection with it.
    QObject::connect(&Child<QPlainTextEdit>("MemoConvertLog"), &QPlainTextEdit::textChanged, m_form.get(), [&] {
        if (!pressed
            && Child<QPlainTextEdit>("MemoConvertLog").toPlainText().contains(QStringLiteral(u"件を読み込みました"))) {
            pressed = true;
            // Puts the click off until control is back in the event loop, instead of clicking from
            // within the log's own change signal.
            QTimer::singleShot(0, m_form.get(), [&] { Child<QPushButton>("BtnConvertCancel").click(); });
        }
    });
    // No question is expected, but a Yes is ready all the same: if one came up, the run would be
    // cancelled and the missing files would show it too.
    m_dialogs.AnswerMessage(TModalResult::mrYes);
    ASSERT_TRUE(m_form->Convert());
    WaitForRun();
    EXPECT_TRUE(pressed);
    EXPECT_TRUE(m_dialogs.Messages().empty()) << "no question that nothing would follow";
    for (const char* name : kCsvFiles)
        EXPECT_TRUE(fs::exists(m_out / name)) << name;
}

TEST_F(FormMainRun, TheSampleOpenedByItsPathFromAnotherFolderConvertsItsFiveMailsBesideIt)
{
    // a copy of the sample, so that the run writes beside the copy and not into the checkout
    const fs::path examples = File("examples");
    fs::create_directory(examples);
    fs::copy_file(kSourceRoot / "examples" / "sample.TovrenR", examples / "sample.TovrenR");
    fs::copy(kSampleMails, examples / "sample-mails", fs::copy_options::recursive);
    const fs::path elsewhere = File("elsewhere");
    fs::create_directory(elsewhere);
    // The working folder is deliberately not the project's folder, so relative paths in the
    // project that were resolved against it would miss the mails and leave files here.
    const TScopedCurrentFolder inElsewhere(elsewhere);
    // as a double-click opens it
    Start({(examples / "sample.TovrenR").u16string()});

    Child<QAction>("ActionConvert").trigger();
    WaitForRun();
    for (const char* name : kCsvFiles) {
        SCOPED_TRACE(name);
        // The project's own relative output path is kept in this test, and it has to lead to a
        // folder beside the project file.
        EXPECT_EQ(Read(examples / "sample-output" / name), Read(kSampleExpected / name));
    }
    EXPECT_EQ(Child<QProgressBar>("ProgressBarConvert").value(), 5) << "five mails";
    EXPECT_TRUE(m_dialogs.Messages().empty());
    EXPECT_TRUE(fs::is_empty(elsewhere)) << "nothing made in the working folder";
}

TEST_F(FormMainRun, AProjectOpenedByARelativePathIsRememberedByItsAbsolutePath)
{
    const fs::path examples = File("examples");
    fs::create_directory(examples);
    fs::copy_file(kSourceRoot / "examples" / "sample.TovrenR", examples / "sample.TovrenR");
    // Symbolic links are resolved in the expected path, since the temporary folder may be reached
    // through one while the current folder is reported without it.
    const fs::path absolute = fs::canonical(examples) / "sample.TovrenR";
    {
        // The working folder counts only while the project is opened and the window closed. It is
        // restored at the end of the block, and the remembered path must be usable without it.
        const TScopedCurrentFolder inFolder(m_folder.Path());
        Start({u"examples/sample.TovrenR"});
        m_form->close();
    }
    TAppIni& settings = TAppIni::GetInstance();
    // Reads the settings again from their file, so the checks see what was stored and not what was
    // left in memory.
    settings.LoadFromFile(settings.GetIniFileName());
    EXPECT_EQ(settings.GetProjectFileNameList(), std::vector<std::u16string>{absolute.u16string()});
    EXPECT_EQ(settings.GetLastProjectFile(), absolute.u16string());
}

TEST_F(FormMainRun, ACancelOfALongRunWritesNothingAndTouchesNoMail)
{
    // The broken mail has index 1000, so it is the 1001st of 2000. It leaves a message in the log
    // that serves as the signal to cancel, with plenty of mails still to come.
    const fs::path mails = GeneratedMails(2000, 1000);
    const auto before = FolderSnapshot(mails);
    NewProject(mails);
    Child<QCheckBox>("CheckBoxAfterMoveMail").setChecked(true);
    // Chooses deletion of the mails after the run, the setting under which a cancel that came
    // through too late would do the most harm.
    Child<QComboBox>("ComboBoxAfterMoveType").setCurrentIndex(2);
    // Called by hand because setChecked does not emit clicked, so the window would not learn of
    // the new state.
    m_form->CheckBoxAfterMoveMailClick();
    // Cancel as soon as the log shows the broken mail, halfway through
    bool clicked = false;
    QObject::connect(&Child<QPlainTextEdit>("MemoConvertLog"), &QPlainTextEdit::textChanged, m_form.get(), [&] {
        if (!clicked && Child<QPlainTextEdit>("MemoConvertLog").toPlainText().contains(QStringLiteral(u"注文確認"))) {
            clicked = true;
            // The click comes from the event loop after the log has finished its change, while the
            // run continues.
            QTimer::singleShot(0, m_form.get(), [&] { Child<QPushButton>("BtnConvertCancel").click(); });
        }
    });
    m_dialogs.AnswerMessage(TModalResult::mrYes);
    ASSERT_TRUE(m_form->Convert());
    WaitForRun();

    EXPECT_TRUE(clicked);
    EXPECT_EQ(MessageTexts(),
              (std::vector<QString>{QStringLiteral(u"変換処理を中止しますか？"),
                                    QStringLiteral(u"変換処理をを中止しました。")}));
    EXPECT_FALSE(fs::exists(m_out)) << "no CSV file";
    EXPECT_EQ(FolderSnapshot(mails), before) << "no mail deleted";
    EXPECT_LT(Child<QProgressBar>("ProgressBarConvert").value(), 2000);
    // The cancel was asked for at the 1001st mail, so the bar must be past 1000; together with the
    // limit above, this shows a stop in the middle and not at either end.
    EXPECT_GT(Child<QProgressBar>("ProgressBarConvert").value(), 1000);
    EXPECT_EQ(TFormErrorMsg::Current(), nullptr) << "a cancelled run shows no error window";
    EXPECT_TRUE(Child<QAction>("ActionFileOpen").isEnabled()) << "the commands are back";
}

TEST_F(FormMainRun, CancelAnsweredNoLetsTheRunFinish)
{
    const fs::path mails = GeneratedMails(300, 100);
    NewProject(mails);
    bool asked = false;
    QObject::connect(&Child<QPlainTextEdit>("MemoConvertLog"), &QPlainTextEdit::textChanged, m_form.get(), [&] {
        if (!asked && Child<QPlainTextEdit>("MemoConvertLog").toPlainText().contains(QStringLiteral(u"注文確認"))) {
            asked = true;
            // Uses the Convert command instead of the Cancel button; during a run it asks the same
            // question and does not start a second run.
            QTimer::singleShot(0, m_form.get(), [&] { Child<QAction>("ActionConvert").trigger(); });
        }
    });
    m_dialogs.AnswerMessage(TModalResult::mrNo);
    ASSERT_TRUE(m_form->Convert());
    WaitForRun();
    EXPECT_TRUE(asked) << "Convert during a run asks to cancel it";
    EXPECT_TRUE(fs::exists(m_out / "order.csv"));
    // All 300 mails counted: after No the run went on to its end and did not stop at the question.
    EXPECT_EQ(Child<QProgressBar>("ProgressBarConvert").value(), 300);
}

TEST_F(FormMainRun, ABadMailShowsTheErrorWindowWithItsMessage)
{
    const fs::path mails = File("mails");
    fs::create_directory(mails);
    fs::copy_file(kSampleMails / "01-order.eml", mails / "01-order.eml");
    // The name sorts after the good mail, and the error text has to give the full path, so that
    // the user can find the file.
    fs::copy_file(kBrokenOrder, mails / "02-broken.eml");
    NewProject(mails);
    ASSERT_TRUE(m_form->Convert());
    WaitForRun();
    // The error window is reached through Current() because it is not a child of the main window
    // that the fixture's Child could be asked for here.
    ASSERT_NE(TFormErrorMsg::Current(), nullptr);
    const QString shown = ::Child<QPlainTextEdit>(*TFormErrorMsg::Current(), "MemoErrorMsg").toPlainText();
    EXPECT_TRUE(shown.contains(QStringLiteral(u"注文確認メールの内容を読み取れなかったため、変換しませんでした。")));
    EXPECT_TRUE(shown.contains(Q(mails / "02-broken.eml")));
    EXPECT_TRUE(shown.endsWith(QStringLiteral(u"変換処理にエラーが発生しました。")));
    EXPECT_TRUE(fs::exists(m_out / "order.csv")) << "the good mail is converted all the same";
    TFormErrorMsg::Current()->close();
    // Carries out a deletion that close() has put off, at once and not at some later turn of the
    // event loop, so the window does not reach a later test that expects Current() to be null.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// An Outlook folder with the run fixtures: such a run stays on the GUI thread.
class FormMainOutlookRun : public FormMainRun
{
protected:
    void SetUp() override
    {
        // Builds the folders that the path in ComboBoxDirectory names further down; the two must
        // agree.
        TOutlookTestFolder& folder
            = m_bed.Outlook.AddTopFolder(u"個人用フォルダー").AddFolder(u"受信トレイ").AddFolder(u"Tirova");
        FixtureSources::AddToOutlook(folder);
        Start();
        Child<QComboBox>("ComboBoxMailType").setCurrentIndex(MailTypeToComboIndex(mlOutlookFolder, {}));
        Child<QComboBox>("ComboBoxDirectory").setEditText(QStringLiteral(u"\\個人用フォルダー\\受信トレイ\\Tirova"));
        OutputsInto(m_out);
        // the settings of the run fixtures
        TLoadMailCondition condition
            = TLoadMailCondition::Period(EncodeDateTime(2024, 1, 1), EncodeDateTime(2024, 1, 31, 23, 59, 59));
        // The period covers the whole of January 2024 up to its last second, but it takes effect
        // only with this switch on.
        condition.SetIsCheckDate(true);
        m_form->FrameLoadDate().ShowCondition(condition);
        // The choices from here to the encodings have to match those the expected files were made
        // with; changing one means making those files again.
        m_form->ShowItemChoices({u"色", u"サイズ"});
        m_form->ShowFieldOptions(TFieldOptions({TFieldOptions::foWrapping, TFieldOptions::foDeliveryCost}));
        m_form->ShowDeliveryDateTypes({OrderItem::TTirovaOrderItem::ddtDay, OrderItem::TTirovaOrderItem::ddtTime,
                                       OrderItem::TTirovaOrderItem::ddtNote});
        // Index 1 is set for the item and the cancel file only; the order file keeps its default.
        Child<QComboBox>("ComboBoxItemEncoding").setCurrentIndex(1);
        Child<QComboBox>("ComboBoxCancelEncoding").setCurrentIndex(1);
    }

    TOutlookTestBed m_bed;
};

TEST_F(FormMainOutlookRun, ConvertsOnTheGuiThreadToTheExpectedFiles)
{
    bool processedEvents = false;
    // Queued before Convert, which does not return until the run is over. The flag can become true
    // only if the window handles events while IsRunning still holds.
    QTimer::singleShot(0, m_form.get(), [&] { processedEvents = m_form->IsRunning(); });
    ASSERT_TRUE(m_form->Convert());
    EXPECT_FALSE(m_form->IsRunning()) << "the run is over when Convert returns";
    EXPECT_TRUE(processedEvents) << "the window handled its events during the run";
    for (const char* name : kCsvFiles) {
        SCOPED_TRACE(name);
        EXPECT_EQ(Read(m_out / name), Read(FixtureSources::kExpected / name));
    }
    ASSERT_NE(TFormErrorMsg::Current(), nullptr) << "the broken fixtures";
    TFormErrorMsg::Current()->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TEST_F(FormMainOutlookRun, ACancelStopsBeforeTheNextMail)
{
    // The click happens inside the signal and so inside the run itself, which shares this thread.
    // The bar then has to stay at 3, which shows that no fourth mail was begun.
    QObject::connect(&Child<QProgressBar>("ProgressBarConvert"), &QProgressBar::valueChanged, m_form.get(),
                     [&](int value) {
                         if (value == 3)
                             Child<QPushButton>("BtnConvertCancel").click();
                     });
    m_dialogs.AnswerMessage(TModalResult::mrYes);
    // True means that the run was started; a run cancelled later still gives true.
    ASSERT_TRUE(m_form->Convert());
    EXPECT_EQ(Child<QProgressBar>("ProgressBarConvert").value(), 3);
    EXPECT_EQ(MessageTexts(),
              (std::vector<QString>{QStringLiteral(u"変換処理を中止しますか？"),
                                    QStringLiteral(u"変換処理をを中止しました。")}));
    EXPECT_FALSE(fs::exists(m_out));
    EXPECT_FALSE(Child<QWidget>("PanelMain").isHidden());
}

TEST_F(FormMainOutlookRun, EscAfterTheLastMailAsksNothing)
{
    bool pressed = false;
    QObject::connect(&Child<QPlainTextEdit>("MemoConvertLog"), &QPlainTextEdit::textChanged, m_form.get(), [&] {
        if (!pressed
            && Child<QPlainTextEdit>("MemoConvertLog").toPlainText().contains(QStringLiteral(u"件を読み込みました"))) {
            pressed = true;
            // Clicked directly, with no timer in between, since Convert keeps the thread and the
            // click has to land before it returns.
            Child<QPushButton>("BtnConvertCancel").click();
        }
    });
    ASSERT_TRUE(m_form->Convert());
    EXPECT_TRUE(pressed);
    EXPECT_TRUE(m_dialogs.Messages().empty());
    EXPECT_TRUE(fs::exists(m_out / "order.csv"));
    ASSERT_NE(TFormErrorMsg::Current(), nullptr) << "the broken fixtures";
    TFormErrorMsg::Current()->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TEST_F(FormMainRun, AnInvalidSourceIsRefusedWithItsHelpAndNoRunStarts)
{
    // A plain file stands where a folder would be needed, so the path below it can neither exist
    // nor be created.
    Write(File("blocker"), "a file");
    NewProject(File("blocker") / "mails");
    // False, because the check of the source fails before a run begins; the pages stay visible and
    // there is nothing to wait for.
    EXPECT_FALSE(m_form->Convert());
    ASSERT_EQ(m_dialogs.Messages().size(), 1u);
    EXPECT_EQ(m_dialogs.Messages()[0].text, QStringLiteral(u"メールのあるフォルダを指定してください。"));
    EXPECT_EQ(m_dialogs.Messages()[0].helpContext, 38);
    EXPECT_EQ(m_dialogs.Messages()[0].buttons, unsigned(mbOK | mbHelp));
    EXPECT_FALSE(Child<QWidget>("PanelMain").isHidden());
    EXPECT_FALSE(m_form->IsRunning());
}

TEST_F(FormMainRun, ATimerRunStartsByItselfAndIsLogged)
{
    TProject project;
    project.SourcePath = kSampleMails.u16string();
    project.CsvSaveType.Order.Path = (m_out / "order.csv").u16string();
    // The timer is switched on in the saved project, so opening the project is enough to set it
    // going.
    project.TimerConfig = TTimerConfig{true, 1};
    project.SaveToFile(File("timer.TovrenR"));
    // Queued before Start, because the project is opened inside Start and the test gets no chance
    // to answer during it.
    m_dialogs.AnswerMessage(TModalResult::mrYes);
    Start({File("timer.TovrenR").u16string()});
    ASSERT_TRUE(Child<QTimer>("Timer1").isActive());

    // Both conditions are needed: the file can be there while the run is still finishing, and
    // before the first tick there is no run at all.
    ASSERT_TRUE(Eventually([&] { return fs::exists(m_out / "order.csv") && !m_form->IsRunning(); }));
    const QString log = ::Child<QPlainTextEdit>(m_form->TimerLog(), "MemoLog").toPlainText();
    EXPECT_TRUE(log.endsWith(QStringLiteral(u"] タイマー処理を実行"))) << log.toStdString();
    EXPECT_TRUE(Child<QTimer>("Timer1").isActive()) << "the end of the run switches the timer on again";
    EXPECT_FALSE(Child<QAction>("ActionConvert").isEnabled()) << "editing stays off while the timer is on";
}

TEST_F(FormMainRun, ATickWhoseChecksFailSwitchesTheTimerOffAndSaysSo)
{
    Write(File("blocker"), "a file");
    // The same unusable source as in the refused run, so the checks at the tick are sure to fail.
    NewProject(File("blocker") / "mails");
    Child<QAction>("ActionTimer").trigger();
    // Calls the tick by hand instead of waiting for the interval.
    m_form->Timer1Timer();
    EXPECT_FALSE(Child<QTimer>("Timer1").isActive());
    EXPECT_FALSE(Child<QAction>("ActionTimer").isChecked()) << "the button shows the timer off";
    EXPECT_TRUE(Child<QTabWidget>("PageControlMain").isEnabled()) << "the pages can be edited again";
    EXPECT_TRUE(Child<QAction>("ActionConvert").isEnabled());
    EXPECT_EQ(m_dialogs.Messages().size(), 1u);
    // The attempt is logged even though its checks failed.
    EXPECT_TRUE(::Child<QPlainTextEdit>(m_form->TimerLog(), "MemoLog")
                    .toPlainText()
                    .endsWith(QStringLiteral(u"タイマー処理を実行")));
    // If the button had stayed checked after the failure, this click would only have unchecked it
    // and a second one would be needed.
    Child<QAction>("ActionTimer").trigger();
    EXPECT_TRUE(Child<QTimer>("Timer1").isActive()) << "one click switches it on";
    EXPECT_TRUE(Child<QAction>("ActionTimer").isChecked());
}

// A save dialog during which the timer ticks.
class TTickingSaveDialogs : public TScriptedDialogs
{
public:
    // The callback runs before the answer is returned, so for the window it happens while the
    // dialog is open.
    std::optional<QString> SaveFile(QWidget* owner, const TFileDialogOptions& options) override
    {
        if (WhileOpen)
            WhileOpen();
        return TScriptedDialogs::SaveFile(owner, options);
    }
    // May be left empty, and is tested before the call, as calling an empty std::function throws.
    std::function<void()> WhileOpen;
};

TEST_F(FormMainRun, ASaveWaitsForTheRunThatTheTimerStartedDuringItsDialog)
{
    const fs::path mails = GeneratedMails(300, -1);
    // Declared before the window that uses it, so it is destroyed after it.
    TTickingSaveDialogs dialogs;
    TFormMain form(dialogs, {});
    form.show();
    form.StartUp();
    ::Child<QComboBox>(form, "ComboBoxDirectory").setEditText(Q(mails));
    ::Child<QLineEdit>(form, "EditOrderPath").setText(Q(m_out / "order.csv"));
    ::Child<QAction>(form, "ActionTimer").trigger();
    bool startedInDialog = false;
    // Starts a run from inside the save dialog, and notes whether it really began; without that
    // the test would pass with nothing to wait for.
    dialogs.WhileOpen = [&] {
        form.Timer1Timer();
        startedInDialog = form.IsRunning();
    };
    dialogs.AnswerFile(Q(File("shop.TovrenR")));
    // Returns only after the run from the dialog has ended, so the checks below need no
    // WaitForRun.
    ASSERT_EQ(form.SaveProjectAs(), 1);
    EXPECT_TRUE(startedInDialog);
    EXPECT_FALSE(form.IsRunning()) << "the project was saved once the run had ended";
    EXPECT_TRUE(fs::exists(m_out / "order.csv"));
    // Read back from disk, to show that the file holds the project as it was set up in the window.
    TProject saved;
    saved.LoadFromFile(File("shop.TovrenR"));
    EXPECT_EQ(saved.SourcePath, mails.u16string());
    EXPECT_TRUE(::Child<QTimer>(form, "Timer1").isActive()) << "the timer goes on";
    EXPECT_TRUE(dialogs.Messages().empty());
}

TEST_F(FormMainRun, DuringARunTheCommandsThatChangeTheProjectAreOff)
{
    const fs::path mails = GeneratedMails(200, 50);
    NewProject(mails);
    std::vector<bool> enabledDuring;
    QObject::connect(&Child<QPlainTextEdit>("MemoConvertLog"), &QPlainTextEdit::textChanged, m_form.get(), [&] {
        // Records the states once, at the first text in the log, when the run is under way; the
        // vector being empty is the sign that this has not happened yet.
        if (enabledDuring.empty() && !Child<QPlainTextEdit>("MemoConvertLog").toPlainText().isEmpty())
            for (const char* name :
                 {"ActionFileNew", "ActionFileOpen", "ActionFileSave", "ActionTimer", "ActionConvert"})
                enabledDuring.push_back(Child<QAction>(name).isEnabled());
    });
    ASSERT_TRUE(m_form->Convert());
    EXPECT_TRUE(Child<QWidget>("PanelMain").isHidden());
    WaitForRun();
    // The values follow the order of the names above. Convert stays on because it is the way to
    // cancel. If the log had never changed, the empty vector would fail here as well.
    EXPECT_EQ(enabledDuring, (std::vector<bool>{false, false, false, false, true}));
    EXPECT_TRUE(Child<QAction>("ActionFileSave").isEnabled());
}
} // namespace
