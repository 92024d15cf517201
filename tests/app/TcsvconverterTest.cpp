/*
 * Checks the converter that steps through a mail source, picks out order and cancellation mails by
 * subject, turns them into records and saves these as CSV files. The calls have an order: Start,
 * then ConvertNext and Next until IsEof, then Finish, the CSV saves and last ExecuteAfterTask.
 * That last call leaves the mails alone if the run was not finished or a save failed. Along the
 * way the converter collects the converted files and the newest mail date, which the tests read
 * afterwards. The CsvConverter tests run with 0, 1 and 3 read-ahead threads and must give the same
 * results each time.
 */
#include "app/Tcsvconverter.h"

#include "app/Tconvertaftertask.h"
#include "app/Tloadmailcondition.h"
#include "base/Exception.h"
#include "common/TfileutilsShell.h"
#include "base/Utf.h"
#include "sources/Tmboxparser.h"
#include "support/XdgTestFolders.h"
#include "app/ConvertAllMails.h"
#include "tests/app/FakeMailSource.h"
#include "tests/app/TestMails.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {
using namespace TestMails;

const std::string kMobileSubject = "【Tirova】注文内容ご確認(携帯)";
const std::string kCancelSubject = "【Tirova市場】ご注文のキャンセルについて";

TFakeMailSource::TEntry Order(const std::string& number, const std::string& date, const std::u16string& file)
{
    return {MailLines(kOrderSubject, date, OrderBody(number)), file};
}

// The body holds no order data, so these mails serve for subjects that must be passed over.
TFakeMailSource::TEntry Other(const std::string& subject, const std::string& date, const std::u16string& file)
{
    return {MailLines(subject, date, {"本文"}), file};
}

// Each case runs with the mails made one by one when converted (0) and read ahead on threads of the
// converter's own: both ways must convert alike.
class CsvConverter : public ::testing::TestWithParam<int>
{
protected:
    std::unique_ptr<TCSVConverter> Converter(std::vector<TFakeMailSource::TEntry> entries)
    {
        // One parameter sets both the source's flag and the converter's thread count, so the two
        // cannot disagree. The count has to be set before Start, which begins the reading ahead.
        auto converter = std::make_unique<TCSVConverter>(
            std::make_unique<TFakeMailSource>(std::move(entries), GetParam() > 0), u"");
        converter->SetReadAheadThreads(GetParam());
        return converter;
    }

    // Steps through every mail as the conversion worker does; the messages of the mails that failed.
    static std::vector<std::u16string> RunMails(TCSVConverter& converter)
    {
        converter.Start();
        std::vector<std::u16string> failures = ConvertAllMails(converter);
        // Without this call the run counts as unfinished and ExecuteAfterTask refuses to handle
        // the files.
        converter.Finish();
        return failures;
    }

    std::u16string Path(const char* name) const { return TFileUtils::FromPath(m_folders.Work() / name); }

    TXdgTestFolders m_folders;
};

TEST_P(CsvConverter, EmptySourceStillWritesTheCsvHeaders)
{
    auto converter = Converter({});
    EXPECT_EQ(converter->GetCount(), 0);
    converter->Start();
    // With no mails the end is reached right after Start, so a loop has to ask IsEof before its
    // first ConvertNext.
    EXPECT_TRUE(converter->IsEof());
    converter->Finish();
    converter->SaveOrderCsv(Path("order.csv"), 65001, true);
    converter->SaveItemCsv(Path("item.csv"), 0, true);
    converter->SaveCancelCsv(Path("cancel.csv"), 0, true);
    for (const char* name : {"order.csv", "item.csv", "cancel.csv"})
        EXPECT_GT(fs::file_size(m_folders.Work() / name), 0u) << name;
    EXPECT_EQ(converter->GetNewestDate(), 0);
    EXPECT_TRUE(converter->GetConvertedFiles().empty());
    // An empty text means that nothing went wrong, which also holds when no handling has been set.
    EXPECT_EQ(converter->ExecuteAfterTask(), u"");
}

TEST_P(CsvConverter, OnlyMailsThatBeginWithAnOrderPrefixAreConverted)
{
    // The reply contains the order subject but does not begin with it, so it is passed over like
    // the newsletter. A mail passed over is no failure, so the list of messages stays empty. The
    // mobile mail repeats order number 100-1 and is still listed.
    auto converter = Converter({
        Other("", "", u"/m/no-subject.eml"),
        Other("お知らせ", "", u"/m/newsletter.eml"),
        Other("Re: " + kOrderSubject, "", u"/m/reply.eml"),
        Order("100-1", "", u"/m/order.eml"),
        {MailLines(kMobileSubject, "", {"[受注番号] 100-1"}), u"/m/mobile.eml"},
        Order("100-2", "", u""),
    });
    EXPECT_TRUE(RunMails(*converter).empty());
    EXPECT_EQ(converter->GetConvertedFiles(), (std::vector<std::u16string>{u"/m/order.eml", u"/m/mobile.eml"}))
        << "a mail without a file is converted but not listed";
    EXPECT_EQ(converter->GetNewestDate(), 0) << "the date test is off";
}

TEST_P(CsvConverter, DuplicateOrdersAreBothListed)
{
    auto converter = Converter({Order("100-1", "", u"/m/a.eml"), Order("100-1", "", u"/m/b.eml")});
    EXPECT_TRUE(RunMails(*converter).empty());
    // The end-of-run handling works on this list, so a duplicate left out of it would stay behind
    // in the mail folder.
    EXPECT_EQ(converter->GetConvertedFiles(), (std::vector<std::u16string>{u"/m/a.eml", u"/m/b.eml"}));
}

TEST_P(CsvConverter, KnownSubjectWithoutRecordIsReportedWithFileAndSubject)
{
    // The first three subjects are known ones but their bodies give no record. Passing them over
    // in silence would lose an order unnoticed, so each one throws a message and the run goes on
    // to the good mail at the end. The text " 100-9" shows that a subject is matched by its
    // beginning but reported whole.
    auto converter = Converter({
        {MailLines(kOrderSubject + " 100-9", "", {"本文が壊れています"}), u"/m/broken-order.eml"},
        {MailLines(kMobileSubject, "", {"番号なし"}), u""},
        {MailLines(kCancelSubject, "", {"どの形式でもない"}), u"/m/broken-cancel.eml"},
        Order("100-1", "", u"/m/order.eml"),
    });
    const std::vector<std::u16string> failures = RunMails(*converter);
    ASSERT_EQ(failures.size(), 3u);
    EXPECT_EQ(failures[0],
              u"注文確認メールの内容を読み取れなかったため、変換しませんでした。 ファイル: "
              u"/m/broken-order.eml 件名: 【Tirova市場】注文内容ご確認（自動配信メール） 100-9");
    // This mail has no file, so the file part is left out of the message.
    EXPECT_EQ(failures[1],
              u"携帯注文メールの内容を読み取れなかったため、変換しませんでした。 件名: 【Tirova】注文内容ご確認(携帯)");
    EXPECT_EQ(failures[2], u"Tirovaキャンセルメールの解析に失敗しました。") << "the parser's own message";
    EXPECT_EQ(converter->GetConvertedFiles(), std::vector<std::u16string>{u"/m/order.eml"});
}

TEST_P(CsvConverter, MailThatCannotBeReadFailsAloneAndKeepsTheIndex)
{
    auto converter = Converter({{{}, u"/m/gone.eml", true}, Order("100-1", "", u"/m/order.eml")});
    converter->Start();
    // ConvertNext does not move on by itself, so a second call meets the same mail and the same
    // error. The caller must call Next after a failure too, or it would never get past the mail.
    EXPECT_THROW(converter->ConvertNext(), EFOpenError);
    EXPECT_THROW(converter->ConvertNext(), EFOpenError) << "the index stays until Next";
    converter->Next();
    converter->ConvertNext();
    EXPECT_EQ(converter->GetConvertedFiles(), std::vector<std::u16string>{u"/m/order.eml"});
}

TEST_P(CsvConverter, DateTestSelectsMailsAndEveryReadableDateCountsForTheNewest)
{
    auto converter = Converter({
        Order("100-1", "Mon, 15 Jan 2024 10:00:00 +0900", u"/m/in.eml"),
        Order("100-2", "Wed, 20 Dec 2023 10:00:00 +0900", u"/m/before.eml"),
        Order("100-3", "", u"/m/no-date.eml"),
        Order("100-4", "not a date", u"/m/bad-date.eml"),
        Other("お知らせ", "Sat, 10 Feb 2024 08:00:00 +0900", u"/m/newsletter.eml"),
        Order("100-5", "Wed, 31 Jan 2024 14:59:59 +0000", u"/m/last-second.eml"),
    });
    TLoadMailCondition condition
        = TLoadMailCondition::Period(EncodeDateTime(2024, 1, 1), EncodeDateTime(2024, 1, 31, 23, 59, 59));
    // Needed for the dates to count: the next test leaves it out, and there the limit has no
    // effect. With it on, mails with a missing or unreadable date are passed over, and not
    // reported as failures.
    condition.SetIsCheckDate(true);
    converter->SetLoadCondition(condition);
    EXPECT_TRUE(RunMails(*converter).empty());
    EXPECT_EQ(converter->GetConvertedFiles(), (std::vector<std::u16string>{u"/m/in.eml", u"/m/last-second.eml"}));
    // This date comes from the newsletter, which is no order and lies after the period. The newest
    // date is noted before either test drops a mail.
    EXPECT_EQ(converter->GetNewestDate(), EncodeDateTime(2024, 2, 10, 8));
}

TEST_P(CsvConverter, ConditionWithTheDateTestOffTakesMailsWithoutDates)
{
    auto converter = Converter({Order("100-3", "", u"/m/no-date.eml")});
    // The date test is not switched on, so the limit in 2030 is ignored and the mail without a
    // date is taken.
    converter->SetLoadCondition(TLoadMailCondition::SingleDate(EncodeDateTime(2030, 1, 1), ldtAfter));
    EXPECT_TRUE(RunMails(*converter).empty());
    EXPECT_EQ(converter->GetConvertedFiles().size(), 1u);
}

TEST_P(CsvConverter, ConditionThatCannotBeTestedPassesEveryMailOver)
{
    auto converter = Converter({Order("100-1", "Mon, 15 Jan 2024 10:00:00 +0900", u"/m/a.eml")});
    // These arguments make a condition that cannot be tested. It lets no mail through, yet reports
    // no error and still allows the mail's date to count as the newest.
    TLoadMailCondition condition = TLoadMailCondition::Recent(1, 9);
    condition.SetIsCheckDate(true);
    converter->SetLoadCondition(condition);
    EXPECT_TRUE(RunMails(*converter).empty());
    EXPECT_TRUE(converter->GetConvertedFiles().empty());
    EXPECT_EQ(converter->GetNewestDate(), EncodeDateTime(2024, 1, 15, 10));
}

TEST_P(CsvConverter, FilterRulesOfTheConditionApplyToMimeMails)
{
    auto converter = Converter({Order("100-1", "", u"/m/a.eml"), Order("100-2", "", u"/m/b.eml")});
    // only mails whose body holds the order number 100-2
    converter->SetLoadCondition(TLoadMailCondition({TFilterRuleItem(6, u"", u"100-2", 0, false, false, false)}));
    EXPECT_TRUE(RunMails(*converter).empty());
    EXPECT_EQ(converter->GetConvertedFiles(), std::vector<std::u16string>{u"/m/b.eml"});

    auto broken = Converter({Order("100-1", "", u"/m/a.eml"), Order("100-2", "", u"/m/b.eml")});
    // The last argument is true here and false above. It makes the text a pattern, and a lone
    // opening bracket is not a valid one.
    broken->SetLoadCondition(TLoadMailCondition({TFilterRuleItem(6, u"", u"(", 0, false, false, true)}));
    EXPECT_EQ(RunMails(*broken).size(), 2u) << "a broken pattern fails each mail, the run goes on";
}

TEST_P(CsvConverter, EndOfRunHandlingOnlyAfterFinishAndWhenNoCsvFailed)
{
    // A real file is needed because the task really deletes it. The three runs below share it: the
    // first two must leave it in place for the third.
    TXdgTestFolders::Write(m_folders.Work() / "a.eml", "mail");
    const std::u16string mail = Path("a.eml");
    const auto make = [&] {
        auto converter = Converter({Order("100-1", "", mail)});
        converter->SetAfterTask(std::make_unique<TConvertAfterTask>(attDelete, u""));
        return converter;
    };

    auto unfinished = make();
    unfinished->Start();
    // The only mail is converted, but Finish is never called, and that alone must be enough to
    // hold back the deletion.
    unfinished->ConvertNext();
    EXPECT_EQ(unfinished->ExecuteAfterTask(),
              u"変換処理が終わっていないため、変換したファイルの終了処理を行いませんでした。");
    EXPECT_TRUE(fs::exists(m_folders.Work() / "a.eml"));

    auto csvFailed = make();
    RunMails(*csvFailed);
    // A folder under the name of the CSV file makes the save fail.
    fs::create_directory(m_folders.Work() / "folder.csv");
    EXPECT_THROW(csvFailed->SaveItemCsv(Path("folder.csv"), 0, true), Exception);
    // A later save that works does not cancel the earlier failure. Otherwise mails would be
    // deleted although some of their records never reached a file.
    csvFailed->SaveOrderCsv(Path("order.csv"), 0, true);
    EXPECT_EQ(csvFailed->ExecuteAfterTask(),
              u"CSVファイルを保存できなかったため、変換したファイルの終了処理を行いませんでした。");
    EXPECT_TRUE(fs::exists(m_folders.Work() / "a.eml"));

    auto done = make();
    RunMails(*done);
    done->SaveOrderCsv(Path("order.csv"), 0, true);
    EXPECT_EQ(done->ExecuteAfterTask(), u"");
    EXPECT_FALSE(fs::exists(m_folders.Work() / "a.eml"));
    EXPECT_NE(done->GetAfterTask(), nullptr);
}

TEST_P(CsvConverter, DatabaseFileLivesWithTheConverter)
{
    auto converter = Converter({Order("100-1", "", u"/m/a.eml")});
    // Creating the converter must not yet write to the temp folder; the file appears during the
    // run.
    EXPECT_TRUE(fs::is_empty(m_folders.Temp()));
    RunMails(*converter);
    EXPECT_FALSE(fs::is_empty(m_folders.Temp()));
    // The database file is removed with the converter, so the folder is checked only after it has
    // been destroyed.
    converter.reset();
    EXPECT_TRUE(fs::is_empty(m_folders.Temp()));
}

// A source that cannot count (an archive that cannot be unpacked) fails the run whether its count is asked
// before Start, by Start's read-ahead or only by the first IsEof.
TEST_P(CsvConverter, SourceThatCannotCountFailsTheRunWhateverTheOrder)
{
    TXdgTestFolders::Write(m_folders.Work() / "broken.zip", "From a\nnot a zip\n");
    for (const bool countFirst : {false, true}) {
        SCOPED_TRACE(countFirst);
        TCSVConverter converter(std::make_unique<TMBOXParser>(Path("broken.zip")), u"");
        converter.SetReadAheadThreads(GetParam());
        if (countFirst) {
            EXPECT_THROW(converter.GetCount(), Exception);
        }
        // Start must not throw, even if reading ahead has already met the error. The error is kept
        // for IsEof, which throws it each time it is asked.
        converter.Start();
        EXPECT_THROW(converter.IsEof(), Exception);
        EXPECT_THROW(converter.IsEof(), Exception) << "never 0 mails as success";
    }
}

// The names end in one_by_one, read_ahead_1 and read_ahead_3. They use only letters, digits and
// underscores, as GoogleTest requires.
INSTANTIATE_TEST_SUITE_P(App, CsvConverter, ::testing::Values(0, 1, 3), [](const auto& info) {
    return info.param == 0 ? std::string("one_by_one") : "read_ahead_" + std::to_string(info.param);
});

TEST(JoinStrings, SeparatorBetweenItemsOnly)
{
    EXPECT_EQ(JoinStrings({}, u", "), u"");
    EXPECT_EQ(JoinStrings({u"a"}, u", "), u"a");
    // An empty item still gets its separators, which gives two spaces in a row between a and c.
    EXPECT_EQ(JoinStrings({u"a", u"", u"c"}, u" "), u"a  c");
}

} // namespace
