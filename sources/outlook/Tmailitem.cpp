/*
 * Reads a mail item through Outlook automation properties, most of them afresh on each call. Two
 * parts do more. The sender falls back to the item's reply when its property cannot be read. The
 * To, CC and BCC lists are built together on first use, by matching the display names in each
 * field against the item's recipients, and are then kept in the object.
 */
#include "sources/outlook/Tmailitem.h"

#include "common/Tstringutility.h"
#include "mail/EMail.h"
#include "mail/MailAddressItem.h"
#include "platform/automation/AutomationCollection.h"

#include <algorithm>
#include <exception>
#include <utility>

namespace Outlook {
TMailItem::TMailItem(TAutomationVariant item)
    : m_item(std::move(item))
{
}

std::u16string TMailItem::ReadText(std::u16string_view name) const
{
    return m_item.GetProperty(name).ToText();
}

std::u16string TMailItem::GetEntryID() const
{
    return ReadText(u"EntryID");
}

std::u16string TMailItem::GetSubject() const
{
    return ReadText(u"Subject");
}

std::u16string TMailItem::GetBody() const
{
    return ReadText(u"Body");
}

std::u16string TMailItem::GetReplyRecipientNames() const
{
    return ReadText(u"ReplyRecipientNames");
}

// The fallback is a member pointer, so name and address share this path. It runs only when reading
// throws: a sender that reads as empty text is returned as it is.
std::u16string TMailItem::ReadSender(std::u16string_view name, std::u16string (TRecipient::*fallback)() const) const
{
    try {
        return ReadText(name);
    } catch (const std::exception&) {
        // an item whose sender cannot be read: its reply is addressed to the sender
    }
    try {
        const std::vector<TRecipient> recipients = Reply().GetRecipients();
        return recipients.empty() ? std::u16string() : (recipients.front().*fallback)();
    } catch (const std::exception&) {
        return {};
    }
}

std::u16string TMailItem::GetSenderName() const
{
    return ReadSender(u"SenderName", &TRecipient::GetName);
}

std::u16string TMailItem::GetSenderEmailAddress() const
{
    return ReadSender(u"SenderEmailAddress", &TRecipient::GetAddress);
}

// Each part falls back on its own, so an unreadable sender can make Outlook build two replies
// here.
std::u16string TMailItem::GetFromText() const
{
    std::u16string name = GetSenderName();
    std::u16string address = GetSenderEmailAddress();
    return TMailAddressItem(std::move(name), std::move(address)).GetText();
}

TDateTime TMailItem::GetSentOn() const
{
    return m_item.GetProperty(u"SentOn").ToDate();
}

TDateTime TMailItem::GetReceivedTime() const
{
    return m_item.GetProperty(u"ReceivedTime").ToDate();
}

TMailItem TMailItem::Reply() const
{
    return TMailItem(m_item.CallMethod(u"Reply"));
}

std::vector<TRecipient> TMailItem::GetRecipients() const
{
    std::vector<TRecipient> recipients;
    ForEachCollectionItem(m_item.GetProperty(u"Recipients"),
                          [&](const TAutomationVariant& recipient) { recipients.emplace_back(recipient); });
    return recipients;
}

// Takes addresses from the recipients and their distribution from the field texts. With recipients
// Ann (a1), Bob (b) and Ann (a2), To "Ann; Bob" and CC "Ann", To gets a1 and b, and CC gets a2.
void TMailItem::BuildRecipientLists()
{
    TMailAddressPairDynArray pool;
    for (const TRecipient& recipient : GetRecipients()) {
        std::u16string address = recipient.GetAddress();
        std::u16string name = recipient.GetName();
        pool.push_back(CreateMailAddressPair(std::move(name), std::move(address)));
    }
    std::vector<TMailAddressPairDynArray> lists;
    // This order must match TRecipientKind, whose values index the finished lists.
    for (const std::u16string_view field : {u"To", u"CC", u"BCC"}) {
        TMailAddressPairDynArray list;
        // Outlook gives the display names of the field's recipients joined by "; "
        for (const std::u16string& piece : TStringUtility::Split(ReadText(field), u"; ", false)) {
            const auto match
                = std::find_if(pool.begin(), pool.end(), [&](const auto& pair) { return pair->GetName() == piece; });
            // A name with no recipient left in the pool is skipped.
            if (match == pool.end())
                continue;
            list.push_back(*match);
            // Each recipient is used once. Without the removal, a second recipient of the same
            // display name would get the first one's address.
            pool.erase(match);
        }
        lists.push_back(std::move(list));
    }
    // Stored only after all three fields were read: if Outlook throws earlier, the flag stays
    // false and the next request builds the lists again.
    m_recipientLists = std::move(lists);
    m_recipientListsBuilt = true;
}

const TMailAddressPairDynArray& TMailItem::RecipientList(TRecipientKind kind)
{
    if (!m_recipientListsBuilt)
        BuildRecipientLists();
    return m_recipientLists[kind];
}

TMailAddressPairDynArray TMailItem::GetToList()
{
    return RecipientList(rkTo);
}

TMailAddressPairDynArray TMailItem::GetCcList()
{
    return RecipientList(rkCc);
}

TMailAddressPairDynArray TMailItem::GetBccList()
{
    return RecipientList(rkBcc);
}

std::u16string TMailItem::GetToText()
{
    return MailAddressPairsToCommaText(GetToList());
}

std::u16string TMailItem::GetCcText()
{
    return MailAddressPairsToCommaText(GetCcList());
}

std::u16string TMailItem::GetBccText()
{
    return MailAddressPairsToCommaText(GetBccList());
}

std::u16string TMailItem::GetImportance() const
{
    switch (m_item.GetProperty(u"Importance").ToInt()) {
    case 0:
        return u"Low";
    case 1:
        return u"Normal";
    case 2:
        return u"High";
    default:
        return {};
    }
}

// Zero has no case of its own and gives empty text like any unlisted value, whereas GetImportance
// names its zero.
std::u16string TMailItem::GetSensitivity() const
{
    switch (m_item.GetProperty(u"Sensitivity").ToInt()) {
    case 1:
        return u"Personal";
    case 2:
        return u"Private";
    case 3:
        return u"Company-Confidential";
    default:
        return {};
    }
}

std::vector<TAttachment> TMailItem::GetAttachments() const
{
    std::vector<TAttachment> attachments;
    ForEachCollectionItem(m_item.GetProperty(u"Attachments"),
                          [&](const TAutomationVariant& attachment) { attachments.emplace_back(attachment); });
    return attachments;
}

std::u16string MailAddressPairsToCommaText(const TMailAddressPairDynArray& pairs)
{
    return MailAddressPair::ToCommaText(pairs);
}
} // namespace Outlook
