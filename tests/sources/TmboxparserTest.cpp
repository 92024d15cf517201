/*
 * Checks how TMBOXParser cuts mbox data into mails, from a stream in memory, a single file or a
 * folder of files. The table cases fix the splitting rules, and the later tests cover what depends
 * on real files: indexing once, reading again per mail, size limits and unreadable files. The
 * first GetCount builds the index for a path; GetMail, CreateMail and PrepareMail then fetch mails
 * by that index, so a file changed in between matters.
 */
#include "sources/Tmboxparser.h"

#include "base/Exception.h"
#include "base/Utf.h"
#include "common/TfileutilsShell.h"
#include "mail/Tmail.h"
#include "platform/stream/MemoryStream.h"
#include "support/XdgTestFolders.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace fs = std::filesystem;

namespace {
using TLines = std::vector<std::string>;
using TMails = std::vector<TLines>;

const fs::path kFixtures = fs::path(TOVREN_FIXTURES) / "mbox";

TMails AllMails(TMBOXParser& parser)
{
    TMails mails;
    for (int i = 0; i < parser.GetCount(); ++i)
        mails.push_back(parser.GetMail(i));
    return mails;
}

// The empty path gives the parser no file, so the mails come from the stream alone, which Parse
// takes over.
TMails SplitBytes(const std::string& bytes)
{
    TMBOXParser parser(u"");
    parser.Parse(std::make_unique<TMemoryStream>(bytes));
    return AllMails(parser);
}

std::u16string Text(const fs::path& path)
{
    return TFileUtils::FromPath(path);
}

// The name becomes part of the test name, so it must be unique and hold only letters, digits and
// underscores.
struct TSplitCase
{
    const char* name;
    std::string bytes;
    TMails expected;
};

// The first line is dropped as an envelope whatever it says; after that a line beginning with
// "From " starts a new mail. Each line end closes a line and adds no empty one behind it, so "S:
// 1\n\nb\n\n\n" gives five lines, the last two empty. Between two envelopes "\n" alone gives no
// mail, but "\r\n" gives a mail of one empty line.
const TSplitCase kSplitCases[] = {
    {"one_mail_without_envelope_or_last_empty_line",
     "From a@b Mon Jan 15 10:00:00 2024\nSubject: x\n\nbody\n",
     {{"Subject: x", "", "body"}}},
    {"two_envelopes_in_a_row_give_no_mail_for_the_empty_one", "From a\nFrom b\nSubject: y\n", {{"Subject: y"}}},
    {"stream_ending_after_an_envelope_gives_an_empty_last_mail",
     "From a\nSubject: x\n\nb\nFrom b\n",
     {{"Subject: x", "", "b"}, {}}},
    {"first_line_is_taken_as_envelope",
     "junk\nSubject: x\n\nb\nFrom a\nSubject: y\n",
     {{"Subject: x", "", "b"}, {"Subject: y"}}},
    {"unquoted_from_in_a_body_splits_the_mail",
     "From a\nS: 1\n\nbody\nFrom here on\nrest\n",
     {{"S: 1", "", "body"}, {"rest"}}},
    {"quoted_or_lower_case_from_stays_in_the_body",
     "From a\nS: 1\n\n>From x\nfrom y\n",
     {{"S: 1", "", ">From x", "from y"}}},
    {"blank_line_between_envelopes_lf_is_too_short", "From a\n\nFrom b\nS: 2\n", {{"S: 2"}}},
    {"blank_line_between_envelopes_crlf_is_an_empty_mail", "From a\r\n\r\nFrom b\r\nS: 2\r\n", {{""}, {"S: 2"}}},
    {"blank_lines_before_the_next_envelope_but_one_stay",
     "From a\nS: 1\n\nb\n\n\nFrom b\nS: 2\n",
     {{"S: 1", "", "b", "", ""}, {"S: 2"}}},
    {"crlf_gives_the_lines_of_lf", "From a\r\nS: 1\r\n\r\nb\r\nFrom b\r\nS: 2\r\n", {{"S: 1", "", "b"}, {"S: 2"}}},
    {"no_final_line_end", "From a\nS: 1\n\nlast", {{"S: 1", "", "last"}}},
    {"lone_carriage_returns_end_lines_too",
     "From a\nS: 1\rT: 2\r\rbody\r\n\rend\r",
     {{"S: 1", "T: 2", "", "body", "", "end"}}},
    {"carriage_returns_inside_the_envelope_word_do_not_count", "From a\nS: 1\nFr\rom b\nS: 2\n", {{"S: 1"}, {"S: 2"}}},
    // an unended envelope at the end joins nothing to the mail before it
    {"cut_envelope_at_the_end_after_a_short_mail", "From a\n\nFrom b", {}},
    {"empty_stream", "", {}},
};

class MboxSplit : public ::testing::TestWithParam<TSplitCase>
{
};

TEST_P(MboxSplit, GivesTheMailsWithoutTheirEnvelopes)
{
    EXPECT_EQ(SplitBytes(GetParam().bytes), GetParam().expected);
}

// The mails that CreateMail and the makers of PrepareMail give, the makers run on another thread, are the
// mails of the lines that GetMail gives.
TEST_P(MboxSplit, MailsMadeAreTheMailsOfTheLines)
{
    TMBOXParser parser(u"");
    parser.Parse(std::make_unique<TMemoryStream>(GetParam().bytes));
    // Headers and text lines together stand for a mail, since the objects come from different
    // makers.
    const auto seen = [](const TBasicMail& mail) { return std::pair(mail.GetHeaders(), mail.GetAllTextLines()); };
    for (int i = 0; i < parser.GetCount(); ++i) {
        SCOPED_TRACE(i);
        const auto expected = seen(TMail(parser.GetMail(i), 50220, u""));
        EXPECT_EQ(seen(*parser.CreateMail(i, u"")), expected);
        const TBasicMailParser::TMailMaker maker = parser.PrepareMail(i, u"");
        std::unique_ptr<TBasicMail> made;
        // The join makes the result visible to this thread before it is read. An exception in the
        // maker would end the whole program, as nothing catches it there.
        std::thread([&] { made = maker(); }).join();
        EXPECT_EQ(seen(*made), expected);
    }
}

INSTANTIATE_TEST_SUITE_P(Sources, MboxSplit, ::testing::ValuesIn(kSplitCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(MboxSplitBlocks, BlocksCutAnywhereGiveTheSameMails)
{
    // a stream larger than the buffer of a small one: every envelope line is cut somewhere by a block end
    std::string bytes;
    // The numbers grow from one digit to four, so a mail takes 34 to 40 bytes and the whole stream
    // 117780. The changing length moves the envelopes against the block ends.
    for (int i = 0; i < 3000; ++i)
        bytes += "From sender" + std::to_string(i) + "\r\nSubject: " + std::to_string(i) + "\r\n\r\nbody\r\n";
    const TMails mails = SplitBytes(bytes);
    // Stops here on a wrong count, as the loop below takes the index as the expected number.
    ASSERT_EQ(mails.size(), 3000u);
    for (std::size_t i = 0; i < mails.size(); ++i)
        ASSERT_EQ(mails[i], (TLines{"Subject: " + std::to_string(i), "", "body"})) << i;
}

class MboxParser : public ::testing::Test
{
protected:
    TXdgTestFolders m_folders;
    fs::path m_work = m_folders.Work();
};

TEST_F(MboxParser, FixtureWithFromLinesInBodies)
{
    // The unquoted From line inside the first body starts a mail of its own, "second part",
    // without headers. The quoted one stays and keeps its ">".
    TMBOXParser parser(Text(kFixtures / "from-lines.mbox"));
    EXPECT_EQ(AllMails(parser),
              (TMails{{"Subject: first", "Date: Mon, 15 Jan 2024 10:00:00 +0900", "", "body of the first mail",
                       ">From a quoted line stays in the mail", ""},
                      {"second part", ""},
                      {"Subject: third", "", "last body line"}}));
}

TEST_F(MboxParser, CrLfFileAndFileWithoutFinalLineEnd)
{
    TMBOXParser crlf(Text(kFixtures / "crlf.mbox"));
    EXPECT_EQ(AllMails(crlf), (TMails{{"Subject: one", "", "line 1", ""}, {"Subject: two", "", "line 2"}}));
    TMBOXParser cut(Text(kFixtures / "no-final-line-end.mbox"));
    EXPECT_EQ(AllMails(cut), (TMails{{"Subject: cut", "", "no line end here"}}));
}

TEST_F(MboxParser, MailsAreTMailsWithoutAFileName)
{
    TMBOXParser parser(Text(kFixtures / "crlf.mbox"));
    ASSERT_EQ(parser.GetCount(), 2);
    const auto mail = parser.CreateMail(1, u"");
    EXPECT_EQ(mail->GetHeaders().at(u"SUBJECT:"), std::vector<std::u16string>{u"two"});
    EXPECT_EQ(mail->GetFileName(), u"");
    EXPECT_EQ(parser.GetSourcePath(), Text(kFixtures / "crlf.mbox"));
    // An index outside the list gives no lines instead of an error, unlike TEMLParser. An empty
    // last mail looks the same.
    EXPECT_EQ(parser.GetMail(2), TLines{});
    EXPECT_EQ(parser.GetMail(-1), TLines{});
}

TEST_F(MboxParser, MissingFileGivesNoMailsAndSpecialFileRaises)
{
    EXPECT_EQ(TMBOXParser(Text(m_work / "missing.mbox")).GetCount(), 0);
    EXPECT_EQ(TMBOXParser(u"").GetCount(), 0);
    // A missing file counts as empty, but a path that exists and is no regular file must raise.
    ASSERT_EQ(::mkfifo((m_work / "pipe").c_str(), 0600), 0);
    TMBOXParser pipe(Text(m_work / "pipe"));
    EXPECT_THROW(pipe.GetCount(), EFOpenError) << "a pipe would block the run";
    EXPECT_THROW(pipe.GetCount(), EFOpenError) << "raised again, never 0 mails as success";
}

TEST_F(MboxParser, MailTooBigNamesTheFileAndThePosition)
{
    const fs::path file = m_work / "inbox";
    TXdgTestFolders::Write(file, "From a\nSubject: 1\n\nbody\nFrom b\nSubject: 2\n\n");
    // Growing the file appends zero bytes, which become part of the second mail; the file system
    // can usually keep them as a hole without using the disk space.
    fs::resize_file(file, fs::file_size(file) + 257 * 1024 * 1024);
    TMBOXParser parser(Text(file));
    // The index still counts the big mail, and the first one stays readable. The error comes when
    // the mail itself is asked for.
    ASSERT_EQ(parser.GetCount(), 2);
    EXPECT_EQ(parser.GetMail(0), (TLines{"Subject: 1", "", "body"}));
    try {
        parser.GetMail(1);
        FAIL() << "no error";
    } catch (const Exception& e) {
        // The message counts from 1, so index 1 is the second mail.
        EXPECT_NE(e.Message().find(u"ファイル「" + Text(file) + u"」の2通目のメールは大きすぎるため読み込めません。"),
                  std::u16string::npos)
            << e.what();
    }
}

TEST_F(MboxParser, IndexedOnceAndReadAgainPerMail)
{
    const fs::path file = m_work / "inbox";
    TXdgTestFolders::Write(file, "From a\nSubject: 1\n\nfirst body\nFrom b\nSubject: 2\n\nsecond\n");
    TMBOXParser parser(Text(file));
    ASSERT_EQ(parser.GetCount(), 2);
    // The new first mail is as long as the old one, so its indexed range still fits. The second
    // now ends after "Sub", short of its range.
    TXdgTestFolders::Write(file, "From a\nSubject: 1\n\nFIRST body\nFrom b\nSub");
    EXPECT_EQ(parser.GetCount(), 2) << "the file is not indexed again";
    EXPECT_THROW(parser.GetMail(1), EReadError) << "the file has shrunk under the second mail";
    EXPECT_THROW(parser.CreateMail(1, u""), EReadError);
    EXPECT_EQ(parser.GetMail(0), (TLines{"Subject: 1", "", "FIRST body"})) << "the bytes are read again";
    const TBasicMailParser::TMailMaker first = parser.PrepareMail(0, u"");
    EXPECT_EQ(first()->GetBody(), std::vector<std::u16string>{u"FIRST body"}) << "made ahead of the run";
    // The error comes from PrepareMail itself, not later from a maker.
    EXPECT_THROW(parser.PrepareMail(1, u""), EReadError);
}

// Mails made ahead come from stretches of the file read at once, also when they are asked for out of order
// and made after the next stretch was read.
TEST_F(MboxParser, MailsMadeAheadOfAFileLargerThanAStretch)
{
    std::string bytes;
    // Body lengths run from 0 to 119 x and start over, so mails end at uneven places. The total is
    // 577890 bytes, above the 524288 tested below.
    for (int i = 0; i < 6000; ++i)
        bytes += "From sender\r\nSubject: " + std::to_string(i) + "\r\n\r\nbody " + std::string(i % 120, 'x') + "\r\n";
    ASSERT_GT(bytes.size(), 2u * 256 * 1024) << "several stretches";
    TXdgTestFolders::Write(m_work / "inbox", bytes);
    TMBOXParser parser(Text(m_work / "inbox"));
    ASSERT_EQ(parser.GetCount(), 6000);
    std::vector<int> order;
    for (int i = 0; i < 6000; ++i)
        order.push_back(i);
    // At position 4000 the order jumps back to 17, ahead to 5999 and back to 2500, then goes on
    // with 4000.
    order.insert(order.begin() + 4000, {17, 5999, 2500});
    std::vector<TBasicMailParser::TMailMaker> makers;
    // All makers exist before the first one runs, so each must keep its bytes while later
    // stretches are read.
    for (const int i : order)
        makers.push_back(parser.PrepareMail(i, u""));
    for (std::size_t i = 0; i < order.size(); ++i) {
        const std::unique_ptr<TBasicMail> mail = makers[i]();
        ASSERT_EQ(mail->GetHeaders().at(u"SUBJECT:"),
                  std::vector<std::u16string>{Utf8ToUtf16(std::to_string(order[i]))});
        ASSERT_EQ(mail->GetBody(), std::vector<std::u16string>{u"body " + std::u16string(order[i] % 120, u'x')});
    }
}

TEST_F(MboxParser, FolderOfMboxFilesIsReadAsOne)
{
    // The files come by name with the subfolder's file last. a-notes.txt is no mbox file and short
    // ends before a full "From ", so neither adds a mail. Joined byte by byte, b-inbox and c-sent
    // would give "no line endFrom b" and lose an envelope.
    fs::create_directories(m_work / "box" / "sub");
    TXdgTestFolders::Write(m_work / "box" / "b-inbox", "From a\nSubject: 1\n\nno line end");
    TXdgTestFolders::Write(m_work / "box" / "a-notes.txt", "not a mail file\n");
    TXdgTestFolders::Write(m_work / "box" / "c-sent", "From b\r\nSubject: 2\r\n\r\nbody\r\n");
    TXdgTestFolders::Write(m_work / "box" / "sub" / "a-old", "From c\nSubject: 3\n");
    TXdgTestFolders::Write(m_work / "box" / "short", "From");
    TMBOXParser parser(Text(m_work / "box"));
    EXPECT_EQ(AllMails(parser), (TMails{{"Subject: 1", "", "no line end"}, {"Subject: 2", "", "body"}, {"Subject: 3"}}))
        << "a file without a final line end keeps the next file's first mail";
}

TEST_F(MboxParser, UnreadableFileOfAFolderFailsAsOneMail)
{
    // Permission bits do not stop root from reading.
    if (::geteuid() == 0)
        GTEST_SKIP() << "the file stays readable for root";
    fs::create_directory(m_work / "box");
    TXdgTestFolders::Write(m_work / "box" / "a", "From a\nSubject: 1\n");
    TXdgTestFolders::Write(m_work / "box" / "b", "From b\nSubject: 2\n");
    fs::permissions(m_work / "box" / "a", fs::perms::none);
    TMBOXParser parser(Text(m_work / "box"));
    // The unreadable file holds one place in the count, behind the readable mails although its
    // name sorts first. Asking for that mail raises the error, so the rest can still be used.
    ASSERT_EQ(parser.GetCount(), 2);
    EXPECT_EQ(parser.GetMail(0), TLines{"Subject: 2"});
    try {
        parser.CreateMail(1, u"");
        FAIL() << "no error";
    } catch (const Exception& e) {
        EXPECT_NE(e.Message().find(Text(m_work / "box" / "a")), std::u16string::npos) << e.what();
    }
}

} // namespace
