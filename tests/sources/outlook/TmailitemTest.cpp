/*
 * Runs Outlook::TMailItem against a scripted automation object that plays one Outlook mail. A test
 * fills a TOutlookTestMail, wraps it in TItem and checks what the item makes of the raw
 * properties: the sender with its fallback, mailbox texts, recipient lists, texts for number codes
 * and attachments. The scripted object stays within reach, so a test can let a property fail, heal
 * it again and count its reads. Those counts pin down which results are kept and when they are
 * built again.
 */
#include "sources/outlook/Tmailitem.h"

#include "platform/automation/Eoleexception.h"
#include "platform/automation/OutlookTestMail.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {
using TNames = std::vector<std::u16string>;

// Holds both ends of one mail: checks go through Item, while failures are set and calls are
// counted on Object.
struct TItem
{
    explicit TItem(const TOutlookTestMail& mail)
        : Object(NewOutlookTestMailItem(mail))
        , Item(TAutomationVariant::Object(Object))
    {
    }
    // Has to stay declared before Item: members are initialised in the order of their declaration,
    // and Item is built from Object.
    std::shared_ptr<TScriptedAutomationObject> Object;
    Outlook::TMailItem Item;
};

// "name <address>" of every pair, to compare lists at a glance
TNames Pairs(const TMailAddressPairDynArray& pairs)
{
    TNames texts;
    for (const auto& pair : pairs)
        texts.push_back(pair->GetName() + u" <" + pair->GetAddress() + u">");
    return texts;
}

TEST(MailItem, ReadsItsProperties)
{
    TOutlookTestMail mail;
    mail.EntryID = u"00000000ABCD";
    mail.Subject = u"【Tirova市場】注文内容ご確認（自動配信メール）";
    mail.Body = u"一行目\r\n二行目";
    mail.ReplyRecipientNames = u"Tirova市場; 山田 太郎";
    // An automation date counts whole days before the point and the time of day after it, so the
    // .5 below means noon.
    mail.SentOn = 41644.377164;
    mail.ReceivedTime = 41644.5;
    TItem item(mail);
    EXPECT_EQ(item.Item.GetEntryID(), mail.EntryID);
    EXPECT_EQ(item.Item.GetSubject(), mail.Subject);
    EXPECT_EQ(item.Item.GetBody(), mail.Body);
    EXPECT_EQ(item.Item.GetReplyRecipientNames(), mail.ReplyRecipientNames);
    EXPECT_DOUBLE_EQ(item.Item.GetSentOn(), mail.SentOn);
    EXPECT_DOUBLE_EQ(item.Item.GetReceivedTime(), mail.ReceivedTime);
}

TEST(MailItem, SenderFallsBackToTheFirstRecipientOfTheReply)
{
    TOutlookTestMail mail;
    mail.SenderName = u"Tirova市場";
    mail.SenderEmailAddress = u"order@tirova.example";
    // Two recipients with different texts, so that taking any but the first would show.
    mail.ReplyRecipients = {{u"返信先", u"reply@tirova.example"}, {u"二人目", u"second@tirova.example"}};
    TItem readable(mail);
    EXPECT_EQ(readable.Item.GetFromText(), u"\"Tirova市場\" <order@tirova.example>");

    // With both sender properties failing, name and address each come from the first recipient of
    // a reply made from the mail; the error does not reach the caller.
    TItem unreadable(mail);
    unreadable.Object->Fail(u"SenderName", u"読み取れません。");
    unreadable.Object->Fail(u"SenderEmailAddress", u"読み取れません。");
    EXPECT_EQ(unreadable.Item.GetSenderName(), u"返信先");
    EXPECT_EQ(unreadable.Item.GetSenderEmailAddress(), u"reply@tirova.example");

    // Without a recipient to fall back on, name and address are both empty, and the text is empty
    // too instead of a bare pair of brackets.
    mail.ReplyRecipients.clear();
    TItem noReplyRecipient(mail);
    noReplyRecipient.Object->Fail(u"SenderName", u"読み取れません。");
    noReplyRecipient.Object->Fail(u"SenderEmailAddress", u"読み取れません。");
    EXPECT_EQ(noReplyRecipient.Item.GetFromText(), u"");

    noReplyRecipient.Object->Fail(u"Reply", u"返信を作れません。");
    EXPECT_EQ(noReplyRecipient.Item.GetSenderName(), u"") << "a failing reply gives an empty sender too";
}

TEST(MailItem, FromTextIsOneMailbox)
{
    struct TCase
    {
        const char* name;
        std::u16string senderName;
        std::u16string address;
        std::u16string text;
    };
    const TCase cases[] = {
        {"plain_name", u"Tirova", u"order@tirova.example", u"Tirova <order@tirova.example>"},
        {"name_is_address", u"ORDER@tirova.example", u"order@tirova.example", u"order@tirova.example"},
        {"no_name", u"", u"order@tirova.example", u"order@tirova.example"},
        {"no_address", u"Tirova", u"", u"Tirova <>"},
        {"neither", u"", u"", u""},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        TOutlookTestMail mail;
        mail.SenderName = c.senderName;
        mail.SenderEmailAddress = c.address;
        EXPECT_EQ(TItem(mail).Item.GetFromText(), c.text);
    }
}

// Each field text is split at its semicolons, and each name found takes the first recipient of
// that display name that no earlier name has taken. To is served first, then Cc, then Bcc. A
// recipient whose name turns up in no field lands in no list.
TEST(MailItem, RecipientListsFollowTheFieldTextsByDisplayName)
{
    struct TCase
    {
        const char* name;
        std::vector<TOutlookTestRecipient> recipients;
        std::u16string to;
        std::u16string cc;
        std::u16string bcc;
        TNames toList;
        TNames ccList;
        TNames bccList;
    };
    // In the separator case "X; Y" is split into X and Y, and neither equals the full name, so the
    // recipient is lost. An empty field still counts as one empty name: Cc is "" and takes the
    // nameless recipient, which leaves none for Bcc. With the same name twice, To gets the first
    // entry and Cc the second, whatever their addresses say.
    const TCase cases[] = {
        {"field_order_wins",
         {{u"A", u"a@example.jp"}, {u"B", u"b@example.jp"}},
         u"B; A",
         u"",
         u"",
         {u"B <b@example.jp>", u"A <a@example.jp>"},
         {},
         {}},
        {"name_holding_the_separator", {{u"X; Y", u"xy@example.jp"}}, u"X; Y", u"", u"", {}, {}, {}},
        {"name_in_no_field",
         {{u"A", u"a@example.jp"}, {u"Z", u"z@example.jp"}},
         u"A",
         u"",
         u"",
         {u"A <a@example.jp>"},
         {},
         {}},
        {"empty_field_takes_a_nameless_recipient",
         {{u"A", u"a@example.jp"}, {u"", u"anon@example.jp"}},
         u"A",
         u"",
         u"",
         {u"A <a@example.jp>"},
         {u" <anon@example.jp>"},
         {}},
        {"same_name_twice_in_recipient_order",
         {{u"佐藤", u"cc@example.jp"}, {u"佐藤", u"to@example.jp"}},
         u"佐藤",
         u"佐藤",
         u"",
         {u"佐藤 <cc@example.jp>"},
         {u"佐藤 <to@example.jp>"},
         {}},
        {"all_three",
         {{u"A", u"a@example.jp"}, {u"B", u"b@example.jp"}, {u"C", u"c@example.jp"}},
         u"A",
         u"B",
         u"C",
         {u"A <a@example.jp>"},
         {u"B <b@example.jp>"},
         {u"C <c@example.jp>"}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        TOutlookTestMail mail;
        mail.Recipients = c.recipients;
        mail.To = c.to;
        mail.CC = c.cc;
        mail.BCC = c.bcc;
        TItem item(mail);
        EXPECT_EQ(Pairs(item.Item.GetToList()), c.toList);
        EXPECT_EQ(Pairs(item.Item.GetCcList()), c.ccList);
        EXPECT_EQ(Pairs(item.Item.GetBccList()), c.bccList);
    }
}

TEST(MailItem, RecipientTextsReadOutlooksRecipientsOnceAndTheCopiesShareThem)
{
    TOutlookTestMail mail;
    mail.Recipients = {{u"山田 太郎", u"taro@example.jp"}, {u"Suzuki", u"suzuki@example.jp"}};
    mail.To = u"山田 太郎; Suzuki";
    TItem item(mail);
    EXPECT_EQ(item.Item.GetToText(), u"\"山田 太郎\" <taro@example.jp>, Suzuki <suzuki@example.jp>");
    // Copied after the first read, so the Cc and Bcc texts asked of the copy must come from lists
    // that are already built. The counts of 1 below prove it.
    Outlook::TMailItem copy = item.Item;
    EXPECT_EQ(copy.GetCcText(), u"");
    EXPECT_EQ(copy.GetBccText(), u"");
    EXPECT_EQ(item.Object->CallCount(u"Recipients"), 1);
    EXPECT_EQ(item.Object->CallCount(u"To"), 1);
}

TEST(MailItem, RecipientListsAreKeptOnlyWhenAllThreeWereRead)
{
    TOutlookTestMail mail;
    mail.Recipients = {{u"A", u"a@example.jp"}};
    mail.To = u"A";
    TItem item(mail);
    // Only the To list is asked for, yet the failing BCC throws, because all three lists are built
    // in one go.
    item.Object->Fail(u"BCC", u"切断されました。");
    EXPECT_THROW(item.Item.GetToList(), EOleException);
    item.Object->Heal(u"BCC");
    EXPECT_EQ(Pairs(item.Item.GetToList()), TNames{u"A <a@example.jp>"});
    // One read for the failed attempt and one for the repeat: nothing half built is kept.
    EXPECT_EQ(item.Object->CallCount(u"Recipients"), 2) << "built again from the start";
}

TEST(MailItem, ImportanceAndSensitivityTexts)
{
    struct TCase
    {
        std::int32_t value;
        std::u16string importance;
        std::u16string sensitivity;
    };
    // One number is put into both properties, so each row tests two tables. 0 is Low for the
    // importance but has no sensitivity text, 3 is past the end of the importances but the last
    // sensitivity, and -1 and 5 lie outside both.
    const TCase cases[] = {
        {-1, u"", u""},
        {0, u"Low", u""},
        {1, u"Normal", u"Personal"},
        {2, u"High", u"Private"},
        {3, u"", u"Company-Confidential"},
        {5, u"", u""},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.value);
        TOutlookTestMail mail;
        mail.Importance = c.value;
        mail.Sensitivity = c.value;
        TItem item(mail);
        EXPECT_EQ(item.Item.GetImportance(), c.importance);
        EXPECT_EQ(item.Item.GetSensitivity(), c.sensitivity);
    }
}

TEST(MailItem, AttachmentsInOrder)
{
    TOutlookTestMail mail;
    mail.Attachments = {{u"注文書.pdf", "a"}, {u"image.png", "b"}};
    TItem item(mail);
    TNames names;
    for (const Outlook::TAttachment& attachment : item.Item.GetAttachments())
        names.push_back(attachment.GetFileName());
    // The extra parentheses are needed: without them the macro would split its arguments at the
    // comma inside the braces.
    EXPECT_EQ(names, (TNames{u"注文書.pdf", u"image.png"}));
}
} // namespace
