/*
 * Runs whole conversions on copies of the mail fixtures and compares the CSV files, the log, the
 * recorded events and the mail folders with what is expected. Maker reads the fixture's condition
 * and after-task members when it is called, so a test sets them first and calls Run then. The
 * recorder adds up over runs, so a test assigns a new one before a run that it judges alone. The
 * last tests break into the ending of a run through a process-wide hook, by a kill or a read-only
 * folder, and check that a later run completes it.
 */
#include "app/ConversionBody.h"

#include "app/EndingJournal.h"
#include "app/EndingTestPoint.h"

#include "app/Tcsvconverter.h"
#include "app/Tcsvconvertermaker.h"
#include "app/Tproject.h"
#include "base/Exception.h"
#include "common/TfileutilsShell.h"
#include "support/FolderSnapshot.h"
#include "support/ReadOnlyFile.h"
#include "support/ScopedCurrentFolder.h"
#include "support/XdgTestFolders.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace fs = std::filesystem;

namespace {
const fs::path kFixtureMails = fs::path(TOVREN_FIXTURES) / "run";
const fs::path kExpected = fs::path(TOVREN_FIXTURES) / "run-expected";

std::u16string Text(const fs::path& path)
{
    return TFileUtils::FromPath(path);
}

// What a program started in the background wrote into its marker file, once it has finished the line: the
// shell makes the file before it writes into it.
std::string MarkerText(const fs::path& marker)
{
    std::string text;
    // 1000 waits of 10 ms, so about ten seconds at most; then whatever has been read is returned,
    // and the caller's comparison fails if the line is not complete.
    for (int i = 0; i < 1000 && (text.empty() || text.back() != '\n'); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        text = fs::exists(marker) ? TXdgTestFolders::Read(marker) : std::string();
    }
    return text;
}

// What the run shows, in the order shown.
class TRecordedEvents : public IConversionRunEvents
{
public:
    void AddLog(const std::u16string& text) override { Log.push_back(text); }
    // A run can show more than one progress in turn, the mails and then the programs, so the
    // position starts again with each maximum.
    void SetProgressMaximum(int maximum) override
    {
        Maximums.push_back(maximum);
        Position = 0;
    }
    // Counts before it calls OnStep, so the callback gets 1 for the first step.
    void StepProgress() override
    {
        ++Position;
        if (OnStep)
            OnStep(Position);
    }
    void ShowNewestDate(TDateTime date) override { NewestDates.push_back(date); }
    void ShowErrorLog() override { ++ErrorWindows; }
    // Its answer is set by the test: with ReceiveFinishes false the run ends before any
    // conversion.
    bool ReceiveMail() override
    {
        ++Receives;
        return ReceiveFinishes;
    }
    bool IsCanceled() override { return Cancel; }
    // Keeps the position instead of a flag, so that a test sees both how often this came and after
    // which mail.
    void EndOfMails() override { EndOfMailsAt.push_back(Position); }
    void ShowSummary(const std::u16string& text) override { Summaries.push_back(text); }

    std::vector<std::u16string> Log;
    std::vector<int> Maximums;
    int Position = 0;
    std::vector<TDateTime> NewestDates;
    int ErrorWindows = 0;
    int Receives = 0;
    bool ReceiveFinishes = true;
    bool Cancel = false;
    std::function<void(int)> OnStep;
    std::vector<int> EndOfMailsAt;
    std::vector<std::u16string> Summaries;
};

// The run fixtures converted by the body as the window builds it: the project's CSV outputs, a maker of
// the project's settings (the mails of January 2024, two item choices, every optional column).
class ConversionBody : public ::testing::Test
{
protected:
    // The run gets a copy because its ending may delete or move mails; the originals stay as the
    // reference for the snapshots.
    void SetUp() override
    {
        fs::copy(kFixtureMails, m_mails, fs::copy_options::recursive);
        WriteTo(m_out, true);
    }

    // Sets all three outputs, so it also undoes a path that a test changed before. With isNew
    // false a run appends to the files that are there.
    void WriteTo(const fs::path& out, bool isNew)
    {
        m_project.CsvSaveType.Order = {Text(out / "order.csv"), 0, isNew};
        m_project.CsvSaveType.Item = {Text(out / "item.csv"), 1, isNew};
        m_project.CsvSaveType.Cancel = {Text(out / "cancel.csv"), 1, isNew};
    }

    // Builds a new maker from the members as they are now; a change to them later does not reach a
    // maker already built.
    std::unique_ptr<TCSVConverterMaker> Maker(const fs::path& mails) const
    {
        auto maker = std::make_unique<TCSVConverterMaker>();
        maker->SetSource(mlEmlFolder, Text(mails));
        // The period ends at 23:59:59 so that the whole of 31 January belongs to it; the bare date
        // would stand for the start of that day.
        TLoadMailCondition condition = m_condition.value_or(
            TLoadMailCondition::Period(EncodeDateTime(2024, 1, 1), EncodeDateTime(2024, 1, 31, 23, 59, 59)));
        // Applies to a test's own condition as well as to the default period.
        condition.SetIsCheckDate(true);
        maker->SetLoadCondition(condition);
        maker->SetItemChoices({u"色", u"サイズ"});
        maker->SetFieldOptions(TFieldOptions({TFieldOptions::foWrapping, TFieldOptions::foDeliveryCost}),
                               {OrderItem::TTirovaOrderItem::ddtDay, OrderItem::TTirovaOrderItem::ddtTime,
                                OrderItem::TTirovaOrderItem::ddtNote});
        if (m_afterTask)
            maker->SetAfterTask(m_afterTaskType, Text(m_afterTaskFolder));
        return maker;
    }

    // Each run has a maker and a body of its own, while the project, the recorder and the files on
    // disk carry over to the next run.
    TConversionBody::TOutcome Run(const fs::path& mails)
    {
        return TConversionBody(Maker(mails), m_project, m_events).Execute();
    }
    TConversionBody::TOutcome Run() { return Run(m_mails); }

    void ExpectTheExpectedCsvFiles() const { ExpectTheExpectedCsvFiles(m_out); }
    static void ExpectTheExpectedCsvFiles(const fs::path& out)
    {
        for (const char* name : {"order.csv", "item.csv", "cancel.csv"}) {
            SCOPED_TRACE(name);
            EXPECT_EQ(TXdgTestFolders::Read(out / name), TXdgTestFolders::Read(kExpected / name));
        }
    }
    bool Logged(const std::u16string& line) const
    {
        return std::find(m_events.Log.begin(), m_events.Log.end(), line) != m_events.Log.end();
    }

    // Must stay ahead of m_mails and m_out, which are initialised from its work folder; members
    // are initialised in the order of their declaration.
    TXdgTestFolders m_folders;
    fs::path m_mails = m_folders.Work() / "mails";
    // a folder the run has to make
    fs::path m_out = m_folders.Work() / "out" / "csv";
    TProject m_project;
    TRecordedEvents m_events;
    bool m_afterTask = false;
    TAfterTaskType m_afterTaskType = attDelete;
    fs::path m_afterTaskFolder;
    // Empty means the period of January 2024 that Maker fills in.
    std::optional<TLoadMailCondition> m_condition;
};

TEST_F(ConversionBody, ConvertsTheMailsIntoTheThreeCsvFilesAndLogsEachBadMail)
{
    EXPECT_EQ(Run(), TConversionBody::TOutcome::roFinished);
    ExpectTheExpectedCsvFiles();
    // The opening line, one line for each of the two bad mails, the summary and the closing error
    // line.
    ASSERT_EQ(m_events.Log.size(), 5u);
    EXPECT_EQ(m_events.Log[0], u"変換処理を開始します。");
    EXPECT_EQ(m_events.Log[2], u"Tirovaキャンセルメールの解析に失敗しました。");
    const std::u16string summary
        = u"メール13件を読み込みました（うちエラー2件）。注文3件、商品5件、キャンセル1件を保存しました。";
    EXPECT_EQ(m_events.Log[3], summary);
    EXPECT_EQ(m_events.Summaries, std::vector<std::u16string>{summary});
    EXPECT_EQ(m_events.Log[4], u"変換処理にエラーが発生しました。");
    EXPECT_EQ(m_events.EndOfMailsAt, std::vector<int>{13}) << "once, after the last mail";
    EXPECT_EQ(m_events.Maximums, std::vector<int>{13});
    EXPECT_EQ(m_events.Position, 13);
    // 10 February lies after the period of the run: the newest date also counts a mail that the
    // period leaves out.
    EXPECT_EQ(m_events.NewestDates, std::vector<TDateTime>{EncodeDateTime(2024, 2, 10, 8)});
    EXPECT_EQ(m_events.ErrorWindows, 1);
    EXPECT_EQ(m_events.Receives, 0) << "the project does not receive";
}

TEST_F(ConversionBody, AnEmptyFolderWritesTheHeadersAndShowsDateZero)
{
    const fs::path empty = m_folders.Work() / "empty";
    fs::create_directory(empty);
    EXPECT_EQ(Run(empty), TConversionBody::TOutcome::roFinished);
    EXPECT_EQ(
        m_events.Log,
        (std::vector<std::u16string>{u"変換処理を開始します。",
                                     u"メール0件を読み込みました。注文0件、商品0件、キャンセル0件を保存しました。"}));
    // The progress is still set up once, with nothing to step through, and a date is shown
    // although no mail supplied one.
    EXPECT_EQ(m_events.Maximums, std::vector<int>{0});
    EXPECT_EQ(m_events.NewestDates, std::vector<TDateTime>{0});
    EXPECT_EQ(m_events.ErrorWindows, 0);
    for (const char* name : {"order.csv", "item.csv", "cancel.csv"})
        EXPECT_TRUE(fs::is_regular_file(m_out / name)) << name;
}

TEST_F(ConversionBody, ACancelStopsBeforeTheNextMailWithNothingWrittenAndNoMailTouched)
{
    m_afterTask = true;
    // The step of a mail comes when it is done, so the flag raised at step 3 is seen before the
    // fourth mail. The after-task is on and would delete mails, which gives the comparison of the
    // folders its meaning.
    m_events.OnStep = [this](int position) { m_events.Cancel = position == 3; };
    EXPECT_EQ(Run(), TConversionBody::TOutcome::roCancelled);
    EXPECT_EQ(m_events.Position, 3) << "the third mail is finished";
    EXPECT_FALSE(fs::exists(m_out));
    EXPECT_EQ(FolderSnapshot(m_mails), FolderSnapshot(kFixtureMails)) << "the end-of-run handling did not run";
    EXPECT_TRUE(m_events.NewestDates.empty());
    EXPECT_EQ(m_events.ErrorWindows, 0);
    EXPECT_TRUE(m_events.EndOfMailsAt.empty()) << "stopped before the end of the mails";
    EXPECT_TRUE(m_events.Summaries.empty());
}

// The summary names only the CSV files that are set, and says when none is; the mail files of a run whose
// orders reached no file stay where they are.
TEST_F(ConversionBody, TheSummaryTellsWhatWasSavedAndANoCsvRunTouchesNoMail)
{
    struct TCase
    {
        const char* name;
        bool order, item, cancel;
        std::u16string saved;
    };
    const TCase cases[] = {
        {"only_items", false, true, false, u"商品5件を保存しました。"},
        {"orders_and_cancels", true, false, true, u"注文3件、キャンセル1件を保存しました。"},
        {"none", false, false, false, std::u16string(TConversionBody::kNoCsvFile)},
    };
    m_afterTask = true;
    // Keeps the full paths, since each case blanks some of them in m_project and the next case
    // needs them back.
    const TTirovaCsvSaveType all = m_project.CsvSaveType;
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases with a CSV file delete the mails they converted, so every case starts from a
        // new copy.
        fs::remove_all(m_mails);
        fs::copy(kFixtureMails, m_mails, fs::copy_options::recursive);
        // An empty path is how an output is left unset.
        m_project.CsvSaveType.Order.Path = c.order ? all.Order.Path : u"";
        m_project.CsvSaveType.Item.Path = c.item ? all.Item.Path : u"";
        m_project.CsvSaveType.Cancel.Path = c.cancel ? all.Cancel.Path : u"";
        m_events = TRecordedEvents();
        EXPECT_EQ(Run(), TConversionBody::TOutcome::roFinished);
        ASSERT_EQ(m_events.Summaries.size(), 1u);
        EXPECT_EQ(m_events.Summaries[0], u"メール13件を読み込みました（うちエラー2件）。" + c.saved);
        EXPECT_NE(std::find(m_events.Log.begin(), m_events.Log.end(), m_events.Summaries[0]), m_events.Log.end());
        // One date as soon as any of the three outputs is set, none when all are empty.
        EXPECT_EQ(m_events.NewestDates.size(), c.order || c.item || c.cancel ? 1u : 0u)
            << "no order reached a file, so the next \"前回の続き\" must not pass these mails over";
    }
    // These two checks look at the last case, "none": the recorder and the mail folder still hold
    // what that run left. A case added after it would change what they test.
    EXPECT_NE(std::find(m_events.Log.begin(), m_events.Log.end(), TConversionBody::kNoCsvNoAfterTask),
              m_events.Log.end());
    EXPECT_EQ(FolderSnapshot(m_mails), FolderSnapshot(kFixtureMails)) << "no mail deleted without a CSV file";
}

TEST_F(ConversionBody, ACancelStopsTheUnpackingOfAnArchiveSource)
{
    auto maker = Maker(m_mails);
    // Takes the place of the mail folder that Maker set, so the run has to unpack the archive to
    // reach any mail.
    maker->SetSource(mlMboxFile, Text(fs::path(TOVREN_FIXTURES) / "mbox" / "zeros-1g.tar"));
    // Raised before the run begins, so the stop has to come while the source is being opened and
    // not between two mails.
    m_events.Cancel = true;
    EXPECT_EQ(TConversionBody(std::move(maker), m_project, m_events).Execute(), TConversionBody::TOutcome::roCancelled);
    // The opening line alone: a cancelled run logs neither a summary nor an error line.
    EXPECT_EQ(m_events.Log, std::vector<std::u16string>{u"変換処理を開始します。"});
    EXPECT_FALSE(fs::exists(m_out));
    EXPECT_TRUE(fs::is_empty(m_folders.Temp())) << "the unpacked files go";
}

TEST_F(ConversionBody, AReceiveThatDidNotFinishEndsTheRunBeforeAnyMail)
{
    // With an enabled receive configuration the body asks the events to receive before it
    // converts.
    m_project.ReceiveConfig.GetPop3Config().SetEnabled(true);
    m_events.ReceiveFinishes = false;
    EXPECT_EQ(Run(), TConversionBody::TOutcome::roReceiveNotFinished);
    EXPECT_EQ(m_events.Log, std::vector<std::u16string>{u"メール受信処理処理を開始します。"});
    EXPECT_EQ(m_events.Receives, 1);
    EXPECT_FALSE(fs::exists(m_out));
    EXPECT_EQ(m_events.ErrorWindows, 0);

    // A new recorder has ReceiveFinishes true again, so the same project now gets past the
    // receiving and converts.
    m_events = TRecordedEvents();
    EXPECT_EQ(Run(), TConversionBody::TOutcome::roFinished);
    EXPECT_EQ(m_events.Log.front(), u"メール受信処理処理を開始します。");
    EXPECT_EQ(m_events.Log[1], u"変換処理を開始します。");
    ExpectTheExpectedCsvFiles();
}

TEST_F(ConversionBody, ACsvFileThatCannotBeWrittenLeavesEveryFileAndEveryMailAsItWas)
{
    m_afterTask = true;
    // A plain file where a folder is needed makes the creation fail for every user; taking
    // permissions away would not stop root.
    const fs::path blocker = m_folders.Work() / "file";
    TXdgTestFolders::Write(blocker, "not a folder");
    m_project.CsvSaveType.Item.Path = Text(blocker / "item.csv");
    // A CSV file that fails does not change the outcome: it shows in the log, in the error window
    // and in the newest date that is not shown.
    EXPECT_EQ(Run(), TConversionBody::TOutcome::roFinished);
    EXPECT_NE(std::find(m_events.Log.begin(), m_events.Log.end(),
                        u"ファイルを保存するフォルダーを作成できませんでした。" + Text(blocker) + u"/"),
              m_events.Log.end());
    // Nothing is wrong with the path of order.csv itself; it is missing only because item.csv
    // failed.
    EXPECT_FALSE(fs::exists(m_out / "order.csv")) << "the files go in place together or not at all";
    EXPECT_EQ(FolderSnapshot(m_mails), FolderSnapshot(kFixtureMails))
        << "no end-of-run handling after a failed CSV file";
    EXPECT_EQ(m_events.Log.back(), u"変換処理にエラーが発生しました。");
    EXPECT_EQ(m_events.ErrorWindows, 1);
    EXPECT_TRUE(m_events.NewestDates.empty()) << "the next \"前回の続き\" must not pass these mails over";
}

// "前回の続き" takes the mails after the newest date that the last run showed.
TEST_F(ConversionBody, ARunWhoseCsvFilesFailLeavesTheContinueDateAndTheRetryWritesEveryOrder)
{
    const TDateTime before = EncodeDateTime(2023, 12, 31);
    // Stands for a user who continues from the end of 2023, so that the January mails are still to
    // come.
    m_condition = TLoadMailCondition::SingleDate(before, ldtContinue);
    // A run without trouble under the same condition supplies the files that the retry must match.
    // The shared expected files belong to the January period.
    const fs::path reference = m_folders.Work() / "reference";
    WriteTo(reference, true);
    Run();
    ASSERT_TRUE(fs::is_regular_file(reference / "order.csv"));

    const fs::path blocker = m_folders.Work() / "file";
    TXdgTestFolders::Write(blocker, "not a folder");
    WriteTo(m_out, true);
    m_project.CsvSaveType.Item.Path = Text(blocker / "item.csv");
    m_events = TRecordedEvents();
    Run();
    ASSERT_FALSE(fs::exists(m_out / "order.csv"));
    EXPECT_TRUE(m_events.NewestDates.empty());

    // Picks the date as the next start would: the newest one shown, or the old one when none was.
    // Had the failed run shown a date, the retry would take only later mails and miss the orders
    // that were never saved.
    m_condition = TLoadMailCondition::SingleDate(m_events.NewestDates.empty() ? before : m_events.NewestDates.back(),
                                                 ldtContinue);
    // Also puts the item path back, which pointed below the blocker.
    WriteTo(m_out, true);
    Run();
    for (const char* name : {"order.csv", "item.csv", "cancel.csv"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(TXdgTestFolders::Read(m_out / name), TXdgTestFolders::Read(reference / name));
    }
}

TEST_F(ConversionBody, TheEndOfRunHandlingRunsAfterTheCsvFiles)
{
    m_afterTask = true;
    EXPECT_EQ(Run(), TConversionBody::TOutcome::roFinished);
    // The files must be complete although the mails they were made from are deleted in the same
    // run.
    ExpectTheExpectedCsvFiles();
    EXPECT_NE(std::find(m_events.Log.begin(), m_events.Log.end(), u"変換したファイルを削除する"), m_events.Log.end());
    EXPECT_FALSE(fs::exists(m_mails / "a01-order.eml")) << "a converted mail is deleted";
    EXPECT_TRUE(fs::exists(m_mails / "a06-newsletter.eml")) << "a mail passed over stays";
}

TEST_F(ConversionBody, AProgramThatDoesNotStartIsLoggedAndTheNextOneStarts)
{
    const fs::path marker = m_folders.Work() / "started";
    const fs::path script = m_folders.Work() / "mark.sh";
    TXdgTestFolders::Write(script, "#!/bin/sh\necho started > \"$1\"\n");
    // Without the execute permission the script would not start either, and the test could not
    // tell the two programs apart.
    fs::permissions(script, fs::perms::owner_all);
    // The missing program comes first, so that the marker proves that its failure did not hold up
    // the second one.
    const std::u16string missing = Text(m_folders.Work() / "no-such-program");
    m_project.CommandLinePrograms
        = {TCommandLineProgram(missing, u""), TCommandLineProgram(Text(script), u"\"" + Text(marker) + u"\"", 0, 2)};
    EXPECT_EQ(Run(), TConversionBody::TOutcome::roFinished);

    // Exactly the last three lines: the script that did start adds no line of its own between
    // them.
    const std::vector<std::u16string> tail(m_events.Log.end() - 3, m_events.Log.end());
    EXPECT_EQ(tail,
              (std::vector<std::u16string>{u"変換後実行プログラムを実行します。",
                                           u"プログラムの実行に失敗しました。 " + missing,
                                           u"変換後実行プログラムにエラーがあります。"}));
    // The progress was set again for the two programs, and the one that failed counts as a step
    // too.
    EXPECT_EQ(m_events.Maximums.back(), 2);
    EXPECT_EQ(m_events.Position, 2);
    EXPECT_EQ(MarkerText(marker), "started\n");
    // The bad mails and the failed program of one run share a single error window.
    EXPECT_EQ(m_events.ErrorWindows, 1);
}

TEST_F(ConversionBody, AProjectOpenedFromAnotherFolderReadsItsRelativePathsAgainstItsFile)
{
    const fs::path shop = m_folders.Work() / "shop";
    fs::create_directories(shop / "done");
    fs::create_directories(shop / "tools");
    fs::rename(m_mails, shop / "mails");
    // The script writes to a relative name on purpose: where the marker turns up tells in which
    // folder the program was started.
    TXdgTestFolders::Write(shop / "tools" / "mark.sh", "#!/bin/sh\necho \"$1\" > marker\n");
    fs::permissions(shop / "tools" / "mark.sh", fs::perms::owner_all);
    {
        // A project of its own that ends with this block, so that the one loaded below can have
        // its values only from the file.
        TProject saved;
        saved.SourcePath = u"mails";
        saved.CsvSaveType.Order = {u"out/order.csv", 0, true};
        saved.CsvSaveType.Item = {u"out/item.csv", 1, true};
        saved.CsvSaveType.Cancel = {u"out/cancel.csv", 1, true};
        saved.AfterTaskEnabled = true;
        saved.AfterTaskFolder = u"done";
        saved.CommandLinePrograms = {TCommandLineProgram(u"tools/mark.sh", u"started", 0, 2)};
        saved.SaveToFile(shop / "shop.TovrenR");
    }
    // From here a relative path read against the working folder would lead into the home folder,
    // which must still be empty at the end.
    const TScopedCurrentFolder elsewhere(m_folders.Home());
    TProject project;
    project.LoadFromFile(shop / "shop.TovrenR");
    // as the main window turns it into a run
    std::unique_ptr<TCSVConverterMaker> maker = Maker(TFileUtils::ToPath(project.SourcePath));
    // The source path is still the relative "mails" at this point; the project's folder is what it
    // is read against.
    maker->SetProjectFolder(project.GetFolder());
    maker->SetAfterTask(project.GetAfterTaskType(), project.AfterTaskFolder);
    maker->Validate();
    EXPECT_EQ(TConversionBody(std::move(maker), project, m_events).Execute(), TConversionBody::TOutcome::roFinished);

    // Points the fixture's check at the folder that "out" in the project stands for.
    m_out = shop / "out";
    ExpectTheExpectedCsvFiles();
    EXPECT_TRUE(fs::exists(shop / "done" / "a01-order.eml")) << "moved into the project's folder";
    EXPECT_TRUE(fs::exists(shop / "mails" / "a06-newsletter.eml"));
    // Beside the script, so the program ran with its own folder as the working folder.
    EXPECT_EQ(MarkerText(shop / "tools" / "marker"), "started\n");
    EXPECT_TRUE(fs::is_empty(m_folders.Home())) << "nothing made in the working folder";
}

// A run on the same CSV files while another run holds them, its ending not done yet: refused, with nothing
// changed and no mail handled; the first run's orders stay, and a retry afterwards adds its own.
TEST_F(ConversionBody, ASecondRunOnTheSameCsvFilesIsRefusedAndNothingIsLost)
{
    m_afterTask = true;
    m_afterTaskType = attMoveToFolder;
    m_afterTaskFolder = m_folders.Work() / "done";
    fs::create_directory(m_afterTaskFolder);
    // Appending, so that the retry at the end adds to the first run's orders and does not replace
    // them.
    WriteTo(m_out, false);
    fs::create_directories(m_out);
    // The first run is driven by hand, because Execute would go through to the end. Here it halts
    // between saving the CSV files and its ending, the state in which it still holds them.
    std::unique_ptr<TCSVConverter> first = Maker(m_mails)->CreateConverter();
    first->Start();
    for (; !first->IsEof(); first->Next()) {
        // A bad mail raises; it is passed over so that the loop reaches the end of the mails.
        try {
            first->ConvertNext();
        } catch (const Exception&) {
        }
    }
    first->Finish();
    // An empty result means that all the files were saved.
    ASSERT_TRUE(first->SaveCsvFiles(m_project.CsvSaveType.GetCsvOutputs()).empty());
    const auto written = FolderSnapshot(m_out);

    const fs::path second = m_folders.Work() / "second";
    fs::copy(kFixtureMails, second, fs::copy_options::recursive);
    // Concerns the runs made from now on; the first converter keeps "done", which its maker was
    // given.
    m_afterTaskFolder = m_folders.Work() / "second-done";
    fs::create_directory(m_afterTaskFolder);
    // A refusal is no outcome of its own: the run counts as finished and logs one line for each of
    // the three files.
    EXPECT_EQ(Run(second), TConversionBody::TOutcome::roFinished);
    for (const char* name : {"order.csv", "item.csv", "cancel.csv"})
        EXPECT_TRUE(Logged(u"ファイルは他の変換処理が使用中です。" + Text(m_out / name))) << name;
    EXPECT_EQ(FolderSnapshot(m_out), written);
    EXPECT_EQ(FolderSnapshot(second), FolderSnapshot(kFixtureMails)) << "the refused run handled no mail";
    EXPECT_TRUE(m_events.NewestDates.empty());

    EXPECT_EQ(first->ExecuteAfterTask(), u"");
    // The first run lets go of the CSV files only when its converter is destroyed; the retry below
    // would be refused before that.
    first.reset();
    ExpectTheExpectedCsvFiles();
    m_events = TRecordedEvents();
    Run(second);
    const std::string order = TXdgTestFolders::Read(m_out / "order.csv");
    const std::string expected = TXdgTestFolders::Read(kExpected / "order.csv");
    // The appended part has no header line: with "head\r\nrows" as the expected text, the file
    // must be "head\r\nrowsrows".
    EXPECT_EQ(order, expected + expected.substr(expected.find("\r\n") + 2)) << "both runs' orders, once each";
    // Both runs had the same mails, so their target folders must hold the same files.
    EXPECT_EQ(FolderSnapshot(m_afterTaskFolder), FolderSnapshot(m_folders.Work() / "done"));
}

// The ending of a run killed at a chosen point: the next start finishes it, and an append run after that
// writes no order twice. Nothing with customer data is left behind.
std::string_view g_killPoint;
int g_killCount = 0;

// SIGKILL cannot be caught and runs no destructor, so the next start finds just what was on disk
// at that moment.
void KillAtThePoint(std::string_view point, int count)
{
    if (point == g_killPoint && count == g_killCount)
        std::raise(SIGKILL);
}

TEST_F(ConversionBody, AnEndingKilledAtAnyPointIsFinishedByTheNextStart)
{
    struct TCase
    {
        const char* name;
        const char* point;
        int count;
    };
    // The count says how many files are in place or how many mails are handled when the hook is
    // called; "renamed" with 0 comes before the first file is moved.
    const TCase cases[] = {
        {"journal_written", "renamed", 0},      {"first_file_in_place", "renamed", 1},
        {"second_file_in_place", "renamed", 2}, {"every_file_in_place", "renamed", 3},
        {"first_mail_moved", "handled", 1},     {"third_mail_moved", "handled", 3},
    };
    // The fast style forks at EXPECT_EXIT, so the child works in the very folders made here. The
    // threadsafe style would start the test program anew and run the test from its beginning.
    GTEST_FLAG_SET(death_test_style, "fast");
    m_afterTask = true;
    m_afterTaskType = attMoveToFolder;
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case has folders of its own, so nothing that one kill left can help or disturb the
        // next.
        const fs::path root = m_folders.Work() / c.name;
        const fs::path mails = root / "mails";
        const fs::path out = root / "out";
        m_afterTaskFolder = root / "done";
        fs::create_directories(m_afterTaskFolder);
        fs::copy(kFixtureMails, mails, fs::copy_options::recursive);
        // Appending is what makes a repeated ending visible: an order put in twice would stand
        // twice in the file.
        WriteTo(out, false);

        g_killPoint = c.point;
        g_killCount = c.count;
        TEndingTestPoint::SetHook(KillAtThePoint);
        // Only the forked child dies. Its changes on disk stay, while the members of this process
        // are as they were.
        EXPECT_EXIT(Run(mails), ::testing::KilledBySignal(SIGKILL), "");
        // The runs below are made in this process, and the hook would kill the test itself.
        TEndingTestPoint::SetHook(nullptr);

        m_events = TRecordedEvents();
        // Completes the killed run's ending first and then converts what is left in the folder;
        // the files must come out as from one undisturbed run.
        Run(mails);
        EXPECT_TRUE(Logged(u"前回中断した変換処理の終了処理を行いました。"));
        ExpectTheExpectedCsvFiles(out);
        m_events = TRecordedEvents();
        // A third run must find no ending to complete and no order to add.
        Run(mails);
        EXPECT_FALSE(Logged(u"前回中断した変換処理の終了処理を行いました。"));
        ExpectTheExpectedCsvFiles(out);
        // Mails left and mails moved add up to the original number, so none was lost and none is
        // in both folders.
        EXPECT_EQ(FolderSnapshot(mails).size() + FolderSnapshot(m_afterTaskFolder).size(),
                  FolderSnapshot(kFixtureMails).size());
        EXPECT_TRUE(fs::exists(m_afterTaskFolder / "a01-order.eml"));

        EXPECT_TRUE(fs::is_empty(TEndingJournal::Folder()));
        std::vector<std::string> left;
        // Staged copies would lie beside the CSV files and unpacked mails in the temporary folder;
        // the sorted list must be the three results alone.
        for (const fs::path& folder : {out, m_folders.Temp()}) {
            for (const auto& entry : fs::directory_iterator(folder))
                left.push_back(entry.path().filename().string());
        }
        std::sort(left.begin(), left.end());
        EXPECT_EQ(left, (std::vector<std::string>{"cancel.csv", "item.csv", "order.csv"}));
    }
}

// A rename that fails after another one went through (here the item file's folder becomes read-only once
// the order file is in place): the run fails and handles no mail, and its ending is kept for the next start,
// which refuses while the file still cannot be put in place, then finishes it. No order is written twice.
fs::path g_readOnlyFolder;
// Filled by the hook and held after the run, so that the folder stays read-only for the next start
// as well. A test resets it to make the folder writable again.
std::unique_ptr<TReadOnlyFile> g_readOnly;

// At count 1 the order file is in place and the item file is not, so the next rename is the one
// that fails.
void MakeReadOnlyAfterTheFirstRename(std::string_view point, int count)
{
    if (point == "renamed" && count == 1)
        g_readOnly = std::make_unique<TReadOnlyFile>(g_readOnlyFolder);
}

// Runs that append to the three files, the item file in a folder of its own.
class ConversionBodyRenames : public ConversionBody
{
protected:
    const fs::path m_items = m_folders.Work() / "items";

    void SetUp() override
    {
        // First the base, because its own WriteTo puts the item file beside the others; the last
        // line here then moves it away.
        ConversionBody::SetUp();
        WriteTo(m_out, false);
        m_project.CsvSaveType.Item.Path = Text(m_items / "item.csv");
    }
    // A run whose item file cannot be renamed once the order file is in place; false where no folder can be
    // made read-only.
    bool RunWithTheItemRenameFailing()
    {
        g_readOnlyFolder = m_items;
        TEndingTestPoint::SetHook(MakeReadOnlyAfterTheFirstRename);
        m_events = TRecordedEvents();
        Run();
        // Taken off before the next run, which would otherwise replace g_readOnly at its first
        // rename.
        TEndingTestPoint::SetHook(nullptr);
        // Null when no rename was reached, and not read-only where the system does not allow it;
        // the caller must skip in both cases. The skip is left to the test body because GTEST_SKIP
        // only returns from the function it stands in.
        return g_readOnly && g_readOnly->IsReadOnly();
    }
    // The item file has another folder than the other two, while a reference keeps all three
    // together, so the files are matched by name.
    void ExpectTheFilesOf(const fs::path& reference)
    {
        for (const fs::path& file : {m_out / "order.csv", m_items / "item.csv", m_out / "cancel.csv"}) {
            SCOPED_TRACE(file.filename().string());
            EXPECT_EQ(TXdgTestFolders::Read(file), TXdgTestFolders::Read(reference / file.filename()));
        }
    }
};

TEST_F(ConversionBodyRenames, ARenameThatFailsAfterAnotherIsFinishedByTheNextStart)
{
    m_afterTask = true;
    m_afterTaskType = attMoveToFolder;
    m_afterTaskFolder = m_folders.Work() / "done";
    fs::create_directories(m_afterTaskFolder);
    const fs::path& items = m_items;

    if (!RunWithTheItemRenameFailing())
        GTEST_SKIP() << "no read-only bind mount here";
    EXPECT_TRUE(std::any_of(m_events.Log.begin(), m_events.Log.end(), [&](const std::u16string& line) {
        return line.find(Text(items / "item.csv")) != std::u16string::npos;
    })) << "the failure is logged";
    EXPECT_EQ(m_events.Log.back(), u"変換処理にエラーが発生しました。");
    // Unlike a run that fails before any rename, which shows no date: here the orders are kept in
    // the journal, and passing their mails over loses nothing.
    EXPECT_EQ(m_events.NewestDates.size(), 1u) << "the orders are kept for the next start to put in place";
    EXPECT_EQ(FolderSnapshot(m_mails), FolderSnapshot(kFixtureMails)) << "no mail handled";
    EXPECT_FALSE(fs::is_empty(TEndingJournal::Folder()));

    m_events = TRecordedEvents();
    // The start has to raise before it converts; coming back from Run is itself the failure.
    try {
        Run();
        ADD_FAILURE() << "a start while the item file cannot be put in place";
    } catch (const Exception& e) {
        EXPECT_NE(e.Message().find(u"\" を置き換えられないため、変換処理を開始できません。"), std::u16string::npos);
    }
    // The refused start must not drop the kept ending, or the item and cancel files would never
    // get their orders.
    EXPECT_FALSE(fs::is_empty(TEndingJournal::Folder()));
    EXPECT_EQ(FolderSnapshot(m_mails), FolderSnapshot(kFixtureMails));

    g_readOnly.reset();
    // The first run completes the kept ending and the second finds nothing to do; both must leave
    // the same files, so an order added twice shows in either.
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run);
        m_events = TRecordedEvents();
        Run();
        EXPECT_EQ(Logged(u"前回中断した変換処理の終了処理を行いました。"), run == 0);
        ExpectTheFilesOf(kExpected);
    }
    EXPECT_TRUE(fs::exists(m_afterTaskFolder / "a01-order.eml"));
    EXPECT_EQ(FolderSnapshot(m_mails).size() + FolderSnapshot(m_afterTaskFolder).size(),
              FolderSnapshot(kFixtureMails).size());
    EXPECT_TRUE(fs::is_empty(TEndingJournal::Folder()));
    std::vector<std::string> left;
    for (const fs::path& folder : {m_out, items, m_folders.Temp()}) {
        for (const auto& entry : fs::directory_iterator(folder))
            left.push_back(entry.path().filename().string());
    }
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string>{"cancel.csv", "item.csv", "order.csv"}));
}
// Without an end-of-run handling only the date keeps the retry from converting the mails again.
TEST_F(ConversionBodyRenames, ARenameThatFailsPartWayMovesTheContinueDateSoTheRetryDoublesNothing)
{
    m_condition = TLoadMailCondition::SingleDate(EncodeDateTime(2023, 12, 31), ldtContinue);
    const fs::path reference = m_folders.Work() / "reference";
    // The reference comes from an undisturbed run under the same condition, as a new set of files
    // in a folder of its own.
    WriteTo(reference, true);
    Run();
    WriteTo(m_out, false);
    // WriteTo has just put the item file back beside the others, but only a separate folder can be
    // made read-only without stopping the order file as well.
    m_project.CsvSaveType.Item.Path = Text(m_items / "item.csv");

    if (!RunWithTheItemRenameFailing())
        GTEST_SKIP() << "no read-only bind mount here";
    ASSERT_EQ(m_events.NewestDates.size(), 1u);
    // Has to be read before the loop below replaces the recorder. The retry then starts after the
    // mails whose orders are in the kept ending.
    m_condition = TLoadMailCondition::SingleDate(m_events.NewestDates.back(), ldtContinue);
    // Makes the item folder writable again, so that the next start can complete the ending.
    g_readOnly.reset();

    // The mails are all still in their folder, so in both runs the continue date alone keeps their
    // orders from being appended again.
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run);
        m_events = TRecordedEvents();
        Run();
        EXPECT_EQ(Logged(u"前回中断した変換処理の終了処理を行いました。"), run == 0);
        ExpectTheFilesOf(reference);
    }
    EXPECT_TRUE(fs::is_empty(TEndingJournal::Folder()));
}
} // namespace
