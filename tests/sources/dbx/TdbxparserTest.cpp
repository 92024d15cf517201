/*
 * Checks the DBX reader against files built by a writer, so each test knows exactly what a correct
 * read must give. A test adds messages or raw records, lays out the tree with Finish, damages
 * bytes where needed, and hands the result to a parser by path or as a memory stream. GetCount has
 * to run first, because it opens the file and reads the tree that the mail indexes rest on.
 * Failures are checked by their message text. The last test covers finding the Outlook Express
 * store folder in the registry.
 */
#include "sources/dbx/Tdbxparser.h"

#include "common/TfileutilsShell.h"
#include "common/Tstringutility.h"
#include "base/Utf.h"
#include "platform/registry/MemoryRegistryStore.h"
#include "platform/stream/MemoryStream.h"
#include "sources/dbx/DbxTestSupport.h"
#include "sources/dbx/OutlookExpressStore.h"
#include "support/DbxWriter.h"
#include "support/TestTempFolder.h"
#include "support/TestZone.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// 2000-01-01 00:00:00 UTC as a file time, and one day
constexpr std::uint64_t kYear2000 = 125911584000000000;
// File times count steps of 100 nanoseconds, so a day is 86,400 seconds times 10,000,000.
constexpr std::uint64_t kDay = 864000000000;

// The number goes into the subject, a header and each body line, so a mail returned under the
// wrong index shows up. Mail 0 takes 50 bytes with one body line and 1162 bytes with 60.
std::string MailText(int number, std::size_t bodyLines = 1)
{
    std::string text
        = "Subject: mail " + std::to_string(number) + "\r\nX-Number: " + std::to_string(number) + "\r\n\r\n";
    for (std::size_t i = 0; i < bodyLines; ++i)
        text += "line " + std::to_string(i) + " of mail " + std::to_string(number) + "\r\n";
    return text;
}

// Joins the values of a repeated header with a bar and gives "(none)" for an absent one, which
// keeps absent and empty apart. The name has to be given as the map holds it, in capitals with its
// colon: X-Number in the text is looked up as X-NUMBER:.
std::u16string Header(const TBasicMail& mail, const std::u16string& name)
{
    const THeaderMap headers = mail.GetHeaders();
    const auto found = headers.find(name);
    if (found == headers.end())
        return u"(none)";
    std::u16string values;
    for (const std::u16string& value : found->second)
        values += (values.empty() ? u"" : u"|") + value;
    return values;
}

// Google Test builds a new fixture for each test, so no parser or path carries over. Tokyo is nine
// hours ahead of UTC, which turns midnight UTC into the 09:00:00 of the expected headers.
class DbxParser : public ::testing::Test
{
protected:
    std::u16string Write(const TDbxWriter& writer, const std::string& name = "Inbox.dbx")
    {
        // The stream is a temporary, so it is flushed and closed at the end of this statement,
        // before a parser can open the path.
        std::ofstream(m_folder / name, std::ios::binary) << writer.Bytes();
        return TFileUtils::FromPath(m_folder / name);
    }

    TTestZone m_zone{"Asia/Tokyo"};
    TTestTempFolder m_folder;
};

TEST_F(DbxParser, ReadsEveryMessageOfADeepTreeInTreeOrder)
{
    TDbxWriter writer;
    std::vector<std::uint32_t> records;
    // Every third mail has 60 body lines, so long and short texts lie side by side and a wrong
    // text length would show in the neighbours too.
    for (int i = 0; i < 30; ++i)
        records.push_back(writer.AddMessage(MailText(i, i % 3 == 0 ? 60 : 1), kYear2000 + i * kDay));
    writer.Finish(records, 3);
    const std::u16string path = Write(writer);

    TDBXParser parser(path);
    ASSERT_EQ(parser.GetCount(), 30);
    EXPECT_EQ(parser.GetSourcePath(), path);
    for (int i = 0; i < 30; ++i) {
        SCOPED_TRACE(i);
        const std::unique_ptr<TBasicMail> mail = parser.CreateMail(i, u"");
        EXPECT_EQ(Header(*mail, u"X-NUMBER:"), Utf8ToUtf16(std::to_string(i)));
        EXPECT_EQ(mail->GetBody().size(), i % 3 == 0 ? 60u : 1u) << "a text over several blocks is whole";
        EXPECT_EQ(mail->GetFileName(), u"") << "the end-of-run handling leaves a DBX file alone";
        // GetMail gives the bare lines of the text: the time recorded with each message does not
        // appear among them, although CreateMail turns it into a header.
        EXPECT_EQ(parser.GetMail(i), TStringUtility::SplitLines(MailText(i, i % 3 == 0 ? 60 : 1)));
    }
}

TEST_F(DbxParser, RecordedTimesJoinTheHeadersUnlessTheMessageHasThem)
{
    TDbxWriter writer;
    const std::string own = "Subject: s\r\nX-OE-SEND: as sent\r\n\r\nbody\r\n";
    const std::uint32_t body = writer.AddText(MailText(1));
    const std::uint32_t ownBody = writer.AddText(own);
    using W = TDbxWriter;
    // The records stand in the order of the cases below. The last two are built field by field:
    // field 4 leads to the text, fields 2 and 18 carry the sent and received times. One has a sent
    // value stored directly and a received value of seven bytes, where a file time takes eight;
    // the other has a received time with its top bit set.
    const std::vector<std::uint32_t> records{
        writer.AddMessage(MailText(1), kYear2000, kYear2000 + kDay),
        writer.AddMessage(MailText(2), kYear2000),
        writer.AddMessage(MailText(3), std::nullopt, kYear2000),
        writer.AddMessage(own, kYear2000, kYear2000),
        writer.AddRecord({W::Direct(2, 1), W::Indirect(4, W::Int32(body)), W::Indirect(18, "1234567")}),
        writer.AddRecord({W::Indirect(4, W::Int32(ownBody)), W::Indirect(18, W::FileTime(0x8000000000000000))}),
    };
    writer.Finish(records);
    TDBXParser parser(Write(writer));
    ASSERT_EQ(parser.GetCount(), 6);

    struct TCase
    {
        const char* name;
        std::u16string sent;
        std::u16string received;
    };
    // A time that cannot be used ends in one of two ways. A field of the wrong size adds no
    // header, while a full-size time that cannot be converted puts the error text into the header.
    // The mail itself is read in both cases.
    const TCase cases[] = {
        {"both", u"2000/01/01 09:00:00", u"2000/01/02 09:00:00"},
        {"sent only", u"2000/01/01 09:00:00", u"(none)"},
        {"received only", u"(none)", u"2000/01/01 09:00:00"},
        {"own header kept", u"as sent", u"2000/01/01 09:00:00"},
        {"fields too short for a time", u"(none)", u"(none)"},
        {"time outside the calendar", u"as sent", u"Error converting to local time !"},
    };
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(cases[i].name);
        const std::unique_ptr<TBasicMail> mail = parser.CreateMail(i, u"");
        EXPECT_EQ(Header(*mail, u"X-OE-SEND:"), cases[i].sent);
        EXPECT_EQ(Header(*mail, u"X-OE-RECEIVED:"), cases[i].received);
    }

    // An entry the caller has put into the map beforehand wins over the recorded time, just as a
    // header in the message does. Only the missing one is added.
    TDbxPseudoHeaders pseudoHeaders{{"X-OE-SEND:", "given"}};
    parser.ReadMessage(0, pseudoHeaders);
    EXPECT_EQ(pseudoHeaders, (TDbxPseudoHeaders{{"X-OE-RECEIVED:", "2000/01/02 09:00:00"}, {"X-OE-SEND:", "given"}}));
}

// The record has a sent time but no field 4, so there is no text to read. That gives an empty mail
// rather than an error, and the recorded time is dropped along with the text.
TEST_F(DbxParser, MessageWithoutTextOfItsOwnIsAnEmptyMail)
{
    TDbxWriter writer;
    const std::vector<std::uint32_t> records{
        writer.AddRecord({TDbxWriter::Indirect(2, TDbxWriter::FileTime(kYear2000)), TDbxWriter::Direct(8, 1)})};
    writer.Finish(records);
    TDBXParser parser(Write(writer));
    ASSERT_EQ(parser.GetCount(), 1);
    TDbxPseudoHeaders pseudoHeaders;
    EXPECT_TRUE(parser.ReadMessage(0, pseudoHeaders).empty());
    EXPECT_TRUE(pseudoHeaders.empty());
    EXPECT_EQ(Header(*parser.CreateMail(0, u""), u"X-OE-SEND:"), u"(none)");
}

TEST_F(DbxParser, TextEndsAtItsFirstZeroByteAndSplitsAtEveryLineBreak)
{
    TDbxWriter writer;
    // The length is passed because a plain C string would end at the embedded zero, which sits at
    // offset 23. CR LF, a lone LF and a lone CR each end one line, so the two LFs after "B: 2"
    // give the empty line.
    const std::vector<std::uint32_t> records{
        writer.AddMessage(std::string("A: 1\r\nB: 2\n\nbody\rmore\r\n\0hidden\r\n", 31))};
    writer.Finish(records);
    TDBXParser parser(Write(writer));
    ASSERT_EQ(parser.GetCount(), 1);
    EXPECT_EQ(parser.GetMail(0), (std::vector<std::string>{"A: 1", "B: 2", "", "body", "more"}));
}

TEST_F(DbxParser, HeaderWithoutMessagesReadsNoTree)
{
    // Either sign of emptiness is enough: a count of 0 means the wild root position is not
    // followed, and a root of 0 turns the claimed 5 messages into 0.
    for (const auto& [count, root] : {std::pair<std::uint32_t, std::uint32_t>{0, 0xFFFFFF00}, {5, 0}}) {
        SCOPED_TRACE(count);
        TDbxWriter writer;
        writer.SetHeader(count, root);
        TDBXParser parser(Write(writer));
        EXPECT_EQ(parser.GetCount(), 0);
        EXPECT_EQ(DbxError([&] { parser.GetMail(0); }), "Wrong index !");
    }
}

TEST_F(DbxParser, FileIsReadOnceAndHeldUntilTheSourceGoes)
{
    TDbxWriter writer;
    const std::vector<std::uint32_t> records{writer.AddMessage(MailText(1)), writer.AddMessage(MailText(2))};
    writer.Finish(records);
    const std::u16string path = Write(writer);

    TDBXParser parser(path);
    EXPECT_EQ(DbxError([&] { parser.GetMail(0); }), "Wrong index !") << "nothing is read before the count";
    ASSERT_EQ(parser.GetCount(), 2);
    // the file is replaced on disk: the source keeps reading what it opened
    Write(TDbxWriter(), "other.dbx");
    // Renaming replaces only the directory entry; on POSIX systems an open file keeps its content
    // until the last descriptor closes. The new Inbox.dbx was written without messages, so a
    // parser that opened the path again could not return mail 1.
    fs::rename(m_folder / "other.dbx", m_folder / "Inbox.dbx");
    EXPECT_EQ(parser.GetCount(), 2);
    EXPECT_EQ(parser.GetMail(1), TStringUtility::SplitLines(MailText(2)));
    EXPECT_EQ(DbxError([&] { parser.GetMail(2); }), "Wrong index !");
    EXPECT_EQ(DbxError([&] { parser.GetMail(-1); }), "Wrong index !");
}

TEST_F(DbxParser, FileThatCannotBeOpenedOrIsHeldFailsNamingThePath)
{
    // A missing file and a held one give the same text, with the path on its second line.
    const auto message = [](const std::u16string& path) {
        return Utf16ToUtf8(
            u"ファイルのオープンに失敗しました。\n" + path
            + u"\n他のプログラムが使用している可能性があります。\n"
              u"Outlook ExpressまたはDBXファイルを使用するプログラムを起動している場合は終了してください。");
    };
    const std::u16string missing = TFileUtils::FromPath(m_folder / "missing.dbx");
    TDBXParser missingParser(missing);
    EXPECT_EQ(DbxError([&] { missingParser.GetCount(); }), message(missing));

    TDbxWriter writer;
    const std::vector<std::uint32_t> records{writer.AddMessage(MailText(1))};
    writer.Finish(records);
    const std::u16string path = Write(writer);
    {
        // The holder lives in a block of its own so that it lets go of the file before the
        // descriptor below asks for the lock.
        TDBXParser holder(path);
        ASSERT_EQ(holder.GetCount(), 1);
        TDBXParser parser(path);
        EXPECT_EQ(DbxError([&] { parser.GetCount(); }), message(path)) << "a second source";
    }
    // A flock belongs to the open file description and not to the process, so a lock taken through
    // a separate descriptor here acts like one held by another program.
    const int other = ::open((m_folder / "Inbox.dbx").c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(other, 0);
    ASSERT_EQ(::flock(other, LOCK_EX), 0);
    TDBXParser parser(path);
    EXPECT_EQ(DbxError([&] { parser.GetCount(); }), message(path)) << "another program";
    ::close(other);
    EXPECT_EQ(parser.GetCount(), 1) << "tried again once the file is free";
}

TEST_F(DbxParser, DamagedTreeFailsEveryCount)
{
    TDbxWriter writer;
    const std::vector<std::uint32_t> records{writer.AddMessage(MailText(1)), writer.AddMessage(MailText(2))};
    writer.Finish(records);
    // The tree holds two messages and the header now claims three. The failure must come back on
    // the second GetCount as well: a failed read may not be remembered as an empty file.
    writer.Put32(196, 3);
    TDBXParser parser(Write(writer));
    EXPECT_EQ(DbxError([&] { parser.GetCount(); }), "Wrong number of values found!");
    EXPECT_EQ(DbxError([&] { parser.GetCount(); }), "Wrong number of values found!") << "never 0 mails as success";
}

TEST_F(DbxParser, FileThatIsNoDbxFileSaysSo)
{
    TDbxWriter huge;
    // Claims 2,147,483,647 messages, far more than a file of this size can hold.
    huge.SetHeader(0x7FFFFFFF, 9404);
    const std::string random(20000, '\x5a');
    const struct
    {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"shorter than the header", TDbxWriter().Bytes().substr(0, 9000)},
        {"more messages than fit", huge.Bytes()},
        {"other bytes", random},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The content comes from the memory stream and the name serves the error message, so no
        // mail.txt has to exist.
        TDBXParser parser(u"mail.txt", std::make_unique<TMemoryStream>(c.bytes));
        EXPECT_EQ(DbxError([&] { parser.GetCount(); }), "ファイル「mail.txt」はDBXファイルではありません。");
    }
}

TEST_F(DbxParser, DamagedMessageFailsAlone)
{
    TDbxWriter writer;
    std::vector<std::uint32_t> records;
    for (int i = 0; i < 4; ++i)
        records.push_back(writer.AddMessage(MailText(i)));
    writer.Finish(records);
    // Both changes hit single records and leave the tree alone, so the count is still 4 and the
    // damage shows only when mails 1 and 2 are created.
    writer.Put32(records[1], 0); // the record's marker
    writer.Put32(records[2] + 4, 0xFFFFFF); // the record's body length
    std::string bytes = writer.Bytes();

    TDBXParser parser(u"Inbox.dbx", std::make_unique<TMemoryStream>(bytes));
    ASSERT_EQ(parser.GetCount(), 4);
    // The messages number the mails from 1, so index 1 is reported as the second mail.
    EXPECT_EQ(DbxError([&] { parser.CreateMail(1, u""); }),
              "DBXファイル「Inbox.dbx」の2通目のメールを読めません。(Wrong object marker !)");
    EXPECT_EQ(DbxError([&] { parser.CreateMail(2, u""); }),
              "DBXファイル「Inbox.dbx」の3通目のメールを読めません。(Error reading from input stream !)");
    EXPECT_EQ(Header(*parser.CreateMail(0, u""), u"X-NUMBER:"), u"0");
    EXPECT_EQ(Header(*parser.CreateMail(3, u""), u"X-NUMBER:"), u"3");
}

// A memory file that counts the bytes read from it.
class TCountingStream : public TMemoryStream
{
public:
    // The parser takes over the stream, so the total goes out through a reference to the test's
    // own variable, which has to outlive the parser.
    TCountingStream(std::string bytes, std::uint64_t& read)
        : TMemoryStream(std::move(bytes))
        , m_read(read)
    {
    }
    std::size_t Read(void* buffer, std::size_t count) override
    {
        // Adds what was really delivered and not what was asked for, so a request reaching past
        // the end counts only the bytes it got.
        const std::size_t got = TMemoryStream::Read(buffer, count);
        m_read += got;
        return got;
    }

private:
    std::uint64_t& m_read;
};

// Two ways to make a small file expensive are combined: a text chain that loops, and 20 records
// that share one text of 1 MiB. With the good first mail that makes 22. Reading the shared text
// for every record would cost at least 20 MiB, whereas the limit at the end is four times the file
// size plus 1 MiB.
TEST_F(DbxParser, HostileFileCostsASmallMultipleOfItsSize)
{
    TDbxWriter writer;
    std::vector<std::uint32_t> records{writer.AddMessage(MailText(0))};
    const std::uint32_t loop = writer.AddText("Subject: loop\r\n\r\nbody\r\n", 4);
    records.push_back(writer.AddRecord({TDbxWriter::Indirect(4, TDbxWriter::Int32(loop))}));
    const std::uint32_t shared = writer.AddText(std::string(1024 * 1024, 'x'));
    for (int i = 0; i < 20; ++i)
        records.push_back(writer.AddRecord({TDbxWriter::Indirect(4, TDbxWriter::Int32(shared))}));
    writer.Finish(records);
    std::string bytes = writer.Bytes();
    // the last block of the looping chain leads back to its first
    std::uint32_t last = loop;
    // Each block holds the position of the next one at offset 12, low byte first, and 0 ends the
    // chain. Only three of the four bytes are put together, which is enough for positions below 16
    // MiB.
    while (TDbxWriter::Int32(0) != bytes.substr(last + 12, 4))
        last = static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[last + 12]))
            | static_cast<unsigned char>(bytes[last + 13]) << 8 | static_cast<unsigned char>(bytes[last + 14]) << 16;
    bytes.replace(last + 12, 4, TDbxWriter::Int32(loop));

    const std::uint64_t size = bytes.size();
    std::uint64_t read = 0;
    TDBXParser parser(u"Inbox.dbx", std::make_unique<TCountingStream>(bytes, read));
    ASSERT_EQ(parser.GetCount(), 22);
    EXPECT_EQ(Header(*parser.CreateMail(0, u""), u"X-NUMBER:"), u"0");
    // Taken just before the looping mail, so the limit below applies to that mail alone.
    const std::uint64_t beforeLoop = read;
    EXPECT_EQ(DbxError([&] { parser.CreateMail(1, u""); }),
              "DBXファイル「Inbox.dbx」の2通目のメールを読めません。(Error reading from input stream !)");
    EXPECT_LT(read - beforeLoop, 1024u) << "a chain that comes back on itself ends where it comes back";

    int sharedRead = 0;
    std::string failure;
    for (int i = 2; i < 22; ++i) {
        // DbxError gives "(none)" when nothing is thrown. The variable keeps the result of the
        // last round, index 21, so the check on the 22nd mail shows that the budget stays used up
        // to the end.
        failure = DbxError([&] { parser.CreateMail(i, u""); });
        if (failure == "(none)")
            ++sharedRead;
    }
    EXPECT_GE(sharedRead, 3) << "a text read again is still read while the file's budget lasts";
    EXPECT_LT(sharedRead, 20);
    EXPECT_NE(failure.find("DBXファイル「Inbox.dbx」の22通目のメールを読めません。"), std::string::npos) << failure;
    EXPECT_LE(read, 4 * size + 1024 * 1024) << "the bytes read stay within a small multiple of the file";
}

// Each step supplies one more piece of the lookup: the default identity, its key, then the value.
// The identity goes into the key path with its braces, and the stored folder comes back as
// written, with %UserProfile% not expanded.
TEST(OutlookExpressStore, IsReadFromTheDefaultIdentity)
{
    constexpr TRegistryRoot user = TRegistryRoot::rrCurrentUser;
    const std::u16string identity = u"Identities\\{1234-ABCD}\\Software\\Microsoft\\Outlook Express\\5.0";
    TMemoryRegistryStore registry;
    EXPECT_EQ(GetOutlookExpressStoreRoot(registry), u"");
    registry.WriteString(user, u"Identities", u"Default User ID", u"{1234-ABCD}");
    EXPECT_EQ(GetOutlookExpressStoreRoot(registry), u"") << "no key for the identity";
    registry.WriteString(user, identity, u"Other", u"x");
    EXPECT_EQ(GetOutlookExpressStoreRoot(registry), u"") << "no value";
    registry.WriteString(user, identity, u"Store Root", u"%UserProfile%\\Local Settings\\Outlook Express");
    EXPECT_EQ(GetOutlookExpressStoreRoot(registry), u"%UserProfile%\\Local Settings\\Outlook Express");
    registry.WriteString(TRegistryRoot::rrAllUsers, u"Identities", u"Default User ID", u"{other}");
    EXPECT_EQ(GetOutlookExpressStoreRoot(registry), u"%UserProfile%\\Local Settings\\Outlook Express")
        << "only the current user's keys count";

    EXPECT_EQ(GetOutlookExpressStoreRoot(), u"") << "this desktop has no Outlook Express";
}

} // namespace
