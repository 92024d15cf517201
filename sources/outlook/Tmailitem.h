#pragma once

#include "common/DateTime.h"
#include "mail/Imailaddresspair.h"
#include "platform/automation/AutomationVariant.h"
#include "sources/outlook/Tattachment.h"
#include "sources/outlook/Trecipient.h"

#include <string>
#include <vector>

namespace Outlook {
// One item of an Outlook item collection, read by property. A copy shares the Outlook item and the
// recipient lists built so far, so the recipients of one item are read from Outlook once.
class TMailItem
{
public:
    explicit TMailItem(TAutomationVariant item);
    virtual ~TMailItem() = default;
    TMailItem(const TMailItem&) = default;
    TMailItem& operator=(const TMailItem&) = default;

    std::u16string GetEntryID() const;
    std::u16string GetSubject() const;
    std::u16string GetBody() const;
    std::u16string GetReplyRecipientNames() const;
    // The sender never fails: an item that has none readable takes the first recipient of its reply,
    // and an empty text when that fails too.
    std::u16string GetSenderName() const;
    std::u16string GetSenderEmailAddress() const;
    // Sender name and address as one mailbox text.
    std::u16string GetFromText() const;
    TDateTime GetSentOn() const;
    TDateTime GetReceivedTime() const;
    // The reply Outlook makes of the item; it is only read, never saved or shown.
    TMailItem Reply() const;
    std::vector<TRecipient> GetRecipients() const;
    // To, CC and BCC: the recipients whose display names the field's text names, in its order.
    TMailAddressPairDynArray GetToList();
    TMailAddressPairDynArray GetCcList();
    TMailAddressPairDynArray GetBccList();
    std::u16string GetToText();
    std::u16string GetCcText();
    std::u16string GetBccText();
    // "Low", "Normal", "High" or empty.
    std::u16string GetImportance() const;
    // "Personal", "Private", "Company-Confidential" or empty.
    std::u16string GetSensitivity() const;
    std::vector<TAttachment> GetAttachments() const;

private:
    enum TRecipientKind
    {
        rkTo,
        rkCc,
        rkBcc
    };

    std::u16string ReadText(std::u16string_view name) const;
    // the property, else the first reply recipient's field, else empty
    std::u16string ReadSender(std::u16string_view name, std::u16string (TRecipient::*fallback)() const) const;
    void BuildRecipientLists();
    const TMailAddressPairDynArray& RecipientList(TRecipientKind kind);

    TAutomationVariant m_item;
    bool m_recipientListsBuilt = false;
    std::vector<TMailAddressPairDynArray> m_recipientLists;
};

// The pairs as one text of mailboxes joined by ", "; empty for no pair.
std::u16string MailAddressPairsToCommaText(const TMailAddressPairDynArray& pairs);
} // namespace Outlook
