/*
 * Drives a folder of fixture mails through the CSV converter and compares the written files, the
 * run log, the list of converted mails and the state of the mail folder with what is expected. The
 * same mails are also packed as DBX, mbox and zip, which must lead to the same CSV bytes. A shared
 * fixture gives each test a private copy of the mails, because the end-of-run tasks move or delete
 * files. A run goes in a fixed order: start, convert, finish, save the CSV files, then the
 * end-of-run task. Later fixtures add file names that are not UTF-8 and the joint saving of the
 * three files, including failures to write.
 */
#include "app/Tcsvconverter.h"

#include "app/Tconvertaftertask.h"
#include "app/Tloadmailcondition.h"
#include "base/Exception.h"
#include "common/TfileutilsShell.h"
#include "common/Tstringutility.h"
#include "base/Utf.h"
#include "mail/Temlmail.h"
#include "sources/dbx/Tdbxparser.h"
#include "sources/Temlparser.h"
#include "sources/Ttextfileparser.h"
#include "sources/Tthunderbirdparser.h"
#include "system/SystemError.h"
#include "support/FullFileSystem.h"
#include "support/ReadOnlyFile.h"
#include "support/TestTool.h"
#include "support/FolderSnapshot.h"
#include "support/XdgTestFolders.h"
#include "app/ConvertAllMails.h"
#include "tests/app/FixtureRunSettings.h"
#include "tests/app/FixtureSources.h"

#include <gtest/gtest.h>
#include <sys/time.h>

#include <filesystem>
#include <functional>
#include <tuple>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Read as the reference here and never given to a converter directly: the runs work on the copy in
// m_mails, so a snapshot of this folder still shows the state before the run.
const fs::path kFixtureMails = fs::path(TOVREN_FIXTURES) / "run";
const fs::path kExpected = fs::path(TOVREN_FIXTURES) / "run-expected";

// the mails of the fixture folder that the run converts, in the order converted
const std::vector<std::string> kConverted{"a01-order.eml",  "a02-order.eml",      "a03-mobile.eml",
                                          "a04-cancel.eml", "a13-order-sjis.eml", "B05-order-dup.eml"};

// The converter takes paths as UTF-16 text. The tests with names that are not UTF-8 need this
// conversion to keep every byte distinguishable, or the files could not be opened again.
std::u16string Text(const fs::path& path)
{
    return TFileUtils::FromPath(path);
}

// The fixture folder run through a converter as the conversion worker drives it, on a copy of the
// folder, with the three CSV files in a folder of their own.
class ConversionRun : public ::testing::Test
{
protected:
    // Copying creates m_mails itself. The output folder starts empty and lies beside the mails, so
    // CSV files do not show up in snapshots of m_mails.
    void SetUp() override
    {
        fs::copy(kFixtureMails, m_mails, fs::copy_options::recursive);
        fs::create_directory(m_out);
    }

    // Reads the copied .eml folder. The overloads are told apart by the type the pointer holds, so
    // a lone end-of-run task lands here and a lone parser in the other one.
    std::unique_ptr<TCSVConverter> MakeConverter(std::unique_ptr<IConvertAfterTask> afterTask = nullptr)
    {
        return MakeConverter(std::make_unique<TEMLParser>(Text(m_mails)), std::move(afterTask));
    }

    std::unique_ptr<TCSVConverter> MakeConverter(std::unique_ptr<TBasicMailParser> source,
                                                 std::unique_ptr<IConvertAfterTask> afterTask = nullptr)
    {
        auto converter = std::make_unique<TCSVConverter>(std::move(source), u"");
        ApplyFixtureRunSettings(*converter);
        // Without a task the converter is left as it is, and ExecuteAfterTask then returns an
        // empty text and leaves the mails alone.
        if (afterTask)
            converter->SetAfterTask(std::move(afterTask));
        return converter;
    }

    // The mails, then the CSV files (order in ANSI, item and cancellation in UTF-8), then the end-of-run
    // handling; the run log holds the message of every mail that failed.
    void Run(TCSVConverter& converter)
    {
        // The order matters: the CSV files are saved after Finish, and the end-of-run task comes
        // last because it may delete mails whose rows must already be on disk. The log and the
        // task result are replaced by each run, so a test that runs several times has to check
        // them in between.
        converter.Start();
        m_log = ConvertAllMails(converter);
        converter.Finish();
        SaveFixtureRunCsvFiles(converter, m_out);
        m_afterTaskResult = converter.ExecuteAfterTask();
    }

    // Builds the DBX file from the mails in m_mails, so it has to be called before a run removes
    // any of them. The file lies outside that folder and leaves its snapshots unchanged.
    fs::path WriteDbx() const
    {
        const fs::path dbx = m_folders.Work() / "Inbox.dbx";
        TXdgTestFolders::Write(dbx, FixtureSources::DbxOf(m_mails));
        return dbx;
    }

    // Keeps the order of kConverted, since the comparison of two vectors also checks the order of
    // conversion.
    std::vector<std::u16string> ConvertedPaths() const
    {
        std::vector<std::u16string> paths;
        for (const std::string& name : kConverted)
            paths.push_back(Text(m_mails / name));
        return paths;
    }

    // The fixture folder without the converted mails.
    static std::map<std::string, std::string> FixturesLeft()
    {
        // Starts from the untouched fixture folder, so the result still holds the mails that
        // failed and those that gave no rows. Comparing it with a snapshot checks names and
        // contents together.
        std::map<std::string, std::string> left = FolderSnapshot(kFixtureMails);
        for (const std::string& name : kConverted)
            left.erase(name);
        return left;
    }

    void ExpectTheCsvFilesOfTheEmlRun() const
    {
        for (const char* name : {"order.csv", "item.csv", "cancel.csv"}) {
            SCOPED_TRACE(name);
            EXPECT_EQ(TXdgTestFolders::Read(m_out / name), TXdgTestFolders::Read(kExpected / name));
        }
    }

    // Has to stay the first member: the initialisers of m_mails and m_out call Work(), and members
    // are initialised in the order of their declaration.
    TXdgTestFolders m_folders;
    fs::path m_mails = m_folders.Work() / "mails";
    fs::path m_out = m_folders.Work() / "out";
    std::vector<std::u16string> m_log;
    std::u16string m_afterTaskResult;
};

TEST_F(ConversionRun, WritesTheThreeCsvFilesByteForByte)
{
    auto converter = MakeConverter();
    // Of the 13 mails six are converted and two fail with a message, so the other five must pass
    // without a row list entry or a log line.
    EXPECT_EQ(converter->GetCount(), 13) << "the .eml files of the folder itself";
    Run(*converter);

    for (const char* name : {"order.csv", "item.csv", "cancel.csv"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(TXdgTestFolders::Read(m_out / name), TXdgTestFolders::Read(kExpected / name));
    }
    EXPECT_EQ(converter->GetConvertedFiles(), ConvertedPaths());
    // The newsletter is not among the converted mails, so the newest date also takes in mails that
    // are read but give no rows.
    EXPECT_EQ(converter->GetNewestDate(), EncodeDateTime(2024, 2, 10, 8)) << "the newsletter's date";
    // Stops the test here on another size, because the next checks index into the log.
    ASSERT_EQ(m_log.size(), 2u);
    EXPECT_EQ(m_log[0],
              u"注文確認メールの内容を読み取れなかったため、変換しませんでした。 ファイル: "
                  + Text(m_mails / "a07-broken-order.eml") + u" 件名: 【Tirova市場】注文内容ご確認（自動配信メール）");
    EXPECT_EQ(m_log[1], u"Tirovaキャンセルメールの解析に失敗しました。");
    EXPECT_EQ(m_afterTaskResult, u"");
    EXPECT_EQ(FolderSnapshot(m_mails), FolderSnapshot(kFixtureMails)) << "no end-of-run handling: every mail stays";
}

TEST_F(ConversionRun, DbxFileOfTheSameMailsWritesTheSameCsvFiles)
{
    const fs::path dbx = WriteDbx();
    // Taken before the run, so that the check at the end can show that not a single byte of the
    // store changed.
    const std::string stored = TXdgTestFolders::Read(dbx);
    // The delete task is set on purpose: it is the harshest one, and it must find nothing to do
    // because mails inside a store are not listed as converted files.
    auto converter
        = MakeConverter(std::make_unique<TDBXParser>(Text(dbx)), std::make_unique<TConvertAfterTask>(attDelete, u""));
    EXPECT_EQ(converter->GetCount(), 13);
    Run(*converter);

    for (const char* name : {"order.csv", "item.csv", "cancel.csv"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(TXdgTestFolders::Read(m_out / name), TXdgTestFolders::Read(kExpected / name));
    }
    // The first message has no file part here, unlike in the .eml run, because a mail inside the
    // store has no file of its own to name.
    EXPECT_EQ(m_log,
              (std::vector<std::u16string>{u"注文確認メールの内容を読み取れなかったため、変換しませんでした。 件名: "
                                           u"【Tirova市場】注文内容ご確認（自動配信メール）",
                                           u"Tirovaキャンセルメールの解析に失敗しました。"}));
    EXPECT_TRUE(converter->GetConvertedFiles().empty());
    EXPECT_EQ(m_afterTaskResult, u"");
    EXPECT_EQ(TXdgTestFolders::Read(dbx), stored) << "the end-of-run handling leaves the DBX file alone";
}

TEST_F(ConversionRun, MoveToFolderTakesOnlyTheConvertedMails)
{
    // The test creates neither of the two levels, so the move has to make the whole path.
    const fs::path done = m_folders.Work() / "done" / "january";
    auto converter = MakeConverter(std::make_unique<TConvertAfterTask>(attMoveToFolder, Text(done)));
    Run(*converter);
    EXPECT_EQ(m_afterTaskResult, u"");
    EXPECT_EQ(FolderSnapshot(m_mails), FixturesLeft());
    const std::map<std::string, std::string> fixtures = FolderSnapshot(kFixtureMails);
    const std::map<std::string, std::string> moved = FolderSnapshot(done);
    // The count together with the lookup of each name proves that exactly the converted mails
    // arrived. A missing name makes at() throw, which fails the test.
    EXPECT_EQ(moved.size(), kConverted.size());
    for (const std::string& name : kConverted)
        EXPECT_EQ(moved.at(name), fixtures.at(name)) << name;
}

TEST_F(ConversionRun, MoveNeverReplacesAFileInTheTargetFolder)
{
    const fs::path done = m_folders.Work() / "done";
    fs::create_directory(done);
    // Occupies the name of one converted mail in advance, with contents that differ from the mail,
    // so a replacement would be noticed.
    TXdgTestFolders::Write(done / "a02-order.eml", "kept");
    auto converter = MakeConverter(std::make_unique<TConvertAfterTask>(attMoveToFolder, Text(done)));
    Run(*converter);
    // The result is a heading line followed by the path of the mail that stayed behind. It names
    // the source file, not the target.
    EXPECT_EQ(m_afterTaskResult, u"終了処理に失敗したファイルがあります。\n" + Text(m_mails / "a02-order.eml"));
    EXPECT_EQ(TXdgTestFolders::Read(done / "a02-order.eml"), "kept");
    EXPECT_EQ(TXdgTestFolders::Read(m_mails / "a02-order.eml"), TXdgTestFolders::Read(kFixtureMails / "a02-order.eml"));
}

TEST_F(ConversionRun, RecycleBinTakesOnlyTheConvertedMails)
{
    auto converter = MakeConverter(std::make_unique<TConvertAfterTask>(attRecycleBin, u""));
    Run(*converter);
    EXPECT_EQ(m_afterTaskResult, u"");
    EXPECT_EQ(FolderSnapshot(m_mails), FixturesLeft());
    // The XDG trash keeps the files under "files" and their restore data under "info", so counting
    // here gives the mails alone.
    const std::map<std::string, std::string> trashed = FolderSnapshot(m_folders.Trash() / "files");
    EXPECT_EQ(trashed.size(), kConverted.size());
    for (const std::string& name : kConverted)
        EXPECT_EQ(trashed.at(name), TXdgTestFolders::Read(kFixtureMails / name)) << name;
}

TEST_F(ConversionRun, DeleteTakesOnlyTheConvertedMails)
{
    auto converter = MakeConverter(std::make_unique<TConvertAfterTask>(attDelete, u""));
    Run(*converter);
    EXPECT_EQ(m_afterTaskResult, u"");
    EXPECT_EQ(FolderSnapshot(m_mails), FixturesLeft());
    // Shows that the mails were really deleted: a detour through the recycle bin would have
    // created this folder.
    EXPECT_FALSE(fs::exists(m_folders.Trash()));
}

TEST_F(ConversionRun, CancelledRunWritesNothingAndTouchesNoMail)
{
    auto converter = MakeConverter(std::make_unique<TConvertAfterTask>(attDelete, u""));
    converter->Start();
    // stopped before the fourth mail, as the worker stops between mails
    for (int step = 0; step < 3 && !converter->IsEof(); ++step, converter->Next())
        converter->ConvertNext();
    // The first three mails all convert, so three steps give three entries, and the delete task
    // would have had mails to remove.
    EXPECT_EQ(converter->GetConvertedFiles().size(), 3u);
    // The converter has to be destroyed before the checks, since its temporary database lives as
    // long as it does. Neither Finish nor ExecuteAfterTask was called, and destruction must not
    // make up for them.
    converter.reset();

    EXPECT_TRUE(fs::is_empty(m_out));
    EXPECT_EQ(FolderSnapshot(m_mails), FolderSnapshot(kFixtureMails));
    EXPECT_TRUE(fs::is_empty(m_folders.Temp())) << "the order database is discarded";
}

TEST_F(ConversionRun, FailedCsvFileKeepsEveryMail)
{
    auto converter = MakeConverter(std::make_unique<TConvertAfterTask>(attDelete, u""));
    converter->Start();
    ConvertAllMails(*converter);
    converter->Finish();
    // The arguments after the path are the code page, 0 for ANSI and 65001 for UTF-8, and whether
    // the file is written new.
    converter->SaveOrderCsv(Text(m_out / "order.csv"), 0, true);
    // A folder under the name of the file makes opening it for writing fail even for root, which
    // file permissions would not do.
    fs::create_directory(m_out / "item.csv");
    EXPECT_THROW(converter->SaveItemCsv(Text(m_out / "item.csv"), 65001, true), Exception);
    converter->SaveCancelCsv(Text(m_out / "cancel.csv"), 65001, true);
    EXPECT_EQ(TXdgTestFolders::Read(m_out / "order.csv"), TXdgTestFolders::Read(kExpected / "order.csv"))
        << "the other files are still written";
    // One failed file is enough to hold back the whole end-of-run task: the mails are the only
    // source for a second attempt, so none may be deleted although two files were written.
    EXPECT_NE(converter->ExecuteAfterTask(), u"");
    EXPECT_EQ(FolderSnapshot(m_mails), FolderSnapshot(kFixtureMails));
}

using FixtureSources::MboxOf;

TEST_F(ConversionRun, MboxFileGivesTheCsvFilesOfTheEmlRun)
{
    // The mbox file lies beside m_mails, not in it, and holds all mails in one file, so none of
    // them has a path that could be listed.
    TXdgTestFolders::Write(m_folders.Work() / "inbox.mbox", MboxOf(FixtureSources::Mails()));
    auto converter = MakeConverter(std::make_unique<TThunderbirdParser>(Text(m_folders.Work() / "inbox.mbox")));
    EXPECT_EQ(converter->GetCount(), 13);
    Run(*converter);
    ExpectTheCsvFilesOfTheEmlRun();
    EXPECT_EQ(m_log.size(), 2u);
    EXPECT_TRUE(converter->GetConvertedFiles().empty()) << "an mbox file is never moved";
}

// Mails read ahead on threads of the converter give what the mails made one by one give, for every source
// that reads them ahead: the same files, run log, converted files and newest date.
TEST_F(ConversionRun, MailsReadAheadGiveTheRunOfTheMailsMadeOneByOne)
{
    const fs::path dbx = WriteDbx();
    TXdgTestFolders::Write(m_folders.Work() / "inbox.mbox", MboxOf(FixtureSources::Mails()));
    // Holds functions instead of parsers because a converter takes over its parser, and each of
    // the nine runs (three sources, three thread counts) needs a fresh one. No end-of-run task is
    // set, so the mails are still there for the next run.
    const std::vector<std::pair<const char*, std::function<std::unique_ptr<TBasicMailParser>()>>> sources = {
        {"eml", [&] { return std::make_unique<TEMLParser>(Text(m_mails)); }},
        {"dbx", [&] { return std::make_unique<TDBXParser>(Text(dbx)); }},
        {"mbox", [&] { return std::make_unique<TThunderbirdParser>(Text(m_folders.Work() / "inbox.mbox")); }},
    };
    for (const auto& [name, source] : sources) {
        SCOPED_TRACE(name);
        // Reset for each source, since the lists of converted files differ between them: the .eml
        // run lists paths, the stores list none.
        std::optional<std::tuple<std::vector<std::u16string>, std::vector<std::u16string>, TDateTime>> oneByOne;
        // Zero threads must come first, as its result is the one that the runs with 1 and 4
        // threads are compared with.
        for (const int threads : {0, 1, 4}) {
            SCOPED_TRACE(threads);
            auto converter = MakeConverter(source());
            converter->SetReadAheadThreads(threads);
            Run(*converter);
            // The files of the previous run are still in m_out, so rows appended to them instead
            // of replacing them would fail here.
            ExpectTheCsvFilesOfTheEmlRun();
            const auto run = std::make_tuple(m_log, converter->GetConvertedFiles(), converter->GetNewestDate());
            if (!oneByOne)
                oneByOne = run;
            EXPECT_EQ(run, *oneByOne);
        }
    }
}

TEST_F(ConversionRun, ZipOfMboxFilesGivesTheCsvFilesOfTheEmlRun)
{
    const std::vector<std::u16string> mails = FixtureSources::Mails();
    const fs::path packed = m_folders.Home() / "packed";
    fs::create_directories(packed / "older");
    // the first file without its final line end, the last one in a sub-folder
    std::string first = MboxOf({mails.begin(), mails.begin() + 5});
    // Drops the last line feed, so the final mail of this file ends without one and must not run
    // into the first mail of the next file.
    first.pop_back();
    TXdgTestFolders::Write(packed / "1-inbox", first);
    // The 13 mails are split into 5, 4 and 4, and reading the files in the order of their names
    // gives the original sequence.
    TXdgTestFolders::Write(packed / "2-inbox", MboxOf({mails.begin() + 5, mails.begin() + 9}));
    TXdgTestFolders::Write(packed / "older" / "3-inbox", MboxOf({mails.begin() + 9, mails.end()}));
    const fs::path zip = m_folders.Work() / "mails.zip";
    // The entries are named last file first, so a reader that followed the order in the archive
    // would meet the mails in another sequence than the .eml run. Any result other than zero skips
    // the test.
    if (RunTestTool(packed, {"zip", "-qr", zip.string(), "older", "2-inbox", "1-inbox"}) != 0)
        GTEST_SKIP() << "zip is not installed";

    auto converter = MakeConverter(std::make_unique<TThunderbirdParser>(Text(zip)));
    EXPECT_EQ(converter->GetCount(), 13);
    Run(*converter);
    ExpectTheCsvFilesOfTheEmlRun();
    // The unpacked files belong to the parser inside the converter, so the temporary folder can be
    // checked only after both are gone.
    converter.reset();
    EXPECT_TRUE(fs::is_empty(m_folders.Temp())) << "the unpacked files go with the run";
}

TEST_F(ConversionRun, ThunderbirdFolderPassesOverDeletedMails)
{
    // a deleted copy of an order with a number of its own would add a row
    std::string deleted = TXdgTestFolders::Read(kFixtureMails / "a01-order.eml");
    // Both numbers have ten digits, so the rest of the mail keeps its layout. If the number were
    // not found, replace() would throw and the test would fail.
    deleted.replace(deleted.find("0000100001"), 10, "0000199999");
    // The status is a set of hexadecimal flags: 0001 means read, and 0009 is 0001 plus 0008, the
    // flag of a deleted mail. The ordinary mails carry 0001, so a reader that passed over every
    // mail with a status would fail too.
    const std::string mbox = MboxOf(FixtureSources::Mails(), "X-Mozilla-Status: 0001\n")
        + "From - Mon Jan 15 10:00:00 2024\nX-Mozilla-Status: 0009\n" + deleted;
    const fs::path inbox = m_folders.Home() / ".thunderbird" / "p.default" / "Mail" / "Local Folders" / "Inbox";
    fs::create_directories(inbox.parent_path());
    TXdgTestFolders::Write(inbox, mbox);

    auto converter = MakeConverter(std::make_unique<TThunderbirdParser>(Text(inbox)));
    // The file holds 14 mails; the deleted one must already be missing from the count.
    EXPECT_EQ(converter->GetCount(), 13);
    Run(*converter);
    ExpectTheCsvFilesOfTheEmlRun();
}

TEST_F(ConversionRun, TextFileFolderConvertsItsOrder)
{
    // the decoded text of an order mail, saved under its subject
    const TEMLMail order(TStringUtility::SplitLines(TXdgTestFolders::Read(kFixtureMails / "a01-order.eml")), u"");
    const fs::path texts = m_folders.Work() / "texts";
    fs::create_directory(texts);
    // The body text has no header lines, so the subject can come only from the file name.
    const fs::path file = texts / "【Tirova市場】注文内容ご確認（自動配信メール）a01.txt";
    TXdgTestFolders::Write(file, Utf16ToUtf8(order.GetBodyText()));
    // The first entry is the access time and the second the modification time. 1705280400 is 15
    // January 2024, 01:00 UTC, which gives the file a fixed date instead of the time of the test
    // run.
    const timeval january[2] = {{1705280400, 0}, {1705280400, 0}};
    ASSERT_EQ(::utimes(file.c_str(), january), 0);

    auto converter = MakeConverter(std::make_unique<TTextFileParser>(Text(texts)));
    Run(*converter);
    // The message is built even when the check passes in some expansions, so front() is guarded
    // against an empty log.
    EXPECT_TRUE(m_log.empty()) << (m_log.empty() ? "" : Utf16ToUtf8(m_log.front()));
    EXPECT_NE(TXdgTestFolders::Read(m_out / "order.csv").find("123456-20240115-0000100001"), std::string::npos);
    // A text file holds one mail and is listed with its own path, unlike a mail inside a store.
    EXPECT_EQ(converter->GetConvertedFiles(), std::vector<std::u16string>{Text(file)});
}

} // namespace

namespace {
// Order mails under names that are not UTF-8 (Shift_JIS, Latin-1, a lone invalid byte beside the UTF-8 of
// U+FFFD, which used to read as the same text), in a folder whose own name is Shift_JIS.
class NamesAsBytes : public ConversionRun
{
protected:
    void SetUp() override
    {
        ConversionRun::SetUp();
        WriteMails();
    }

    // Can be called again after a run has emptied the folder: create_directory accepts a folder
    // that already exists, and the files are written anew.
    void WriteMails() const
    {
        const std::string mail = TXdgTestFolders::Read(kFixtureMails / "a01-order.eml");
        fs::create_directory(m_folder);
        int number = 11;
        for (const std::string& name : kNames) {
            std::string copy = mail;
            const std::size_t at = copy.find("0000100001");
            // The counter runs from 11 to 14, so "00001000" plus "11" gives the ten-digit number
            // 0000100011. Each mail gets a number of its own and so a row that can be looked for.
            // The counter has to stay at two digits to keep the length.
            copy.replace(at, 10, "00001000" + std::to_string(number++));
            TXdgTestFolders::Write(m_folder / name, copy);
        }
    }

    // A hexadecimal escape takes in every hexadecimal digit that follows it, which is harmless
    // here because a dot or another escape comes next. A name with a letter from a to f right
    // after the byte would need a split literal.
    const std::vector<std::string> kNames{"\x92\x8D\x95\xB6.eml", "caf\xE9.eml", "a\xFF.eml", "a\xEF\xBF\xBD.eml"};
    const fs::path m_folder = m_folders.Work() / "\x8E\xF3\x90\x4D";
};

TEST_F(NamesAsBytes, EveryMailIsConvertedAndHandledAfterTheRun)
{
    const fs::path done = m_folders.Work() / "done\xFF";
    // Each task is paired with the folder where the mails must turn up afterwards; the empty path
    // stands for deletion, where there is nothing to look for. The target folder of the move is
    // not valid UTF-8 either.
    const std::vector<std::pair<TAfterTaskType, fs::path>> tasks{
        {attMoveToFolder, done}, {attRecycleBin, m_folders.Trash() / "files"}, {attDelete, fs::path()}};
    for (const auto& [type, whereTo] : tasks) {
        SCOPED_TRACE(static_cast<int>(type));
        // The previous task has taken the mails away, so each round needs them again.
        WriteMails();
        auto converter = MakeConverter(std::make_unique<TEMLParser>(Text(m_folder)),
                                       std::make_unique<TConvertAfterTask>(type, Text(done)));
        Run(*converter);
        EXPECT_TRUE(m_log.empty()) << (m_log.empty() ? "" : Utf16ToUtf8(m_log.front()));
        EXPECT_EQ(converter->GetConvertedFiles().size(), kNames.size());
        const std::string orders = TXdgTestFolders::Read(m_out / "order.csv");
        for (const char* number : {"0000100011", "0000100012", "0000100013", "0000100014"})
            EXPECT_NE(orders.find(number), std::string::npos) << number;
        EXPECT_EQ(m_afterTaskResult, u"");
        EXPECT_TRUE(fs::is_empty(m_folder));
        for (const std::string& name : kNames) {
            if (!whereTo.empty()) {
                EXPECT_TRUE(fs::exists(whereTo / name));
            }
        }
    }
}

TEST_F(NamesAsBytes, MessagesShowTheNamesReadably)
{
    // Replaces one of the four good mails with a broken one, so the single log line can come only
    // from this file.
    TXdgTestFolders::Write(m_folder / "caf\xE9.eml", TXdgTestFolders::Read(kFixtureMails / "a07-broken-order.eml"));
    auto converter = MakeConverter(std::make_unique<TEMLParser>(Text(m_folder)), nullptr);
    Run(*converter);
    ASSERT_EQ(m_log.size(), 1u);
    // The folder name is shown decoded from Shift_JIS, while the byte E9 is followed by a dot,
    // forms no character with it and is therefore shown as the escape \xE9.
    EXPECT_NE(m_log.front().find(u"/受信/caf\\xE9.eml"), std::u16string::npos) << Utf16ToUtf8(m_log.front());
}

// The three CSV files of a run saved together, as the conversion worker saves them.
class CsvFilesTogether : public ConversionRun
{
protected:
    // The order of the entries is also the order in which failures are reported. With isNew false
    // the rows are appended to the existing files.
    std::vector<TCsvOutput> Outputs(const fs::path& folder, bool isNew) const
    {
        return {{TCsvOutput::TKind::ckOrder, Text(folder / "order.csv"), 0, isNew},
                {TCsvOutput::TKind::ckItem, Text(folder / "item.csv"), 65001, isNew},
                {TCsvOutput::TKind::ckCancel, Text(folder / "cancel.csv"), 65001, isNew}};
    }

    // Stops after Finish, with nothing saved yet, so that each test can choose its own outputs and
    // then check whether the delete task is allowed to run.
    std::unique_ptr<TCSVConverter> Converted()
    {
        auto converter = MakeConverter(std::make_unique<TConvertAfterTask>(attDelete, u""));
        converter->Start();
        ConvertAllMails(*converter);
        converter->Finish();
        return converter;
    }
};

TEST_F(CsvFilesTogether, WriteTheSameFilesAsOneByOne)
{
    auto converter = Converted();
    EXPECT_TRUE(converter->SaveCsvFiles(Outputs(m_out, true)).empty());
    for (const char* name : {"order.csv", "item.csv", "cancel.csv"})
        EXPECT_EQ(TXdgTestFolders::Read(m_out / name), TXdgTestFolders::Read(kExpected / name)) << name;
    EXPECT_EQ(converter->ExecuteAfterTask(), u"");
}

// The files of a written run without the locks that it holds until its mails are handled: the next
// SaveCsvFiles lets them go.
std::map<std::string, std::string> WithoutLocks(std::map<std::string, std::string> files)
{
    std::erase_if(files, [](const auto& file) { return file.first.ends_with(".lock"); });
    return files;
}

TEST_F(CsvFilesTogether, AReadOnlyItemFileChangesNoneOfTheThree)
{
    auto converter = Converted();
    ASSERT_TRUE(converter->SaveCsvFiles(Outputs(m_out, true)).empty());
    const std::map<std::string, std::string> before = WithoutLocks(FolderSnapshot(m_out));
    {
        // Lasts until the end of the block, after which the file can be written again for the
        // retry.
        const TReadOnlyFile readOnly(m_out / "item.csv");
        if (!readOnly.IsReadOnly())
            GTEST_SKIP() << "root cannot mount here, so no file is read-only for it";
        const std::vector<std::u16string> failures = converter->SaveCsvFiles(Outputs(m_out, false));
        // One message names the file that could not be opened and one says that no file was
        // changed; the order and cancellation files, which could have been written, add none.
        ASSERT_EQ(failures.size(), 2u);
        // Compares only the beginning, because the reason given by the system follows in the
        // brackets.
        EXPECT_TRUE(failures[0].starts_with(u"ファイルのオープンに失敗しました。" + Text(m_out / "item.csv") + u" ("))
            << Utf16ToUtf8(failures[0]);
        EXPECT_EQ(failures[1], u"CSVファイルを書き込めなかったため、どのCSVファイルも変更していません。");
        EXPECT_EQ(FolderSnapshot(m_out), before);
    }
    // The first save succeeded, yet the failed later one must still hold back the delete task.
    EXPECT_NE(converter->ExecuteAfterTask(), u"") << "the mails stay for the retry";
    EXPECT_EQ(FolderSnapshot(m_mails), FolderSnapshot(kFixtureMails));

    // the retry appends every order once
    EXPECT_TRUE(converter->SaveCsvFiles(Outputs(m_out, false)).empty());
    const std::string expectedOrders = TXdgTestFolders::Read(kExpected / "order.csv");
    // Cuts off the header line including its two-byte line end. The expected file is then header,
    // rows, rows: the first save, then one append without a second header.
    const std::string rows = expectedOrders.substr(expectedOrders.find("\r\n") + 2);
    EXPECT_EQ(TXdgTestFolders::Read(m_out / "order.csv"), expectedOrders + rows);
}

TEST_F(CsvFilesTogether, AFullDiskLeavesTheOldFilesByteForByteAndSaysWhy)
{
    auto converter = Converted();
    TFullFileSystem disk;
    ASSERT_TRUE(converter->SaveCsvFiles(Outputs(disk.Folder(), true)).empty());
    const std::map<std::string, std::string> before = WithoutLocks(FolderSnapshot(disk.Folder()));
    // The disk is filled only after the first save, so there are old files that a failed attempt
    // could damage.
    disk.Fill();
    for (const bool isNew : {true, false}) {
        SCOPED_TRACE(isNew ? "overwrite" : "append");
        const std::vector<std::u16string> failures = converter->SaveCsvFiles(Outputs(disk.Folder(), isNew));
        // Each of the three files reports the system error, and one closing message follows them.
        ASSERT_EQ(failures.size(), 4u);
        for (std::size_t i = 0; i < 3; ++i)
            EXPECT_TRUE(failures[i].ends_with(u" (" + SystemErrorText(disk.ExpectedError()) + u")"))
                << Utf16ToUtf8(failures[i]);
        // Checked after each mode: overwriting must not have truncated an old file, appending must
        // not have left part of a row, and no temporary file may remain.
        EXPECT_EQ(FolderSnapshot(disk.Folder()), before);
    }
}
} // namespace
