/*
 * Checks how TEMLParser turns a folder of .eml files into a numbered list of mails. Each test
 * writes small files into a temporary folder, builds a parser on it and looks at the names, the
 * order or the lines it gives. The list is fixed when the parser is constructed, but a file is
 * read when its mail is asked for, so the files must be written first and a later loss shows up in
 * that mail alone.
 */
#include "sources/Temlparser.h"

#include "base/Exception.h"
#include "common/TfileutilsShell.h"
#include "support/TestTempFolder.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Binary mode keeps line ends as given. The temporary stream closes at the end of the statement,
// so a parser built next sees all the bytes.
void WriteFile(const fs::path& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
}

std::u16string Text(const fs::path& path)
{
    return TFileUtils::FromPath(path);
}

// Creates every mail to learn its file name, so each listed file must be readable, then keeps the
// last part of the path.
std::vector<std::u16string> ListedNames(TEMLParser& parser)
{
    std::vector<std::u16string> names;
    for (int i = 0; i < parser.GetCount(); ++i)
        names.push_back(TFileUtils::FromPath(TFileUtils::ToPath(parser.CreateMail(i, u"")->GetFileName()).filename()));
    return names;
}

class EmlParser : public ::testing::Test
{
protected:
    TTestTempFolder m_folder;
};

TEST_F(EmlParser, ListsOnlyPlainEmlFilesOfTheFolderItself)
{
    WriteFile(m_folder / "a.eml", "Subject: a\n\nbody\n");
    WriteFile(m_folder / "b.txt", "Subject: b\n\nbody\n");
    WriteFile(m_folder / "e.emlx", "Subject: e\n\nbody\n");
    // A folder whose name fits the extension must be neither listed nor entered.
    fs::create_directory(m_folder / "c.eml");
    WriteFile(m_folder / "c.eml" / "inner.eml", "Subject: inner\n\nbody\n");
    fs::create_directory(m_folder / "dir");
    fs::create_directory_symlink(m_folder / "dir", m_folder / "linked-dir.eml");
    // Opening a pipe for reading waits for a writer, so listing it would hang the test.
    ASSERT_EQ(::mkfifo((m_folder / "pipe.eml").c_str(), 0600), 0) << "a pipe would block the reader";

    TEMLParser parser(Text(m_folder.Path()));
    EXPECT_EQ(ListedNames(parser), std::vector<std::u16string>{u"a.eml"});
}

TEST_F(EmlParser, HiddenFilesAndAnyCaseOfTheExtensionAreListed)
{
    WriteFile(m_folder / ".d.eml", "");
    WriteFile(m_folder / "F.EML", "");
    WriteFile(m_folder / "g.Eml", "");
    // A link to a file is listed, while a link to a folder is not: the target decides.
    fs::create_symlink(m_folder / "g.Eml", m_folder / "h-link.eml");

    TEMLParser parser(Text(m_folder.Path()));
    EXPECT_EQ(ListedNames(parser), (std::vector<std::u16string>{u".d.eml", u"F.EML", u"g.Eml", u"h-link.eml"}));
}

TEST_F(EmlParser, OrderIsByNameWithoutRegardToCase)
{
    // byte order would put "B" and "Z" before "a", and "_" between upper and lower case
    for (const char* name : {"b2.eml", "a1.eml", "B1.eml", "Z.eml", "_x.eml", "a_.eml", "aB.eml", "A1.eml", "日本.eml"})
        WriteFile(m_folder / name, "Subject: x\n\n");

    TEMLParser parser(Text(m_folder.Path()));
    // Names compare as if in upper case: "_" (0x5F) follows "Z" (0x5A), so aB comes before a_ and
    // _x after Z. Lower case would put "_" before "a" (0x61). A1 and a1 are equal that way, and
    // the upper case one goes first.
    EXPECT_EQ(ListedNames(parser),
              (std::vector<std::u16string>{u"A1.eml", u"a1.eml", u"aB.eml", u"a_.eml", u"B1.eml", u"b2.eml", u"Z.eml",
                                           u"_x.eml", u"日本.eml"}));
}

TEST_F(EmlParser, SourcePathStaysAsGivenAndMailsKnowTheirFile)
{
    WriteFile(m_folder / "a.eml", "Subject: hello\n\nbody\n");
    const std::u16string withDelimiter = Text(m_folder.Path()) + u"/";

    for (const std::u16string& given : {Text(m_folder.Path()), withDelimiter}) {
        TEMLParser parser(given);
        EXPECT_EQ(parser.GetSourcePath(), given);
        ASSERT_EQ(parser.GetCount(), 1);
        const auto mail = parser.CreateMail(0, u"");
        // One delimiter stands between folder and name, whether or not the given path ended with
        // one.
        EXPECT_EQ(mail->GetFileName(), withDelimiter + u"a.eml");
        EXPECT_EQ(mail->GetHeaders().at(u"SUBJECT:"), std::vector<std::u16string>{u"hello"});
    }
}

TEST_F(EmlParser, RawLinesKeepEmptyLastLineAndDropCarriageReturns)
{
    // The leading digits fix the order, and with it the index of each file below.
    WriteFile(m_folder / "1-empty.eml", "");
    WriteFile(m_folder / "2-lf.eml", "Subject: x\n\nline\n");
    WriteFile(m_folder / "3-crlf.eml", "Subject: x\r\n\r\nline\r\n");
    WriteFile(m_folder / "4-no-end.eml", "Subject: x\n\nline");

    TEMLParser parser(Text(m_folder.Path()));
    ASSERT_EQ(parser.GetCount(), 4);
    EXPECT_EQ(parser.GetMail(0), std::vector<std::string>{""});
    // The text after the last line end counts as a line, even when empty. TMBOXParser gives no
    // such line.
    const std::vector<std::string> withEnd{"Subject: x", "", "line", ""};
    EXPECT_EQ(parser.GetMail(1), withEnd);
    EXPECT_EQ(parser.GetMail(2), withEnd);
    EXPECT_EQ(parser.GetMail(3), (std::vector<std::string>{"Subject: x", "", "line"}));
}

TEST_F(EmlParser, MissingFolderOrEmptyPathGivesNoMails)
{
    EXPECT_EQ(TEMLParser(Text(m_folder / "missing")).GetCount(), 0);
    EXPECT_EQ(TEMLParser(u"").GetCount(), 0);
    EXPECT_EQ(TEMLParser(u"").GetSourcePath(), u"");
}

TEST_F(EmlParser, IndexOutsideTheListRaises)
{
    WriteFile(m_folder / "a.eml", "");
    TEMLParser parser(Text(m_folder.Path()));
    // With one file 0 is the only valid index, so these are its two neighbours.
    for (const int index : {-1, 1}) {
        SCOPED_TRACE(index);
        EXPECT_THROW(parser.GetMail(index), EListError);
        EXPECT_THROW(parser.CreateMail(index, u""), EListError);
    }
}

TEST_F(EmlParser, FileGoneAfterListingFailsThatMailOnly)
{
    WriteFile(m_folder / "a.eml", "Subject: a\n\n");
    WriteFile(m_folder / "b.eml", "Subject: b\n\n");
    // Lists a and b here. A listing made later would find b and c, also two, so it is the error at
    // 0 and the b at 1 that prove the point.
    TEMLParser parser(Text(m_folder.Path()));
    fs::remove(m_folder / "a.eml");
    WriteFile(m_folder / "c.eml", "Subject: c\n\n");

    ASSERT_EQ(parser.GetCount(), 2) << "the folder is listed once";
    EXPECT_THROW(parser.CreateMail(0, u""), Exception);
    EXPECT_EQ(parser.CreateMail(1, u"")->GetHeaders().at(u"SUBJECT:").front(), u"b");
}

} // namespace
