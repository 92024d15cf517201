/*
 * Checks how TOutlookMail turns an Outlook item into the form of a parsed mail: a map of header
 * lines and a list of body lines. Each mail is built from a TOutlookTestMail through a scripted
 * object, which also counts property reads and can make them fail. The tests fix the exact header
 * texts and date formats, the rules for splitting the body, and when a result is kept or read
 * again.
 */
#include "sources/outlook/Toutlookmail.h"

#include "common/DateTime.h"
#include "platform/automation/Eoleexception.h"
#include "platform/automation/OutlookTestMail.h"
#include "support/TestZone.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {
using TLines = std::vector<std::u16string>;

struct TMailFixture
{
    explicit TMailFixture(const TOutlookTestMail& mail)
        : Object(NewOutlookTestMailItem(mail))
        , Mail(Outlook::TMailItem(TAutomationVariant::Object(Object)))
    {
    }
    std::shared_ptr<TScriptedAutomationObject> Object;
    TOutlookMail Mail;
};

// A mail with a value for each header except Cc and Bcc. The recipient's name has to match the To
// text, because the address in the TO: header is looked up by that name.
TOutlookTestMail OrderMail()
{
    TOutlookTestMail mail;
    mail.EntryID = u"0000A1";
    mail.Subject = u"【Tirova市場】注文内容ご確認（自動配信メール）";
    mail.Body = u"山田 太郎 様\r\n\r\n[受注番号] 123456-20140105-0000100001\r\n";
    mail.SenderName = u"Tirova";
    mail.SenderEmailAddress = u"order@tirova.example";
    mail.ReplyRecipientNames = u"Tirova";
    mail.To = u"山田 太郎";
    mail.Recipients = {{u"山田 太郎", u"taro@example.jp"}};
    mail.SentOn = EncodeDateTime(2014, 1, 5, 9, 3, 7);
    mail.ReceivedTime = EncodeDateTime(2014, 1, 5, 9, 4, 0);
    mail.Importance = 2;
    mail.Sensitivity = 3;
    mail.Attachments = {{u"注文書.pdf", "%PDF"}};
    return mail;
}

TEST(OutlookMail, HeaderBlockHoldsTheElevenNamesOfTheItem)
{
    // the zone is written as Japan's, whatever the machine's
    const TTestZone zone("Europe/Berlin");
    TMailFixture fixture(OrderMail());
    // Compared as a whole map, so a missing or additional header fails. Empty recipient fields
    // keep their key with one empty line. The sent time 09:03:07 is written unchanged with +0900
    // and is not converted from the zone set above.
    const THeaderMap expected{
        {u"FROM:", {u"Tirova <order@tirova.example>"}},
        {u"DATE:", {u"Sun, 05 Jan 2014 09:03:07 +0900"}},
        {u"REPLY-TO:", {u"Tirova"}},
        {u"SUBJECT:", {u"【Tirova市場】注文内容ご確認（自動配信メール）"}},
        {u"TO:", {u"\"山田 太郎\" <taro@example.jp>"}},
        {u"BCC:", {u""}},
        {u"CC:", {u""}},
        {u"IMPORTANCE:", {u"High"}},
        {u"X-RECEIVEDTIME:", {u"2014/01/05 09:04:00"}},
        {u"SENSITIVITY:", {u"Company-Confidential"}},
        {u"ENTRY-ID:", {u"0000A1"}},
    };
    EXPECT_EQ(fixture.Mail.GetHeaders(), expected);
    // The attachment names come under an extra key that the plain header map above does not hold.
    EXPECT_EQ(fixture.Mail.GetHeadersWithAttachments().at(std::u16string(ATTACHMENT_PSEUDO_HEADER)),
              TLines{u"注文書.pdf"});
    EXPECT_EQ(fixture.Mail.GetFileName(), u"");
    EXPECT_EQ(fixture.Mail.GetBoundary(), u"");
    EXPECT_EQ(fixture.Mail.GetAllTextLines(), TLines{});
}

TEST(OutlookMail, ValuesOutsideTheTablesStayEmpty)
{
    TOutlookTestMail mail = OrderMail();
    mail.Importance = 5;
    mail.Sensitivity = -1;
    const THeaderMap headers = TMailFixture(mail).Mail.GetHeaders();
    // The key stays with an empty line, so at() finds it and the count remains 11.
    EXPECT_EQ(headers.at(u"IMPORTANCE:"), TLines{u""});
    EXPECT_EQ(headers.at(u"SENSITIVITY:"), TLines{u""});
    EXPECT_EQ(headers.size(), 11u);
}

TEST(OutlookMail, MailDatesWithEnglishNames)
{
    EXPECT_EQ(FormatMailDate(EncodeDateTime(2014, 1, 5, 9, 3, 7)), u"Sun, 05 Jan 2014 09:03:07 +0900");
    EXPECT_EQ(FormatMailDate(EncodeDateTime(2024, 12, 31, 23, 59, 59)), u"Tue, 31 Dec 2024 23:59:59 +0900");
    EXPECT_EQ(FormatReceivedTime(EncodeDateTime(2024, 2, 9, 0, 5, 1)), u"2024/02/09 00:05:01");
}

TEST(OutlookMail, BodyLinesAsAStringListTakesTheText)
{
    struct TCase
    {
        const char* name;
        std::u16string body;
        TLines lines;
    };
    // A CR LF pair counts as one line end, and a lone LF or CR as one each. A line end at the very
    // end adds no empty line, but an empty line in the middle is kept.
    const TCase cases[] = {
        {"three_line_ends", u"一\r\n二\n三\r", {u"一", u"二", u"三"}},
        {"no_last_line_end", u"一\r\n\r\n二", {u"一", u"", u"二"}},
        {"nul_ends_the_text", std::u16string(u"一\r\n二\0三", 6), {u"一", u"二"}},
        {"empty", u"", {}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        TOutlookTestMail mail;
        mail.Body = c.body;
        EXPECT_EQ(TMailFixture(mail).Mail.GetBody(), c.lines);
    }
}

TEST(OutlookMail, EmptyBodyIsReadAgainAndAFilledOneIsKept)
{
    TMailFixture empty(TOutlookTestMail{});
    empty.Mail.GetBody();
    empty.Mail.GetBody();
    // An empty result cannot be told from a body not read yet, so each call asks Outlook again.
    EXPECT_EQ(empty.Object->CallCount(u"Body"), 2);

    TMailFixture filled(OrderMail());
    filled.Mail.GetBody();
    filled.Mail.GetBody();
    EXPECT_EQ(filled.Object->CallCount(u"Body"), 1);
}

TEST(OutlookMail, FailedHeaderReadLeavesTheMapEmptyAndIsTriedAgain)
{
    TMailFixture fixture(OrderMail());
    // SentOn is read before the subject. The failed attempt therefore adds nothing to the
    // subject's count, and the 1 below belongs to the successful repeat.
    fixture.Object->Fail(u"SentOn", u"切断されました。");
    EXPECT_THROW(fixture.Mail.GetHeaders(), EOleException);
    fixture.Object->Heal(u"SentOn");
    EXPECT_EQ(fixture.Mail.GetHeaders().size(), 11u);
    EXPECT_EQ(fixture.Object->CallCount(u"Subject"), 1) << "the failure came before the subject was read";
    fixture.Mail.GetHeaders();
    EXPECT_EQ(fixture.Object->CallCount(u"Subject"), 1) << "kept once built";
}
} // namespace
