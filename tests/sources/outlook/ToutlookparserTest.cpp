/*
 * Checks TOutlookParser, which serves the mails of one Outlook folder by index and can save their
 * attachments on the way. The fixture builds a store with an empty inbox and a contacts folder,
 * and Parser ties a parser to a folder path over the shared connection. The tests cover the
 * counting, paths that lead nowhere, the order of the mails and the file names under which
 * attachments are written.
 */
#include "sources/outlook/Toutlookparser.h"

#include "base/Exception.h"
#include "sources/outlook/Toutlook.h"
#include "support/OutlookTestBed.h"
#include "support/TestTempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace fs = std::filesystem;

namespace {
// Opened as binary so that the bytes are compared unchanged. A file that is not there reads as an
// empty text and so fails any comparison with real content.
std::string Read(const fs::path& path)
{
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), {});
}

TOutlookTestMail MailWithSubject(std::u16string subject)
{
    TOutlookTestMail mail;
    mail.Subject = std::move(subject);
    return mail;
}

class OutlookParser : public ::testing::Test
{
protected:
    OutlookParser()
        : m_inbox(m_bed.Outlook.AddTopFolder(u"個人用フォルダー").AddFolder(u"受信トレイ"))
    {
        // The contacts folder is given an entry, so that a count of 0 can only come from the kind
        // of its items and not from its being empty.
        m_bed.Outlook.TopFolder(0).AddFolder(u"連絡先", olContactItem).AddMail(MailWithSubject(u"連絡先"));
    }

    TOutlookParser Parser(std::u16string path) { return TOutlookParser(GetOutlook(), std::move(path)); }

    // Has to stay declared before m_inbox, which is bound to a folder inside it.
    TOutlookTestBed m_bed;
    TOutlookTestFolder& m_inbox;
    TTestTempFolder m_folder;
};

TEST_F(OutlookParser, CountIsKeptOnceItIsNotZero)
{
    TOutlookParser empty = Parser(u"\\個人用フォルダー\\受信トレイ");
    EXPECT_EQ(empty.GetCount(), 0);
    for (const char16_t* subject : {u"一", u"二", u"三"})
        m_inbox.AddMail(MailWithSubject(subject));
    // A count of 0 is not kept, so the same parser now sees 3. From then on the number stays
    // fixed, and the fourth mail does not change it.
    EXPECT_EQ(empty.GetCount(), 3) << "an empty folder is asked again";
    m_inbox.AddMail(MailWithSubject(u"四"));
    EXPECT_EQ(empty.GetCount(), 3) << "mails arriving during a run are not seen";

    TOutlookParser contacts = Parser(u"\\個人用フォルダー\\連絡先");
    EXPECT_EQ(contacts.GetCount(), 0) << "a folder of other items holds no mails";
}

TEST_F(OutlookParser, PathOfNoFolderGivesNoMailsAndIsKeptAsGiven)
{
    TOutlookParser parser = Parser(u"\\個人用フォルダー\\ない");
    EXPECT_EQ(parser.GetCount(), 0);
    EXPECT_EQ(parser.GetSourcePath(), u"\\個人用フォルダー\\ない");
    EXPECT_THROW(parser.CreateMail(0, u""), EListError);
}

TEST_F(OutlookParser, MailsComeInOutlooksOrderWithoutRawLines)
{
    m_inbox.AddMail(MailWithSubject(u"一"));
    m_inbox.AddMail(MailWithSubject(u"二"));
    TOutlookParser parser = Parser(u"個人用フォルダー\\受信トレイ");
    ASSERT_EQ(parser.GetCount(), 2);
    // The second mail is asked for first, which shows that the index alone picks the mail and not
    // the order of the calls.
    EXPECT_EQ(parser.CreateMail(1, u"")->GetHeaders().at(u"SUBJECT:"), std::vector<std::u16string>{u"二"});
    EXPECT_EQ(parser.CreateMail(0, u"")->GetHeaders().at(u"SUBJECT:"), std::vector<std::u16string>{u"一"});
    try {
        // Mail 0 exists, but an Outlook mail has no raw lines to give, so GetMail throws this
        // message.
        parser.GetMail(0);
        FAIL() << "no error";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), u"できません。orz");
    }
}

TEST_F(OutlookParser, AttachmentsLandInsideTheFolderUnderTheirBareNames)
{
    TOutlookTestMail mail = MailWithSubject(u"添付");
    // Only the part after the last separator or drive colon is used: "../../escape.txt" is saved
    // as escape.txt. Nothing usable is left of "..", so that attachment is skipped and four of the
    // five files remain.
    mail.Attachments = {{u"注文書.pdf", "pdf"},
                        {u"C:\\Users\\shop\\..\\invoice.csv", "csv"},
                        {u"../../escape.txt", "escape"},
                        {u"D:drive.txt", "drive"},
                        {u"..", "dots"}};
    m_inbox.AddMail(mail);
    // Neither of the two folders exists yet, so CreateMail has to make both levels.
    const fs::path target = m_folder / "new" / "attachments";
    auto created = Parser(u"\\個人用フォルダー\\受信トレイ").CreateMail(0, target.u16string());
    EXPECT_NE(created, nullptr);
    EXPECT_EQ(Read(target / "注文書.pdf"), "pdf");
    EXPECT_EQ(Read(target / "invoice.csv"), "csv");
    EXPECT_EQ(Read(target / "escape.txt"), "escape");
    EXPECT_EQ(Read(target / "drive.txt"), "drive");
    std::size_t files = 0;
    // Starts at the top of the temporary folder, because "../../" from the target leads exactly
    // there and a stray file would be counted.
    for (const auto& entry : fs::recursive_directory_iterator(m_folder.Path()))
        files += entry.is_regular_file() ? 1 : 0;
    EXPECT_EQ(files, 4u) << "nothing outside the folder and nothing for \"..\"";
}

TEST_F(OutlookParser, AttachmentFolderThatCannotBeMadeSavesNothing)
{
    TOutlookTestMail mail = MailWithSubject(u"添付");
    mail.Attachments = {{u"注文書.pdf", "pdf"}};
    m_inbox.AddMail(mail);
    // A plain file stands where a folder would be needed, so "file/sub" cannot be created. The
    // mail itself still has to come back complete.
    std::ofstream(m_folder / "file") << "in the way";
    auto created = Parser(u"\\個人用フォルダー\\受信トレイ").CreateMail(0, (m_folder / "file" / "sub").u16string());
    ASSERT_NE(created, nullptr);
    EXPECT_EQ(created->GetHeaders().at(u"SUBJECT:"), std::vector<std::u16string>{u"添付"});
    EXPECT_FALSE(fs::exists(m_folder / "file" / "sub"));
}

TEST(AttachmentBareName, DropsFoldersAndDrive)
{
    // The name is cut behind its last slash, backslash or colon, and a rest of "." or ".." becomes
    // empty. "..a" stays, because only these two exact names are dropped.
    const std::pair<std::u16string, std::u16string> cases[] = {
        {u"a.pdf", u"a.pdf"},
        {u"C:\\dir\\a.pdf", u"a.pdf"},
        {u"dir/sub\\a.pdf", u"a.pdf"},
        {u"C:a.pdf", u"a.pdf"},
        {u"dir\\", u""},
        {u".", u""},
        {u"..\\..", u""},
        {u"", u""},
        {u"..a", u"..a"},
    };
    for (const auto& [name, bare] : cases)
        EXPECT_EQ(AttachmentBareName(name), bare);
}
} // namespace
