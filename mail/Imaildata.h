#pragma once

#include "mail/Imailaddresspair.h"
#include "mail/Imaildataattached.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

class TMemIniFile;

// An outgoing mail: sender, recipients, attachments, extra header lines ("name=value"), subject, body and
// message ID. It is kept in a section of an INI file.
class IMailData
{
public:
    virtual ~IMailData() = default;

    virtual std::shared_ptr<IMailAddressPair> GetFrom() const = 0;
    virtual void SetFrom(std::shared_ptr<IMailAddressPair> from) = 0;
    virtual const TMailAddressPairDynArray& GetTo() const = 0;
    virtual void SetTo(TMailAddressPairDynArray to) = 0;
    virtual const TMailAddressPairDynArray& GetCc() const = 0;
    virtual void SetCc(TMailAddressPairDynArray cc) = 0;
    virtual const TMailAddressPairDynArray& GetBcc() const = 0;
    virtual void SetBcc(TMailAddressPairDynArray bcc) = 0;
    virtual const TMailDataAttachedDynArray& GetAttached() const = 0;
    virtual void SetAttached(TMailDataAttachedDynArray attached) = 0;

    // The header lines themselves, for the caller to change.
    virtual std::vector<std::u16string>& GetHeader() = 0;
    virtual const std::vector<std::u16string>& GetHeader() const = 0;
    virtual void SetHeader(const std::vector<std::u16string>& header) = 0;
    virtual std::u16string GetSubject() const = 0;
    virtual void SetSubject(std::u16string subject) = 0;
    virtual std::u16string GetBody() const = 0;
    virtual void SetBody(std::u16string body) = 0;
    virtual std::u16string GetMessageId() const = 0;
    virtual void SetMessageId(std::u16string messageId) = 0;
    // What the last Check found missing.
    virtual std::u16string GetErrorMessage() const = 0;

    // The recipients as one address-list text, and back.
    virtual std::u16string GetRecipientsText() const = 0;
    virtual void SetRecipientsText(std::u16string_view text) = 0;
    virtual void SetCcText(std::u16string_view text) = 0;
    virtual std::u16string GetCcText() const = 0;
    virtual std::u16string GetBccText() const = 0;
    virtual void SetBccText(std::u16string_view text) = 0;

    virtual void AddRecipients(std::u16string name, std::u16string address) = 0;
    virtual void AddRecipients(std::u16string_view text) = 0;
    virtual void AddCc(std::u16string name, std::u16string address) = 0;
    virtual void AddCc(std::u16string_view text) = 0;
    virtual void AddBcc(std::u16string name, std::u16string address) = 0;
    virtual void AddBcc(std::u16string_view text) = 0;
    virtual void AddAttached(std::shared_ptr<IMailDataAttached> attached) = 0;
    // Sets the header line of that name (names match without regard to ASCII case); empty data removes it.
    virtual void AddHeader(std::u16string_view header, std::u16string_view data) = 0;

    virtual void SaveToIni(TMemIniFile& ini, std::u16string_view section) const = 0;
    virtual void LoadFromIni(const TMemIniFile& ini, std::u16string_view section) = 0;
    // True when a sender address and at least one recipient are set; otherwise GetErrorMessage says what lacks.
    virtual bool Check() = 0;
    virtual bool Equal(const IMailData& other) const = 0;
    virtual bool NotEqual(const IMailData& other) const = 0;
    virtual std::shared_ptr<IMailData> Clone() const = 0;
};
