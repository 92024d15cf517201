/*
 * Checks how a folder of plain files is served as mails, against real files written into a
 * temporary folder. The tests plant files, build a parser on the folder and then ask it for mails
 * by index. The order of calls matters: the folder is listed when the parser is built, while a
 * file is read only when its mail is created, so files must exist before construction and read
 * errors show up per mail.
 */
#include "sources/Ttextfileparser.h"

#include "base/Exception.h"
#include "common/TfileutilsShell.h"
#include "common/Tmailutility.h"
#include "support/TestZone.h"
#include "support/XdgTestFolders.h"

#include <gtest/gtest.h>
#include <sys/time.h>

#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {
std::u16string Text(const fs::path& path)
{
    return TFileUtils::FromPath(path);
}

// Sets access and modification time together, in whole seconds. The function has to return void
// because a fatal gtest assertion returns from it; such a failure ends only this helper, not the
// calling test.
void SetModified(const fs::path& file, std::int64_t unixSeconds)
{
    const timeval times[2] = {{static_cast<time_t>(unixSeconds), 0}, {static_cast<time_t>(unixSeconds), 0}};
    ASSERT_EQ(::utimes(file.c_str(), times), 0);
}

class TextFileParser : public ::testing::Test
{
protected:
    TXdgTestFolders m_folders;
    // Initialised from m_folders, so it must stay declared after it.
    fs::path m_box = m_folders.Work();
};

TEST_F(TextFileParser, EveryPlainFileOfTheFolderIsAMail)
{
    TXdgTestFolders::Write(m_box / "order.txt", "注文\n");
    TXdgTestFolders::Write(m_box / "readme", "");
    // Hidden files count like any other, whereas the directory sub and the file inside it do not,
    // which leaves three mails.
    TXdgTestFolders::Write(m_box / ".hidden", "");
    fs::create_directory(m_box / "sub");
    TXdgTestFolders::Write(m_box / "sub" / "inner.txt", "");
    TTextFileParser parser(Text(m_box));
    ASSERT_EQ(parser.GetCount(), 3);
    std::vector<std::u16string> files;
    for (int i = 0; i < 3; ++i)
        files.push_back(parser.CreateMail(i, u"")->GetFileName());
    // The mails come in the order of their names, not in the order of writing: the dot sorts
    // before the letters, then "order.txt" before "readme".
    EXPECT_EQ(
        files,
        (std::vector<std::u16string>{Text(m_box / ".hidden"), Text(m_box / "order.txt"), Text(m_box / "readme")}));
    EXPECT_EQ(parser.GetSourcePath(), Text(m_box));
    EXPECT_THROW(parser.CreateMail(3, u""), EListError);
    // A missing folder or an empty path is an empty source and not an error.
    EXPECT_EQ(TTextFileParser(Text(m_box / "missing")).GetCount(), 0);
    EXPECT_EQ(TTextFileParser(u"").GetCount(), 0);
}

TEST_F(TextFileParser, SubjectIsTheNameAndDateTheLastChange)
{
    // The first line looks like a mail header but must stay in the body. The blank line is kept
    // too, and the final line end adds no fifth line.
    TXdgTestFolders::Write(m_box / "order.txt", "Subject: inside\nline 2\n\nline 4\n");
    SetModified(m_box / "order.txt", 1705280400); // 2024-01-15 10:00 in Japan
    TTextFileParser parser(Text(m_box));
    const auto mail = parser.CreateMail(0, u"");
    const THeaderMap headers = mail->GetHeaders();
    ASSERT_EQ(headers.size(), 2u);
    EXPECT_EQ(headers.at(u"SUBJECT:"), std::vector<std::u16string>{u"order.txt"});
    // The time is 01:00 UTC, so 10:00 +0900. No zone is set in this test, so the expected text
    // depends on Japan time being in force.
    EXPECT_EQ(headers.at(u"DATE:"), std::vector<std::u16string>{u"Mon, 15 Jan 2024 10:00:00 +0900 (JST)"});
    EXPECT_EQ(mail->GetBody(), (std::vector<std::u16string>{u"Subject: inside", u"line 2", u"", u"line 4"}));
    EXPECT_EQ(mail->GetBoundary(), u"");
    EXPECT_TRUE(mail->GetAttachedFileNames().empty());
    // These mails are had through CreateMail only; GetMail throws even for a valid index.
    EXPECT_THROW(parser.GetMail(0), Exception);
}

TEST_F(TextFileParser, DateCarriesTheZoneItWasComputedIn)
{
    const TTestZone zone("Europe/Berlin");
    TXdgTestFolders::Write(m_box / "order.txt", "x");
    SetModified(m_box / "order.txt", 1705280400);
    // The text is copied into date before the temporary parser, mail and headers end with this
    // statement.
    const std::u16string date = TTextFileParser(Text(m_box)).CreateMail(0, u"")->GetHeaders().at(u"DATE:").at(0);
    // Converts the header text back and compares it with the local time of the same second. An
    // offset that did not belong to Berlin time would shift the result.
    EXPECT_EQ(TMailUtility::ConvertDateTime(date), UnixToLocalDateTime(1705280400)) << TFileUtils::ToPath(date);
}

TEST_F(TextFileParser, EmptyFileAndControlCharactersInTheName)
{
    // A line end in a file name could otherwise start a header line of its own. Both control
    // characters become blanks, so the name gives one subject and DATE keeps its single value.
    TXdgTestFolders::Write(m_box / "a\nDate: forged\rX", "");
    const auto mail = TTextFileParser(Text(m_box)).CreateMail(0, u"");
    const THeaderMap headers = mail->GetHeaders();
    EXPECT_EQ(headers.size(), 2u);
    EXPECT_EQ(headers.at(u"SUBJECT:"), std::vector<std::u16string>{u"a Date: forged X"});
    EXPECT_EQ(headers.at(u"DATE:").size(), 1u);
    EXPECT_TRUE(mail->GetBody().empty());
}

TEST_F(TextFileParser, Utf8WithMarkAndShiftJisGiveTheSameBody)
{
    // Shift-JIS with CR LF against UTF-8 with a byte order mark and a plain LF. Neither the mark
    // nor the CR may reach the body. "sjis.txt" sorts first, so it is mail 0.
    TXdgTestFolders::Write(m_box / "sjis.txt", "\x81\x79\x92\x8d\x95\xb6\x81\x7a\x0d\x0a\x8f\xa4\x95\x69\x96\xbc");
    TXdgTestFolders::Write(m_box / "utf8.txt", "\xef\xbb\xbf【注文】\n商品名");
    TTextFileParser parser(Text(m_box));
    ASSERT_EQ(parser.GetCount(), 2);
    const std::vector<std::u16string> body{u"【注文】", u"商品名"};
    EXPECT_EQ(parser.CreateMail(0, u"")->GetBody(), body);
    EXPECT_EQ(parser.CreateMail(1, u"")->GetBody(), body);
}

TEST_F(TextFileParser, FileTooBigForAMailTextIsPassedOverWithAMessage)
{
    TXdgTestFolders::Write(m_box / "a.txt", "order");
    TXdgTestFolders::Write(m_box / "b.bin", "");
    // One byte over the limit, 16777217, the number that the message must quote. Resizing fills
    // the file with zero bytes, so no large text has to be written.
    fs::resize_file(m_box / "b.bin", 16 * 1024 * 1024 + 1);
    TXdgTestFolders::Write(m_box / "c.txt", "");
    fs::resize_file(m_box / "c.txt", 16 * 1024 * 1024);
    TTextFileParser parser(Text(m_box));
    // The oversized file still takes an index. Only its own CreateMail throws, and its neighbours
    // stay readable.
    ASSERT_EQ(parser.GetCount(), 3);
    EXPECT_EQ(parser.CreateMail(0, u"")->GetBody(), std::vector<std::u16string>{u"order"});
    try {
        parser.CreateMail(1, u"");
        FAIL() << "no error";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(),
                  u"ファイル「" + Text(m_box / "b.bin")
                      + u"」は大きすぎるため、メールのテキストとして読み込みません。(16777217バイト)");
    }
    EXPECT_NO_THROW(parser.CreateMail(2, u"")) << "16 MiB is still read";
}

TEST_F(TextFileParser, FileGoneAfterListingFailsThatMail)
{
    TXdgTestFolders::Write(m_box / "a.txt", "x");
    TTextFileParser parser(Text(m_box));
    // The parser has already listed the file, so index 0 is valid and the error comes from opening
    // it.
    fs::remove(m_box / "a.txt");
    EXPECT_THROW(parser.CreateMail(0, u""), Exception);
}

} // namespace
