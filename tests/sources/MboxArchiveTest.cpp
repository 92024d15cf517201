/*
 * Checks how TMBOXParser reads mbox files packed in zip, tar, gzip, LZH and cab archives, and how
 * it refuses what it cannot read. The fixture writes two mbox files and a plain text file, Make
 * packs some of them into the work folder with a command line tool, and a parser gets the path of
 * the result. Mails are collected by AllMails, while errors come out of GetCount and are compared
 * as text. TempIsEmpty then tells whether the unpacked files are gone, which must hold after a
 * failure and after the parser's end.
 */
#include "sources/Tmboxparser.h"

#include "base/Exception.h"
#include "common/TfileutilsShell.h"
#include "base/Utf.h"
#include "support/TestTool.h"
#include "support/XdgTestFolders.h"
#include "system/RunCancel.h"
#include "tests/sources/archive/ArchiverLibrariesWithout.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {
using TLines = std::vector<std::string>;
using TMails = std::vector<TLines>;

const fs::path kFixtures = fs::path(TOVREN_FIXTURES) / "mbox";

std::u16string Text(const fs::path& path)
{
    return TFileUtils::FromPath(path);
}

// GetCount is asked before each pass, so a source that cannot be read throws from the loop
// condition, before a mail is fetched.
TMails AllMails(TMBOXParser& parser)
{
    TMails mails;
    for (int i = 0; i < parser.GetCount(); ++i)
        mails.push_back(parser.GetMail(i));
    return mails;
}

// The committed LZH file with the method of its first member changed to lh1, which libarchive does not read,
// and the CRC of its level-2 header (44 bytes, the CRC at 27) made anew.
std::string WithLh1Method(std::string lzh)
{
    // The new method has the same five bytes of length, so the offsets behind it stay right. The
    // string must hold at least 44 bytes.
    lzh.replace(2, 5, "-lh1-");
    // The CRC covers the header with its own field counted as zero, so the old value has to go
    // before the sum is made.
    lzh[27] = lzh[28] = '\0';
    unsigned crc = 0;
    for (int i = 0; i < 44; ++i) {
        // Without the cast a byte from 0x80 up could be sign-extended and set bits above the low
        // 16.
        crc ^= static_cast<unsigned char>(lzh[static_cast<std::size_t>(i)]);
        // CRC-16 with the low bit first and a start value of 0: a single byte 0x01 would give
        // 0xC0C1.
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 1) != 0 ? (crc >> 1) ^ 0xA001 : crc >> 1;
    }
    // The low byte comes first: 0xC0C1 would be stored as C1 at 27 and C0 at 28.
    lzh[27] = static_cast<char>(crc & 0xFF);
    lzh[28] = static_cast<char>(crc >> 8);
    return lzh;
}

// The expected mails of both tiny.lzh and tiny.cab. The empty string that ends the first mail is
// the empty line before the next envelope; the second mail has none.
const TMails kTinyMails{{"Subject: archived one", "",
                         "The first mail of the archive, long enough that the archiver compresses it: "
                         "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa",
                         ""},
                        {"Subject: archived two", "", "The second mail."}};

// Archives made by the machine's own archivers from two mbox files, the first without a final line end,
// and a file that is no mbox file.
class MboxArchive : public ::testing::Test
{
protected:
    // The first file ends without a line end and the second uses CRLF, so a right result needs the
    // two kept apart and the carriage returns dropped. notes.txt must add no mail.
    void SetUp() override
    {
        fs::create_directories(m_content / "folder");
        TXdgTestFolders::Write(m_content / "1-inbox", "From a\nSubject: 1\n\nno line end");
        TXdgTestFolders::Write(m_content / "folder" / "2-sent", "From b\r\nSubject: 2\r\n\r\nbody\r\n");
        TXdgTestFolders::Write(m_content / "notes.txt", "not a mail file\n");
    }

    // the archive made in the work folder; skips the test when the tool is missing
    fs::path Make(const std::string& name, std::vector<std::string> command)
    {
        if (!HasTestTool(command.front()))
            return {};
        // The archive path goes last: after "sh -c script" the shell takes it as $0, which is why
        // the scripts write to "$0". They name their input relative to m_content, the folder
        // handed to RunTestTool.
        command.push_back((m_work / name).string());
        // An ASSERT cannot stand in a function that returns a value, so a failing tool is recorded
        // and the test goes on.
        EXPECT_EQ(RunTestTool(m_content, command), 0) << name;
        return m_work / name;
    }

    // Gives the text of the exception that GetCount throws. Without one the result is "no error",
    // which fails the comparisons of the callers.
    std::u16string Message(TMBOXParser& parser)
    {
        try {
            parser.GetCount();
        } catch (const Exception& e) {
            return e.Message();
        }
        return u"no error";
    }

    // is_empty throws when the folder itself is missing, so this also needs Temp() to be still
    // there.
    bool TempIsEmpty() const { return fs::is_empty(m_folders.Temp()); }

    // Must stay ahead of m_work and m_content, which are initialised from it in the order of
    // declaration.
    TXdgTestFolders m_folders;
    fs::path m_work = m_folders.Work();
    // Kept apart from m_work so that a script such as cp mail.eml "$0" has different source and
    // target files of one name.
    fs::path m_content = m_folders.Home() / "content";
    const TMails m_contentMails{{"Subject: 1", "", "no line end"}, {"Subject: 2", "", "body"}};
};

TEST_F(MboxArchive, ZipTarAndCompressedTarMadeByTheirTools)
{
    // The commands for mails.tgz and mails.tar.gz are the same, so the two differ in nothing but
    // the extension.
    const std::vector<std::pair<std::string, std::vector<std::string>>> archives{
        {"mails.zip", {"sh", "-c", "zip -qr \"$0\" 1-inbox folder notes.txt"}},
        {"mails.tar", {"sh", "-c", "tar -cf \"$0\" 1-inbox folder notes.txt"}},
        {"mails.tgz", {"sh", "-c", "tar -czf \"$0\" 1-inbox folder notes.txt"}},
        {"mails.tar.gz", {"sh", "-c", "tar -czf \"$0\" 1-inbox folder notes.txt"}},
    };
    for (const auto& [name, command] : archives) {
        SCOPED_TRACE(name);
        const fs::path archive = Make(name, command);
        if (archive.empty())
            GTEST_SKIP() << "zip is not installed";
        {
            // The inner block ends the parser's life before the folder is tested again: the same
            // folder must hold files inside it and none after it.
            TMBOXParser parser(Text(archive));
            EXPECT_EQ(AllMails(parser), m_contentMails);
            EXPECT_FALSE(TempIsEmpty()) << "the unpacked files are read while the source lives";
        }
        EXPECT_TRUE(TempIsEmpty()) << "and go with it";
    }
}

TEST_F(MboxArchive, LoneGzipFile)
{
    // The gzip stream holds the mbox file itself, with no tar around it, so a single mail comes
    // out.
    const fs::path archive = Make("inbox.gz", {"sh", "-c", "gzip -c 1-inbox > \"$0\""});
    TMBOXParser parser(Text(archive));
    EXPECT_EQ(AllMails(parser), (TMails{{"Subject: 1", "", "no line end"}}));
}

TEST_F(MboxArchive, CommittedLzhAndCab)
{
    // These archives need no tool on the machine, as they are read straight from the fixtures.
    for (const char* name : {"tiny.lzh", "tiny.cab"}) {
        SCOPED_TRACE(name);
        TMBOXParser parser(Text(kFixtures / name));
        EXPECT_EQ(AllMails(parser), kTinyMails);
    }
}

TEST_F(MboxArchive, LzhMethodsAndMsZipCabOfTheMachinesTools)
{
    if (!HasTestTool("lha") || !HasTestTool("gcab"))
        GTEST_SKIP() << "lha (jlha-utils) or gcab is not installed";
    // For "5" the script becomes lha ao5q "$0" 1-inbox and the archive lh5.lzh.
    for (const std::string method : {"5", "6", "7"}) {
        const fs::path archive = Make("lh" + method + ".lzh", {"sh", "-c", "lha ao" + method + "q \"$0\" 1-inbox"});
        TMBOXParser parser(Text(archive));
        EXPECT_EQ(AllMails(parser), (TMails{{"Subject: 1", "", "no line end"}})) << method;
    }
    const fs::path cab = Make("mszip.cab", {"sh", "-c", "gcab -c -z \"$0\" 1-inbox folder/2-sent"});
    TMBOXParser parser(Text(cab));
    EXPECT_EQ(AllMails(parser), m_contentMails);
}

TEST_F(MboxArchive, MembersOutsideTheFolderAndLinksAreRefused)
{
    // Added for this test alone; the scripts of the other tests do not name it.
    fs::create_symlink("/etc/passwd", m_content / "link");
    // The member is the name that the message must quote. For dots.tar the transform turns 1-inbox
    // into ../1-inbox, and -P keeps tar from stripping that prefix or the leading slash in
    // absolute.tar. With -y zip stores the link itself instead of the file it points to.
    const struct
    {
        std::string name;
        std::vector<std::string> command;
        std::u16string member;
    } cases[] = {
        {"dots.tar", {"sh", "-c", "tar -cPf \"$0\" --transform 's,^,../,' 1-inbox"}, u"../1-inbox"},
        {"absolute.tar", {"sh", "-c", "tar -cPf \"$0\" \"$PWD/1-inbox\""}, Text(m_content / "1-inbox")},
        {"link.tar", {"sh", "-c", "tar -cf \"$0\" 1-inbox link"}, u"link"},
        {"link.zip", {"sh", "-c", "zip -qy \"$0\" 1-inbox link"}, u"link"},
        {"device.tar", {"sh", "-c", "tar -cf \"$0\" -C / dev/null"}, u"dev/null"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path archive = Make(c.name, c.command);
        if (archive.empty())
            GTEST_SKIP() << "zip is not installed";
        TMBOXParser parser(Text(archive));
        const std::u16string message = Message(parser);
        EXPECT_NE(message.find(u"書庫ファイル「" + Text(archive) + u"」"), std::u16string::npos);
        EXPECT_NE(message.find(u"「" + c.member + u"」"), std::u16string::npos);
        // A second GetCount must fail with the same text, not return a count from a half-read
        // archive.
        EXPECT_EQ(Message(parser), message) << "every count says so";
        // The parser is still alive here, so the folder must have been cleared by the failure
        // itself.
        EXPECT_TRUE(TempIsEmpty()) << "the temporary folder goes on failure too";
        // This is where ../1-inbox would land if it were unpacked straight into the temporary
        // folder.
        EXPECT_FALSE(fs::exists(m_folders.Temp().parent_path() / "1-inbox"));
    }
}

TEST_F(MboxArchive, DamagedOrUnreadableArchivesNameTheFile)
{
    // Random bytes hardly compress, so the archive stays large enough for the cut at half its size
    // to fall inside big, behind the complete 1-inbox. One whole member does not save a damaged
    // archive.
    const fs::path tgz = Make("cut.tgz", {"sh", "-c", "head -c 4000 /dev/urandom > big; tar -czf \"$0\" 1-inbox big"});
    fs::resize_file(tgz, fs::file_size(tgz) / 2);
    // The text begins like an mbox file, but the extension has it opened as an archive, and so it
    // must fail as one.
    TXdgTestFolders::Write(m_work / "text.zip", "From a\nnot a zip\n");
    TXdgTestFolders::Write(m_work / "text.tar", "From a\nnot a tar\n");
    // With the CRC made anew the header is valid, so the method is what remains to be refused.
    TXdgTestFolders::Write(m_work / "lh1.lzh", WithLh1Method(TXdgTestFolders::Read(kFixtures / "tiny.lzh")));

    // missing.cab is never written: a missing archive is an error, whereas a missing .mbox file
    // gives 0 mails.
    for (const fs::path& archive :
         {tgz, m_work / "text.zip", m_work / "text.tar", m_work / "lh1.lzh", m_work / "missing.cab"}) {
        SCOPED_TRACE(archive.filename().string());
        TMBOXParser parser(Text(archive));
        EXPECT_NE(Message(parser).find(u"書庫ファイル「" + Text(archive) + u"」"), std::u16string::npos);
        EXPECT_TRUE(TempIsEmpty());
    }
}

TEST_F(MboxArchive, MissingArchiverLibraryIsNamed)
{
    const fs::path archive = Make("mails.zip", {"sh", "-c", "zip -q \"$0\" 1-inbox"});
    if (archive.empty())
        GTEST_SKIP() << "zip is not installed";
    // Declared ahead of the parser and so destroyed after it.
    const TArchiverLibrariesWithout libraries(u"UNZIP32.DLL");
    TMBOXParser parser(Text(archive), libraries);
    EXPECT_EQ(Message(parser), u"UNZIP32.DLLが見つかりません。");
    EXPECT_TRUE(TempIsEmpty());
}

TEST_F(MboxArchive, JapaneseNamesOfTheWindowsArchivers)
{
    if (!HasTestTool("jlha") || !HasTestTool("gcab"))
        GTEST_SKIP() << "jlha (jlha-utils) or gcab is not installed";
    // A text file with a Japanese name that must add no mail. The other such name is a copy of
    // 2-sent, so m_contentMails fits here too.
    TXdgTestFolders::Write(m_content / "説明.txt", "メールのファイルではありません\n");
    fs::copy_file(m_content / "folder" / "2-sent", m_content / "受信トレイ");
    // For "0" the script runs jlha a0yq and makes l0.lzh. The locale is set so that the tool takes
    // the names as UTF-8.
    for (const std::string level : {"0", "1", "2"}) {
        const fs::path archive
            = Make("l" + level + ".lzh",
                   {"sh", "-c", "LC_ALL=C.UTF-8 jlha a" + level + "yq \"$0\" 1-inbox 説明.txt 受信トレイ"});
        TMBOXParser parser(Text(archive));
        EXPECT_EQ(AllMails(parser), m_contentMails) << level;
    }
    const fs::path cab = Make("utf8.cab", {"sh", "-c", "LC_ALL=C.UTF-8 gcab -c \"$0\" 1-inbox 説明.txt 受信トレイ"});
    TMBOXParser parser(Text(cab));
    EXPECT_EQ(AllMails(parser), m_contentMails);
}

TEST_F(MboxArchive, FileThatIsNoMboxFileOrArchiveSaysSo)
{
    TXdgTestFolders::Write(m_content / "mail.eml", "Subject: 1\n\nbody\n");
    const std::u16string noMbox = u"」はmbox形式のファイルではありません。";
    // This text begins with noMbox and goes on with the extensions that can be read, so a row with
    // noMbox accepts a message with or without that hint.
    const std::u16string packed = noMbox + u"書庫や圧縮されたファイルとして読み込めるのは、拡張子が.lzh、";
    // The rows fall into three groups: packed data under an extension that is not read as an
    // archive, files that are neither mbox nor packed, and archives that unpack well but hold no
    // mbox file. mails.mbox is a zip file by content, and that earns it the hint.
    const struct
    {
        std::string name;
        std::string made;
        std::u16string said;
    } cases[] = {
        {"mails.tar.bz2", "tar -cjf \"$0\" 1-inbox", packed},
        {"mails.tar.xz", "tar -cJf \"$0\" 1-inbox", packed},
        {"mails.mbox", "zip -q \"$0\" 1-inbox", packed},
        {"program", "cp /bin/true \"$0\"", noMbox},
        {"random", "head -c 100000 /dev/urandom > \"$0\"", noMbox},
        {"mail.eml", "cp mail.eml \"$0\"", noMbox},
        {"mail.eml.gz", "gzip -c mail.eml > \"$0\"", u"」にはmbox形式のファイルがありません。"},
        {"notes.tar", "tar -cf \"$0\" notes.txt", u"」にはmbox形式のファイルがありません。"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path file = Make(c.name, {"sh", "-c", c.made});
        TMBOXParser parser(Text(file));
        const std::u16string message = Message(parser);
        EXPECT_NE(message.find(u"「" + Text(file) + c.said), std::u16string::npos) << Utf16ToUtf8(message);
        EXPECT_EQ(Message(parser), message) << "every count says so";
        EXPECT_TRUE(TempIsEmpty());
    }
    TXdgTestFolders::Write(m_work / "empty", "");
    EXPECT_EQ(TMBOXParser(Text(m_work / "empty")).GetCount(), 0) << "an empty mbox file holds no mails";
}

TEST_F(MboxArchive, BombStopsEarlyAndAtTheRunsCancel)
{
    const fs::path bomb = kFixtures / "zeros-1g.tar";
    {
        TMBOXParser parser(Text(bomb));
        // 67108864 bytes are 64 * 1024 * 1024.
        EXPECT_NE(Message(parser).find(u"展開後の大きさが上限(67108864バイト)を超える"), std::u16string::npos);
        EXPECT_TRUE(TempIsEmpty());
    }
    int asked = 0;
    // Calls 1 and 2 answer false, 3 and 4 true. The test has to be >= and not ==, or the fourth
    // call would deny the cancel. The scope begins after the first parser is gone, so that one
    // runs to the size limit.
    const TRunCancelScope cancel([&] { return ++asked >= 3; });
    TMBOXParser parser(Text(bomb));
    EXPECT_THROW(parser.GetCount(), ERunCancelled);
    EXPECT_EQ(asked, 4) << "stopped at the third test; the fourth asks why the unpacking failed";
    EXPECT_TRUE(TempIsEmpty());
}

TEST_F(MboxArchive, UnusableTemporaryFolderIsNamed)
{
    const fs::path archive = Make("mails.tar", {"sh", "-c", "tar -cf \"$0\" 1-inbox"});
    // Set after Make, so that tar still runs in the usual environment, and before the parser needs
    // the folder, which is never created.
    m_folders.Environment().Set("TMPDIR", (m_work / "missing").string());
    TMBOXParser parser(Text(archive));
    EXPECT_NE(Message(parser).find(u"一時フォルダ「" + Text(m_work / "missing") + u"」"), std::u16string::npos);
}

TEST_F(MboxArchive, ArchiveNameBeginningWithADoubleQuote)
{
    // The shell does not parse the value of $0 again, so the quotes reach tar as part of the file
    // name, and the parser must take them literally too.
    const fs::path archive = Make("\"quoted\".tar", {"sh", "-c", "tar -cf \"$0\" 1-inbox"});
    TMBOXParser parser(Text(archive));
    EXPECT_EQ(AllMails(parser), (TMails{{"Subject: 1", "", "no line end"}}));
}

} // namespace
