/*
 * Checks the object that gathers the settings of a run, tests them and builds the converter.
 * Validate looks at the source first and then at the end-of-run handling, and throws a message
 * with a help context for the first thing it refuses. It can also change the disk, as it creates a
 * missing folder for eml files. The first fixture turns the result of Validate into a value that
 * can be compared. The second builds on it: it copies the fixture mails, does whole runs and
 * compares the CSV files with the expected ones.
 */
#include "app/Tcsvconvertermaker.h"

#include "app/ConvertAllMails.h"
#include "base/Exception.h"
#include "common/TfileutilsShell.h"
#include "common/Tstringutility.h"
#include "base/Utf.h"
#include "mail/Temlmail.h"
#include "sources/Tbasicmailparser.h"
#include "sources/outlook/Toutlooksingleton.h"
#include "support/OutlookTestBed.h"
#include "support/ScopedCurrentFolder.h"
#include "support/XdgTestFolders.h"
#include "tests/app/FixtureRunSettings.h"
#include "tests/app/FixtureSources.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>

namespace fs = std::filesystem;

namespace {
std::u16string Text(const fs::path& path)
{
    return TFileUtils::FromPath(path);
}

class ConverterMaker : public ::testing::Test
{
protected:
    // The message and help context that Validate raises, or nothing when it passes.
    static std::optional<std::pair<std::u16string, int>> Refusal(const TCSVConverterMaker& maker)
    {
        try {
            maker.Validate();
            return std::nullopt;
        } catch (const Exception& e) {
            return std::pair{e.Message(), e.HelpContext()};
        }
    }

    static TCSVConverterMaker Maker(TMailType type, const fs::path& path)
    {
        TCSVConverterMaker maker;
        // An empty path goes in as an empty text, which stands for a source that has not been
        // chosen.
        maker.SetSource(type, path.empty() ? std::u16string() : Text(path));
        return maker;
    }

    fs::path WriteFile(const char* name) const
    {
        TXdgTestFolders::Write(m_folders.Work() / name, "");
        return m_folders.Work() / name;
    }

    TXdgTestFolders m_folders;
};

TEST_F(ConverterMaker, RefusesASourceThatIsNotThere)
{
    TOutlookTestBed outlook;
    // Only this one folder exists in the test's Outlook, so the path to 送信済み in the table is well
    // formed but leads nowhere.
    outlook.Outlook.AddTopFolder(u"個人用フォルダー").AddFolder(u"受信トレイ");
    const fs::path missing = m_folders.Work() / "missing";
    const fs::path folder = m_folders.Work();
    const struct
    {
        TMailType type;
        std::u16string message;
        int helpContext;
        fs::path wrongKind; // a path of the other kind, which fails too
    } cases[] = {
        {mlDbxFile, u"DBXファイルを指定してください。", 21, folder},
        {mlMboxFile, u"Unix mbox形式のファイルを指定してください。", 34, folder},
        {mlShuriken, u"Shuriken形式のファイルを指定してください。", 21, folder},
        {mlEudoraMbx, u"Eudoraのmbxファイルを指定してください。", 21, folder},
        {mlTextFolder, u"テキストファイルのあるフォルダを指定してください。", 168, WriteFile("a.txt")},
        {mlOutlookFolder, u"Outlookのメールのあるフォルダを指定してください。", 174,
         fs::path("\\個人用フォルダー\\送信済み")},
        {mlThunderbird, u"Unix mbox形式のファイルを指定してください。", 186, folder},
        {mlNone, u"メールの処理方法を指定してください。", 0, folder},
        {8, u"メールの処理方法を指定してください。", 0, folder},
    };
    // For mlNone and 8 the type itself is refused, so even the existing folder fails, with help
    // context 0. The other types must give their own message for a missing path, an empty path and
    // a path of the wrong kind alike.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        const std::pair expected{c.message, c.helpContext};
        EXPECT_EQ(Refusal(Maker(c.type, missing)), expected);
        EXPECT_EQ(Refusal(Maker(c.type, fs::path())), expected) << "empty path";
        EXPECT_EQ(Refusal(Maker(c.type, c.wrongKind)), expected);
    }
    // The same type passes once the folder exists, so the refusals above came from the path and
    // not from Outlook.
    EXPECT_EQ(Refusal(Maker(mlOutlookFolder, fs::path("\\個人用フォルダー\\受信トレイ"))), std::nullopt);
}

TEST_F(ConverterMaker, EmlFolderIsMadeWithItsParents)
{
    const fs::path folder = m_folders.Work() / "受信" / "2024" / "eml";
    // Unlike the other kinds of source, a missing eml folder is not refused: Validate creates it,
    // here with three levels at once.
    EXPECT_EQ(Refusal(Maker(mlEmlFolder, folder)), std::nullopt);
    EXPECT_TRUE(fs::is_directory(folder));

    const std::pair refusal{std::u16string(u"メールのあるフォルダを指定してください。"), 38};
    EXPECT_EQ(Refusal(Maker(mlEmlFolder, fs::path())), refusal);
    // "plain" is a file, so no folder can be made below it. That failure must end in the ordinary
    // refusal and not in a file system error.
    EXPECT_EQ(Refusal(Maker(mlEmlFolder, WriteFile("plain") / "eml")), refusal) << "under a file";
    EXPECT_EQ(Refusal(Maker(mlEmlFolder, WriteFile("file.eml"))), refusal);
}

TEST_F(ConverterMaker, MoveNeedsItsFolderTheOtherHandlingsDoNot)
{
    const fs::path missing = m_folders.Work() / "done";
    TCSVConverterMaker maker = Maker(mlEmlFolder, m_folders.Work());
    // TConvertAfterTask would create a missing target folder when it runs, but Validate is
    // stricter and wants it to be there beforehand.
    maker.SetAfterTask(attMoveToFolder, Text(missing));
    EXPECT_EQ(Refusal(maker),
              (std::pair{std::u16string(u"終了処理に間違いがあります。\n移動先フォルダが見つかりません。"), 181}));
    EXPECT_FALSE(fs::exists(missing)) << "not made here";
    for (const TAfterTaskType type : {attRecycleBin, attDelete, attNone}) {
        // The missing folder stays set, but kinds that do not move files must not look at it.
        maker.SetAfterTask(type, Text(missing));
        EXPECT_EQ(Refusal(maker), std::nullopt) << type;
    }

    TCSVConverterMaker both = Maker(mlDbxFile, missing);
    both.SetAfterTask(attMoveToFolder, Text(missing));
    // Both the source and the move folder are missing here. 21 belongs to the DBX source, while
    // 181 would be the move folder's.
    EXPECT_EQ(Refusal(both)->second, 21) << "the source first";
}

TEST_F(ConverterMaker, RelativePathsAreTakenInsideTheProjectsFolder)
{
    // A path wrongly taken from the current folder would create 受信 in the home folder, which is
    // checked to be empty at the end.
    const TScopedCurrentFolder elsewhere(m_folders.Home());
    TCSVConverterMaker maker = Maker(mlEmlFolder, fs::path("受信") / "eml");
    maker.SetProjectFolder(m_folders.Work());
    maker.SetAfterTask(attMoveToFolder, u"done");
    // The source was checked and its folder created before the move folder was refused, so a
    // failed Validate can still leave a new folder behind.
    EXPECT_EQ(Refusal(maker)->second, 181) << "no move folder in the project's folder";
    EXPECT_TRUE(fs::is_directory(m_folders.Work() / "受信" / "eml")) << "made in the project's folder";
    fs::create_directory(m_folders.Work() / "done");
    EXPECT_EQ(Refusal(maker), std::nullopt);
    EXPECT_EQ(maker.GetSourcePath(), Text(m_folders.Work() / "受信" / "eml"));
    EXPECT_TRUE(fs::is_empty(m_folders.Home())) << "nothing made in the working folder";

    TCSVConverterMaker outlook = Maker(mlOutlookFolder, fs::path("個人用フォルダー\\受信トレイ"));
    outlook.SetProjectFolder(m_folders.Work());
    // The project folder is set here too, but an Outlook path with its backslashes must come back
    // unchanged.
    EXPECT_EQ(outlook.GetSourcePath(), u"個人用フォルダー\\受信トレイ") << "an Outlook folder is no file path";
}

TEST_F(ConverterMaker, RetiredTypesPassTheCheckButMakeNoRun)
{
    for (const TMailType type : {mlShuriken, mlEudoraMbx, 9}) {
        SCOPED_TRACE(type);
        // The file is empty, and the check still passes for the first two types. Validate does not
        // judge the content of the source, and its passing is no promise that CreateConverter will
        // succeed.
        const TCSVConverterMaker maker = Maker(type, WriteFile("old.mbx"));
        if (type != 9) {
            EXPECT_EQ(Refusal(maker), std::nullopt);
        }
        try {
            maker.CreateConverter();
            FAIL() << "no exception";
        } catch (const Exception& e) {
            EXPECT_EQ(e.Message(), u"このエラーはバグです。\n開発者まで連絡していただけると喜びます。");
            EXPECT_EQ(e.HelpContext(), 0);
        }
    }
}

TEST_F(ConverterMaker, OutlookThatCannotBeReachedLeavesTheCheckWithItsError)
{
    // Resetting before the test keeps an Outlook left by an earlier one from answering. The reset
    // at the end does the same for later tests.
    ResetOutlook();
    EXPECT_THROW(Maker(mlOutlookFolder, fs::path("\\受信トレイ")).Validate(), Exception);
    ResetOutlook();
}

// The run fixtures in each kind of source, each run built by the maker as the worker builds it.
class ConverterMakerRun : public ConverterMaker
{
protected:
    void SetUp() override
    {
        fs::create_directory(m_out);
        // The mails are copied because the end-of-run handling may move or delete them, and the
        // fixtures must stay whole for other tests.
        fs::copy(FixtureSources::kMails, m_mails, fs::copy_options::recursive);
    }

    // Validates, builds and runs the converter; the run log.
    std::vector<std::u16string> Run(TCSVConverterMaker& maker) const
    {
        maker.Validate();
        const std::unique_ptr<TCSVConverter> converter = maker.CreateConverter();
        converter->Start();
        std::vector<std::u16string> log = ConvertAllMails(*converter);
        converter->Finish();
        // The CSV files come before ExecuteAfterTask, which holds back its work if a save has
        // failed.
        SaveFixtureRunCsvFiles(*converter, m_out);
        // A failure of the handling becomes one more line of the log, so an empty log means that
        // both the conversion and the handling went well.
        if (const std::u16string failed = converter->ExecuteAfterTask(); !failed.empty())
            log.push_back(failed);
        return log;
    }

    void ExpectTheExpectedCsvFiles() const
    {
        for (const char* name : {"order.csv", "item.csv", "cancel.csv"}) {
            SCOPED_TRACE(name);
            EXPECT_EQ(TXdgTestFolders::Read(m_out / name), TXdgTestFolders::Read(FixtureSources::kExpected / name));
        }
    }

    // The initialisers can use m_folders because members of the base class are built first. They
    // only form the paths; SetUp makes the folders.
    fs::path m_out = m_folders.Work() / "out";
    fs::path m_mails = m_folders.Work() / "mails";
};

TEST_F(ConverterMakerRun, EachSourceKindGivesTheExpectedCsvFiles)
{
    const fs::path dbx = m_folders.Work() / "Inbox.dbx";
    TXdgTestFolders::Write(dbx, FixtureSources::DbxOf(m_mails));
    const fs::path mbox = m_folders.Work() / "inbox.mbox";
    TXdgTestFolders::Write(mbox, FixtureSources::MboxOf(FixtureSources::Mails()));
    const fs::path thunderbird = m_folders.Work() / "Inbox";
    // The last mail is a second copy of a01-order with status 0009. That is 8 + 1, and Thunderbird
    // sets bit 8 on a mail that has been deleted but is still in the file. It must be skipped, so
    // that the CSV files match those of the other sources.
    TXdgTestFolders::Write(thunderbird,
                           FixtureSources::MboxOf(FixtureSources::Mails(), "X-Mozilla-Status: 0001\n")
                               + "From - Mon Jan 15 10:00:00 2024\nX-Mozilla-Status: 0009\n"
                               + TXdgTestFolders::Read(m_mails / "a01-order.eml"));
    TOutlookTestBed outlook;
    FixtureSources::AddToOutlook(outlook.Outlook.AddTopFolder(u"個人用フォルダー").AddFolder(u"Tirova"));

    const struct
    {
        TMailType type;
        fs::path path;
    } cases[] = {
        {mlEmlFolder, m_mails},
        {mlDbxFile, dbx},
        {mlMboxFile, mbox},
        {mlThunderbird, thunderbird},
        {mlOutlookFolder, fs::path("\\個人用フォルダー\\Tirova")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        TCSVConverterMaker maker = Maker(c.type, c.path);
        ApplyFixtureRunSettings(maker);
        // The broken mails must be reported for each kind of source, in the same number.
        EXPECT_EQ(Run(maker).size(), 2u) << "the broken order and the broken cancellation";
        ExpectTheExpectedCsvFiles();
        // Emptied after each kind, so that a CSV file from the round before cannot pass for one
        // that this round failed to write.
        fs::remove_all(m_out);
        fs::create_directory(m_out);
    }
}

TEST_F(ConverterMakerRun, TextFolderConvertsItsOrderAndTheEndOfRunHandlingTakesIt)
{
    const TEMLMail order(TStringUtility::SplitLines(TXdgTestFolders::Read(m_mails / "a01-order.eml")), u"");
    const fs::path texts = m_folders.Work() / "texts";
    fs::create_directory(texts);
    // Plain text has no headers, so the file name carries the subject of an order mail. Only the
    // body of a01-order goes into the file.
    TXdgTestFolders::Write(texts / "【Tirova市場】注文内容ご確認（自動配信メール）.txt",
                           Utf16ToUtf8(order.GetBodyText()));
    TCSVConverterMaker maker = Maker(mlTextFolder, texts);
    maker.SetItemChoices(kFixtureRunItemChoices);
    maker.SetAfterTask(attDelete, u"");
    EXPECT_TRUE(Run(maker).empty());
    // The expected files cover all the fixture mails, so with a single order the test looks for
    // its number and does not compare whole files.
    EXPECT_NE(TXdgTestFolders::Read(m_out / "order.csv").find("123456-20240115-0000100001"), std::string::npos);
    EXPECT_TRUE(fs::is_empty(texts)) << "deleted after the run";
}

TEST_F(ConverterMakerRun, WithoutAConditionEveryOrderMailIsTaken)
{
    TCSVConverterMaker maker = Maker(mlEmlFolder, m_mails);
    maker.SetItemChoices(kFixtureRunItemChoices);
    maker.SetFieldOptions(kFixtureRunFieldOptions, kFixtureRunDeliveryDates);
    const fs::path done = m_folders.Work() / "done";
    fs::create_directory(done);
    // No load condition is set. The handling moves the converted files only, which lets the test
    // see in the done folder what was taken.
    maker.SetAfterTask(attMoveToFolder, Text(done));
    Run(maker);
    const std::string orders = TXdgTestFolders::Read(m_out / "order.csv");
    // The expected file was made with the fixture settings. Without a condition the old, undated
    // and future orders are taken as well, so the two files must differ.
    EXPECT_NE(orders, TXdgTestFolders::Read(FixtureSources::kExpected / "order.csv"));
    for (const char* mail : {"a10-old-order.eml", "a11-no-date.eml", "a12-future-order.eml", "a01-order.eml"})
        EXPECT_TRUE(fs::exists(done / mail)) << mail << " is converted and moved";
}
} // namespace
