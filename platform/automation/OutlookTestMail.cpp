/*
 * Turns a plain mail description into scripted automation objects. Simple fields become fixed
 * values, while recipients, attachments and replies are built by handlers when asked for. The
 * handlers capture copies of their data, so the item does not depend on the description after it
 * is built. A reply goes through the same builder and is therefore a full item itself.
 */
#include "platform/automation/OutlookTestMail.h"

#include "platform/automation/Eoleexception.h"

#include <filesystem>
#include <fstream>
#include <utility>

namespace {
using TArgs = std::vector<TAutomationVariant>;

std::shared_ptr<TScriptedAutomationObject> NewRecipient(const TOutlookTestRecipient& recipient)
{
    auto object = std::make_shared<TScriptedAutomationObject>(kOutlookTestSource);
    object->SetValue(u"Name", TAutomationVariant::Text(recipient.Name));
    object->SetValue(u"Address", TAutomationVariant::Text(recipient.Address));
    return object;
}

// Makes new recipient objects on every call, so a failure set on one of them is not seen by a
// caller who reads "Recipients" again.
TAutomationVariant Recipients(const std::vector<TOutlookTestRecipient>& recipients)
{
    std::vector<TAutomationVariant> items;
    for (const TOutlookTestRecipient& recipient : recipients)
        items.push_back(TAutomationVariant::Object(NewRecipient(recipient)));
    return TAutomationVariant::Object(NewScriptedCollection(std::move(items), kOutlookTestSource));
}

std::shared_ptr<TScriptedAutomationObject> NewAttachment(const TOutlookTestAttachment& attachment)
{
    auto object = std::make_shared<TScriptedAutomationObject>(kOutlookTestSource);
    object->SetValue(u"FileName", TAutomationVariant::Text(attachment.FileName));
    object->SetHandler(u"SaveAsFile", [content = attachment.Content](const TArgs& args) {
        const std::u16string path = args.at(0).ToText();
        // An existing file of that name is emptied first, and binary mode keeps line ends in the
        // content as they are.
        std::ofstream file(std::filesystem::path(path), std::ios::binary | std::ios::trunc);
        // A file that did not open fails at the write. The flush pushes buffered bytes out now,
        // since an error on closing in the destructor would go unnoticed.
        if (!(file << content) || !file.flush())
            throw EOleException(u"ファイルを保存できません。" + path, kOutlookTestSource);
        return TAutomationVariant();
    });
    return object;
}
} // namespace

std::shared_ptr<TScriptedAutomationObject> NewOutlookTestMailItem(const TOutlookTestMail& mail)
{
    auto item = std::make_shared<TScriptedAutomationObject>(kOutlookTestSource);
    // The pointers refer into the caller's mail and are used only within this function; the loop
    // below copies each text into its variant.
    const std::pair<const char16_t*, const std::u16string*> texts[] = {
        {u"EntryID", &mail.EntryID},
        {u"Subject", &mail.Subject},
        {u"Body", &mail.Body},
        {u"SenderName", &mail.SenderName},
        {u"SenderEmailAddress", &mail.SenderEmailAddress},
        {u"ReplyRecipientNames", &mail.ReplyRecipientNames},
        {u"To", &mail.To},
        {u"CC", &mail.CC},
        {u"BCC", &mail.BCC},
    };
    for (const auto& [name, value] : texts)
        item->SetValue(name, TAutomationVariant::Text(*value));
    item->SetValue(u"SentOn", TAutomationVariant::Date(mail.SentOn));
    item->SetValue(u"ReceivedTime", TAutomationVariant::Date(mail.ReceivedTime));
    item->SetValue(u"Importance", TAutomationVariant::Integer(mail.Importance));
    item->SetValue(u"Sensitivity", TAutomationVariant::Integer(mail.Sensitivity));
    item->SetHandler(u"Recipients", [recipients = mail.Recipients](const TArgs&) { return Recipients(recipients); });
    item->SetHandler(u"Attachments", [attachments = mail.Attachments](const TArgs&) {
        std::vector<TAutomationVariant> items;
        for (const TOutlookTestAttachment& attachment : attachments)
            items.push_back(TAutomationVariant::Object(NewAttachment(attachment)));
        return TAutomationVariant::Object(NewScriptedCollection(std::move(items), kOutlookTestSource));
    });
    // Only the subject and reply recipients carry over; the other fields keep their defaults, such
    // as Importance 1 and an empty EntryID. "Plan" becomes "RE: Plan", and a reply to that becomes
    // "RE: RE: Plan" with no recipients, because ReplyRecipients is not set on the reply. The new
    // item is not added to a folder.
    item->SetHandler(u"Reply", [subject = mail.Subject, recipients = mail.ReplyRecipients](const TArgs&) {
        TOutlookTestMail reply;
        reply.Subject = u"RE: " + subject;
        reply.Recipients = recipients;
        return TAutomationVariant::Object(NewOutlookTestMailItem(reply));
    });
    return item;
}
