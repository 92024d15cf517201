/*
 * Pins the mail data object: how it is filled, checked, cloned, compared and stored in one section
 * of an INI file. SampleMail supplies a filled mail that the tests save and load into a fresh
 * TMailData; other tests write the section text by hand to try odd keys and counts. The fixture
 * gives each INI test its own folder and file object. The remaining tests cover address pairs,
 * header lines, the ordering of arrays and the media type taken from a file name.
 */
#include "mail/EMail.h"
#include "mail/Tmailaddresspairdynarraycomparer.h"
#include "mail/Tmaildata.h"
#include "mail/Tmaildataattacheddynarraycomparer.h"

#include "common/Tmeminifile.h"
#include "support/TestTempFolder.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// Builds a new mail on each call, so a test may change its copy freely. The values hold commas,
// quotes, blank lines and leading blanks to strain the INI quoting. Other tests lean on the
// details: WritesTheKnownKeys on the number of entries, NoticesEveryField on a first Bcc, a second
// attachment and an X-Priority other than 1.
std::shared_ptr<IMailData> SampleMail()
{
    auto mail = CreateMailData();
    mail->SetFrom(CreateMailAddressPair(u"ショップ 山田", u"shop@example.jp"));
    mail->AddRecipients(u"\"Yamada, Taro\" <taro@example.jp>");
    mail->AddRecipients(u"", u"hanako@example.jp");
    mail->AddCc(u"経理", u"keiri@example.jp");
    mail->AddBcc(u"log@example.jp");
    mail->AddAttached(CreateMailDataAttached(u"/tmp/orders.csv", u"orders.csv", u"text/csv"));
    mail->AddAttached(CreateMailDataAttached(u"/tmp/memo.txt"));
    mail->AddHeader(u"X-Priority", u"3");
    mail->AddHeader(u"X-Note", u"a, \"quoted\" note");
    mail->SetSubject(u"注文エラー, \"至急\"");
    // Ends with a line break on purpose: loading gives a body one at its end, so without it the
    // round trip would not compare equal.
    mail->SetBody(u"変換に失敗しました。\r\n\r\n  字下げ, 行\r\n");
    mail->SetMessageId(u"<20240105.1@example.jp>");
    return mail;
}

class MailDataIni : public ::testing::Test
{
protected:
    // Must stay above m_ini, whose initializer uses the folder; members are also destroyed in
    // reverse order, so the INI object goes before its folder.
    TTestTempFolder m_folder;
    TMemIniFile m_ini{m_folder / "mail.ini"};
};

TEST(MailAddressPairText, FollowsTheAddressList)
{
    const TMailAddressPairDynArray pairs
        = {CreateMailAddressPair(u"Taro", u"taro@example.jp"), CreateMailAddressPair(u"", u"b@example.jp")};
    EXPECT_EQ(MailAddressPair::ToCommaText({}), u"");
    EXPECT_EQ(MailAddressPair::ToCommaText({pairs[1]}), u"b@example.jp");
    EXPECT_EQ(MailAddressPair::ToCommaText(pairs), u"Taro <taro@example.jp>, b@example.jp");
    // A comma given as separator yields the default form with a blank after it, while the
    // semicolon below is inserted bare.
    EXPECT_EQ(MailAddressPair::ToCommaText(pairs, u","), MailAddressPair::ToCommaText(pairs));
    EXPECT_EQ(MailAddressPair::ToCommaText(pairs, u";"), u"Taro <taro@example.jp>;b@example.jp");
    EXPECT_EQ(MailData::ToText(pairs), MailAddressPair::ToCommaText(pairs));
}

TEST(MailAddressPairText, ParsesNameAndAddress)
{
    const auto pair = CreateMailAddressPair(u"\"Yamada, Taro\" <taro@example.jp>");
    EXPECT_EQ(pair->GetName(), u"Yamada, Taro");
    EXPECT_EQ(pair->GetAddress(), u"taro@example.jp");
    // The text has to quote this name again; unquoted, its comma would split it into two
    // mailboxes.
    EXPECT_EQ(CreateMailAddressPair(pair->GetText())->GetName(), u"Yamada, Taro");

    const TMailAddressPairDynArray list = MailData::ToMailAddressList(u"A <a@x.jp>, b@y.jp");
    ASSERT_EQ(list.size(), 2u);
    EXPECT_TRUE(list[0]->Equal(*CreateMailAddressPair(u"A", u"a@x.jp")));
    EXPECT_TRUE(list[1]->Equal(*CreateMailAddressPair(u"", u"b@y.jp")));
}

TEST(MailAddressPairCompare, IsExactAndClonesStandApart)
{
    const auto pair = CreateMailAddressPair(u"Taro", u"taro@example.jp");
    const auto copy = pair->Clone();
    EXPECT_TRUE(copy->Equal(*pair));
    copy->SetName(u"Jiro");
    EXPECT_EQ(pair->GetName(), u"Taro");
    // Addresses compare with letter case: only the first letter differs here.
    EXPECT_TRUE(pair->NotEqual(*CreateMailAddressPair(u"Taro", u"Taro@example.jp")));

    const TMailAddressPairDynArray array = {pair};
    const TMailAddressPairDynArray cloned = MailAddressPairDynArray::Clone(array);
    // Checks the pointers first, because Equal would also pass if both arrays shared the same
    // objects.
    EXPECT_NE(cloned[0].get(), pair.get());
    EXPECT_TRUE(Equal(array, cloned));
    EXPECT_FALSE(Equal(array, {}));
}

TEST(MailDataCheck, NamesWhatIsMissing)
{
    auto mail = CreateMailData();
    EXPECT_FALSE(mail->Check());
    EXPECT_EQ(mail->GetErrorMessage(),
              u"差出人のメールアドレスが設定されていません。\n宛先のメールアドレスが設定されていません。");

    // GetFrom hands out the mail's own sender, so this changes the mail itself. The next Check
    // builds its message anew and names only the recipient.
    mail->GetFrom()->SetAddress(u"shop@example.jp");
    EXPECT_FALSE(mail->Check());
    EXPECT_EQ(mail->GetErrorMessage(), u"宛先のメールアドレスが設定されていません。");

    mail->AddRecipients(u"", u"taro@example.jp");
    EXPECT_TRUE(mail->Check());
    EXPECT_EQ(mail->GetErrorMessage(), u"");
}

TEST(MailDataHeader, SetsReplacesAndRemovesLines)
{
    TMailData mail;
    mail.AddHeader(u"X-Mailer", u"tovren");
    mail.AddHeader(u"X-Priority", u"3");
    // The name matches in any letter case. The line keeps its place but takes the new spelling and
    // value.
    mail.AddHeader(u"x-mailer", u"tovren 2");
    EXPECT_EQ(mail.GetHeader(), (std::vector<std::u16string>{u"x-mailer=tovren 2", u"X-Priority=3"}));
    // An empty value removes the line; for a name that is not there, as below, it adds nothing.
    mail.AddHeader(u"X-PRIORITY", u"");
    EXPECT_EQ(mail.GetHeader(), std::vector<std::u16string>{u"x-mailer=tovren 2"});
    mail.AddHeader(u"X-Missing", u"");
    EXPECT_EQ(mail.GetHeader().size(), 1u);
}

TEST(MailDataRecipients, TextsReplaceTheLists)
{
    TMailData mail;
    mail.AddRecipients(u"old@example.jp");
    mail.SetRecipientsText(u"A <a@x.jp>, b@y.jp");
    EXPECT_EQ(mail.GetTo().size(), 2u);
    EXPECT_EQ(mail.GetRecipientsText(), u"A <a@x.jp>, b@y.jp");
    mail.SetCcText(u"c@z.jp");
    mail.SetBccText(u"");
    EXPECT_EQ(mail.GetCcText(), u"c@z.jp");
    EXPECT_EQ(mail.GetBccText(), u"");
}

TEST_F(MailDataIni, RoundTripsThroughTheIniFile)
{
    const auto mail = SampleMail();
    mail->SaveToIni(m_ini, u"ErrorMail");
    // Writes the section to disk, so that the second TMemIniFile reads real file text and the
    // quoting is tested along with the fields.
    m_ini.UpdateFile();

    const TMemIniFile reread(m_folder / "mail.ini");
    TMailData loaded;
    loaded.LoadFromIni(reread, u"ErrorMail");
    EXPECT_TRUE(loaded.Equal(*mail));
    EXPECT_EQ(loaded.GetSubject(), u"注文エラー, \"至急\"");
    EXPECT_EQ(loaded.GetBody(), u"変換に失敗しました。\r\n\r\n  字下げ, 行\r\n");
    EXPECT_EQ(loaded.GetAttached()[1]->GetPath(), u"/tmp/memo.txt");
    EXPECT_EQ(loaded.GetHeader(), mail->GetHeader());
}

TEST_F(MailDataIni, WritesTheKnownKeys)
{
    SampleMail()->SaveToIni(m_ini, u"M");
    // Vectors compare by position, so the order of the keys is pinned as well as their spelling.
    // Entries are numbered from 0 and follow their count.
    EXPECT_EQ(m_ini.ReadSection(u"M"),
              (std::vector<std::u16string>{u"FromName",
                                           u"FromAddress",
                                           u"ToCount",
                                           u"ToName0",
                                           u"ToAddress0",
                                           u"ToName1",
                                           u"ToAddress1",
                                           u"CcCount",
                                           u"CcName0",
                                           u"CcAddress0",
                                           u"BccCount",
                                           u"BccName0",
                                           u"BccAddress0",
                                           u"AttachedCount",
                                           u"AttachedPath0",
                                           u"AttachedName0",
                                           u"AttachedContentType0",
                                           u"AttachedPath1",
                                           u"AttachedName1",
                                           u"AttachedContentType1",
                                           u"Subject",
                                           u"Body",
                                           u"Header",
                                           u"MessageID"}));
    // The body is stored as comma text with one item for each line: the empty second line is the
    // gap between two commas, and the third is quoted for its blanks and comma.
    EXPECT_EQ(m_ini.ReadString(u"M", u"Body", u""), u"変換に失敗しました。,,\"  字下げ, 行\"");
    // An item with quotes inside is quoted as a whole, name included, and its inner quotes are
    // doubled.
    EXPECT_EQ(m_ini.ReadString(u"M", u"Header", u""), u"X-Priority=3,\"X-Note=a, \"\"quoted\"\" note\"");
}

TEST_F(MailDataIni, ABodyComesBackWithALineBreakAtItsEnd)
{
    TMailData mail;
    mail.SetSubject(u"件名 ");
    // What storing does not keep: the bare line feed returns as CR LF, a break is added after the
    // last line, and the subject loses its trailing blank.
    mail.SetBody(u"一行目\n二行目");
    mail.SaveToIni(m_ini, u"M");
    TMailData loaded;
    loaded.LoadFromIni(m_ini, u"M");
    EXPECT_EQ(loaded.GetSubject(), u"件名");
    EXPECT_EQ(loaded.GetBody(), u"一行目\r\n二行目\r\n");
}

TEST_F(MailDataIni, AnEmptySectionGivesOneEmptyRecipient)
{
    TMailData mail;
    mail.LoadFromIni(m_ini, u"Nothing");
    EXPECT_EQ(mail.GetFrom()->GetAddress(), u"");
    // The recipient is read even without a count, so a missing section still gives one pair, with
    // empty name and address. Cc, Bcc and attachments need their count and stay empty.
    ASSERT_EQ(mail.GetTo().size(), 1u);
    EXPECT_TRUE(mail.GetTo()[0]->Equal(*CreateMailAddressPair(u"", u"")));
    EXPECT_TRUE(mail.GetCc().empty());
    EXPECT_TRUE(mail.GetBcc().empty());
    EXPECT_TRUE(mail.GetAttached().empty());
}

TEST_F(MailDataIni, ReadsTheUncountedRecipient)
{
    // Without ToCount the keys without a number give the single recipient. Cc has no such
    // fallback: its numbered keys are passed over when CcCount is missing.
    m_ini.SetText(u"[M]\nToName=Taro\nToAddress=taro@example.jp\nCcName0=skipped\nCcAddress0=c@x.jp\n");
    TMailData mail;
    mail.LoadFromIni(m_ini, u"M");
    ASSERT_EQ(mail.GetTo().size(), 1u);
    EXPECT_EQ(mail.GetTo()[0]->GetName(), u"Taro");
    // no count, no Cc
    EXPECT_TRUE(mail.GetCc().empty());
}

TEST_F(MailDataIni, CountsReadOnlyTheEntriesThere)
{
    // A count bounds the indexes and does not promise entries: the huge ToCount yields just the
    // two usable ones, sorted by index, 0 before 5. Key names match in any letter case, "01" and
    // "7x" are not taken as indexes, and an empty address gives no entry. A negative count reads
    // nothing, and AttachedCount=1 admits index 0 only.
    m_ini.SetText(u"[M]\n"
                  u"ToCount=2147483647\nToAddress5=five@x.jp\nToName5=Five\ntoaddress0=zero@x.jp\n"
                  u"ToAddress01=not-one@x.jp\nToAddress2=\nToAddress7x=bad@x.jp\n"
                  u"CcCount=-3\nCcAddress0=c@x.jp\n"
                  u"AttachedCount=1\nAttachedPath0=/a.pdf\nAttachedPath1=/b.pdf\n");
    TMailData mail;
    mail.LoadFromIni(m_ini, u"M");
    ASSERT_EQ(mail.GetTo().size(), 2u);
    EXPECT_EQ(mail.GetTo()[0]->GetAddress(), u"zero@x.jp");
    EXPECT_EQ(mail.GetTo()[1]->GetName(), u"Five");
    EXPECT_TRUE(mail.GetCc().empty());
    ASSERT_EQ(mail.GetAttached().size(), 1u);
    EXPECT_EQ(mail.GetAttached()[0]->GetPath(), u"/a.pdf");
}

TEST_F(MailDataIni, LoadedHeaderLinesMergeWithThoseThere)
{
    m_ini.SetText(u"[M]\nHeader=X-A=new,X-C=3,\"X-D=with blank\"\n");
    TMailData mail;
    mail.AddHeader(u"X-A", u"old");
    mail.AddHeader(u"X-B", u"2");
    // Loading merges header lines by name: X-A takes the new value in its old place, X-B stays,
    // and the unknown names are appended in file order.
    mail.LoadFromIni(m_ini, u"M");
    EXPECT_EQ(mail.GetHeader(), (std::vector<std::u16string>{u"X-A=new", u"X-B=2", u"X-C=3", u"X-D=with blank"}));
}

TEST(MailDataEqual, NoticesEveryField)
{
    const struct
    {
        const char* name;
        // Each change touches one field of a clone. Some go through the objects the mail holds,
        // such as the sender or the first Bcc, which would reach the original if Clone shared
        // them.
        std::function<void(IMailData&)> change;
    } cases[] = {
        {"from", [](IMailData& m) { m.GetFrom()->SetName(u"other"); }},
        {"to", [](IMailData& m) { m.AddRecipients(u"x@y.jp"); }},
        {"subject", [](IMailData& m) { m.SetSubject(u"other"); }},
        {"body", [](IMailData& m) { m.SetBody(u"other"); }},
        {"cc", [](IMailData& m) { m.SetCc({}); }},
        {"bcc", [](IMailData& m) { m.GetBcc()[0]->SetAddress(u"LOG@example.jp"); }},
        {"attached", [](IMailData& m) { m.GetAttached()[1]->SetContentType(u"text/plain"); }},
        {"header", [](IMailData& m) { m.AddHeader(u"X-Priority", u"1"); }},
        {"message_id", [](IMailData& m) { m.SetMessageId(u""); }},
    };
    const auto original = SampleMail();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto copy = original->Clone();
        // The clone must start out equal, or the difference after the change would prove nothing.
        EXPECT_TRUE(copy->Equal(*original));
        c.change(*copy);
        EXPECT_TRUE(copy->NotEqual(*original));
        // Compares with a fresh sample to show that the change to the clone did not leak into the
        // original.
        EXPECT_TRUE(original->Equal(*SampleMail()));
    }
}

TEST(MailDataClone, CopiesTheErrorMessageToo)
{
    TMailData mail;
    // Fails on the empty mail, which leaves an error message for the clone to carry over.
    mail.Check();
    EXPECT_EQ(mail.Clone()->GetErrorMessage(), mail.GetErrorMessage());
    // A null sender does not come back as null: GetFrom still gives a pair, with an empty address.
    mail.SetFrom(nullptr);
    EXPECT_EQ(mail.GetFrom()->GetAddress(), u"");
}

TEST(MailArrayComparers, OrderByLengthThenElements)
{
    const TMailAddressPairDynArrayComparer pairs;
    const auto a = CreateMailAddressPair(u"A", u"z@x.jp");
    const auto b = CreateMailAddressPair(u"B", u"a@x.jp");
    // Length decides before content: one element sorts before two, although B comes after A.
    EXPECT_EQ(pairs.Compare({b}, {a, a}), -1);
    EXPECT_EQ(pairs.Compare({a, a}, {b}), 1);
    EXPECT_EQ(pairs.Compare({a, b}, {a->Clone(), b->Clone()}), 0);
    EXPECT_EQ(pairs.Compare({a, a}, {a, b}), -1);
    EXPECT_EQ(pairs.Compare({CreateMailAddressPair(u"A", u"b@x.jp")}, {CreateMailAddressPair(u"A", u"a@x.jp")}), 1);

    const TMailDataAttachedDynArrayComparer attached;
    const auto file = CreateMailDataAttached(u"/b", u"n", u"t");
    EXPECT_EQ(attached.Compare({file}, {file}), 0);
    EXPECT_EQ(attached.Compare({file}, {file->Clone()}), 0);
    EXPECT_EQ(attached.Compare({file}, {CreateMailDataAttached(u"/a", u"n", u"t")}), 1);
    // Path and name are equal here, so the content type decides: "t" sorts before "u".
    EXPECT_EQ(attached.Compare({file}, {CreateMailDataAttached(u"/b", u"n", u"u")}), -1);
    EXPECT_EQ(attached.Compare({}, {file}), -1);
}

TEST(MailDataAttachedContentType, ByExtension)
{
    // The part after the last dot decides, in any letter case, so "archive.tar.gzip" goes by
    // "gzip". A dot in a folder name does not count, behind a slash or a backslash:
    // "C:\dir.v2\README" has no extension. Without an extension, or with an empty one as in
    // "trailing.", the type is application/octet-stream.
    const struct
    {
        std::u16string fileName;
        std::u16string mediaType;
    } cases[] = {
        {u"REPORT.PDF", u"application/pdf"},
        {u"orders.csv", u"text/csv"},
        {u"page.HTML", u"text/html"},
        {u"movie.3gp", u"video/3gpp"},
        {u"archive.tar.gzip", u"application/x-tar"},
        {u"C:\\data\\photo.JPEG", u"image/jpeg"},
        {u"setup.exe", u"application/octet-stream"},
        {u"README", u"application/octet-stream"},
        {u"C:\\dir.v2\\README", u"application/octet-stream"},
        {u"/home/shop.d/notes", u"application/octet-stream"},
        {u"trailing.", u"application/octet-stream"},
    };
    for (const auto& c : cases) {
        // Narrows each UTF-16 unit to one char, which keeps the text readable only while the names
        // in the table are ASCII.
        SCOPED_TRACE(std::string(c.fileName.begin(), c.fileName.end()));
        EXPECT_EQ(MailDataAttached::GetFileContentType(c.fileName), c.mediaType);
    }
}

} // namespace
