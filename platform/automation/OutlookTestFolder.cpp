#include "platform/automation/OutlookTestFolder.h"

#include "platform/automation/Eoleexception.h"

#include <filesystem>
#include <fstream>
#include <utility>

namespace {
constexpr char16_t kSource[] = u"Microsoft Outlook";

using TArgs = std::vector<TAutomationVariant>;

std::shared_ptr<TScriptedAutomationObject> NewCollection(std::vector<TAutomationVariant> items)
{
    auto collection = std::make_shared<TScriptedAutomationObject>(kSource);
    AddCollectionMembers(*collection, [items = std::move(items)] { return items; });
    return collection;
}

std::shared_ptr<TScriptedAutomationObject> NewRecipient(const TOutlookTestRecipient& recipient)
{
    auto object = std::make_shared<TScriptedAutomationObject>(kSource);
    object->SetValue(u"Name", TAutomationVariant::Text(recipient.Name));
    object->SetValue(u"Address", TAutomationVariant::Text(recipient.Address));
    return object;
}

TAutomationVariant Recipients(const std::vector<TOutlookTestRecipient>& recipients)
{
    std::vector<TAutomationVariant> items;
    for (const TOutlookTestRecipient& recipient : recipients)
        items.push_back(TAutomationVariant::Object(NewRecipient(recipient)));
    return TAutomationVariant::Object(NewCollection(std::move(items)));
}

std::shared_ptr<TScriptedAutomationObject> NewAttachment(const TOutlookTestAttachment& attachment)
{
    auto object = std::make_shared<TScriptedAutomationObject>(kSource);
    object->SetValue(u"FileName", TAutomationVariant::Text(attachment.FileName));
    object->SetHandler(u"SaveAsFile", [content = attachment.Content](const TArgs& args) {
        const std::u16string path = args.at(0).ToText();
        std::ofstream file(std::filesystem::path(path), std::ios::binary | std::ios::trunc);
        if (!(file << content) || !file.flush())
            throw EOleException(u"ファイルを保存できません。" + path, kSource);
        return TAutomationVariant();
    });
    return object;
}
} // namespace

std::shared_ptr<TScriptedAutomationObject> NewOutlookTestMailItem(const TOutlookTestMail& mail)
{
    auto item = std::make_shared<TScriptedAutomationObject>(kSource);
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
        return TAutomationVariant::Object(NewCollection(std::move(items)));
    });
    item->SetHandler(u"Reply", [subject = mail.Subject, recipients = mail.ReplyRecipients](const TArgs&) {
        TOutlookTestMail reply;
        reply.Subject = u"RE: " + subject;
        reply.Recipients = recipients;
        return TAutomationVariant::Object(NewOutlookTestMailItem(reply));
    });
    return item;
}

TOutlookTestFolder::TOutlookTestFolder(std::u16string name, std::int32_t defaultItemType)
    : m_folder(std::make_shared<TScriptedAutomationObject>(kSource))
    , m_items(std::make_shared<TScriptedAutomationObject>(kSource))
    , m_folderRefs(std::make_shared<std::vector<TAutomationVariant>>())
    , m_itemRefs(std::make_shared<std::vector<TAutomationVariant>>())
{
    m_folder->SetValue(u"Name", TAutomationVariant::Text(std::move(name)));
    m_folder->SetValue(u"DefaultItemType", TAutomationVariant::Integer(defaultItemType));
    m_folder->SetHandler(u"Folders", [folders = m_folderRefs](const TArgs&) {
        return TAutomationVariant::Object(NewCollection(*folders));
    });
    m_folder->SetValue(u"Items", TAutomationVariant::Object(m_items));
    m_folder->SetValue(u"Display", TAutomationVariant());
    AddCollectionMembers(*m_items, [items = m_itemRefs] { return *items; });
}

TOutlookTestFolder& TOutlookTestFolder::AddFolder(std::u16string name, std::int32_t defaultItemType)
{
    m_folders.push_back(std::make_unique<TOutlookTestFolder>(std::move(name), defaultItemType));
    m_folderRefs->push_back(m_folders.back()->Reference());
    return *m_folders.back();
}

TScriptedAutomationObject& TOutlookTestFolder::AddMail(const TOutlookTestMail& mail)
{
    std::shared_ptr<TScriptedAutomationObject> item = NewOutlookTestMailItem(mail);
    m_itemRefs->push_back(TAutomationVariant::Object(item));
    return *item;
}
