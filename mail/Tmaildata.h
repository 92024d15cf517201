/*
 * Holds one mail in memory: the sender, three address lists, attachments, header lines, subject,
 * body, message id and an error text. The setters defined inline replace a whole field at a time.
 * Apart from the header setter, they take their argument by value and move it in, so a caller that
 * passes a temporary pays for no second copy. List getters hand out references into the object,
 * while text getters return copies.
 */
#pragma once

#include "mail/Imaildata.h"

class TMailData : public IMailData
{
public:
    TMailData();

    /* Hands out the shared pointer itself, so a change made through it to the address pair shows
       in this mail too. */
    std::shared_ptr<IMailAddressPair> GetFrom() const override { return m_from; }
    void SetFrom(std::shared_ptr<IMailAddressPair> from) override;
    /* The reference is to the field, not to a snapshot: it shows the result of a later SetTo and
       must not outlive the mail. */
    const TMailAddressPairDynArray& GetTo() const override { return m_to; }
    void SetTo(TMailAddressPairDynArray to) override { m_to = std::move(to); }
    const TMailAddressPairDynArray& GetCc() const override { return m_cc; }
    void SetCc(TMailAddressPairDynArray cc) override { m_cc = std::move(cc); }
    const TMailAddressPairDynArray& GetBcc() const override { return m_bcc; }
    void SetBcc(TMailAddressPairDynArray bcc) override { m_bcc = std::move(bcc); }
    const TMailDataAttachedDynArray& GetAttached() const override { return m_attached; }
    void SetAttached(TMailDataAttachedDynArray attached) override { m_attached = std::move(attached); }

    /* Gives write access to the stored lines, so a caller can edit the header without SetHeader.
       Adding lines may reallocate the vector and invalidate references to single lines. */
    std::vector<std::u16string>& GetHeader() override { return m_header; }
    const std::vector<std::u16string>& GetHeader() const override { return m_header; }
    void SetHeader(const std::vector<std::u16string>& header) override { m_header = header; }
    std::u16string GetSubject() const override { return m_subject; }
    void SetSubject(std::u16string subject) override { m_subject = std::move(subject); }
    std::u16string GetBody() const override { return m_body; }
    void SetBody(std::u16string body) override { m_body = std::move(body); }
    std::u16string GetMessageId() const override { return m_messageId; }
    void SetMessageId(std::u16string messageId) override { m_messageId = std::move(messageId); }
    /* There is no public setter for this text; only the class's own members can change it. */
    std::u16string GetErrorMessage() const override { return m_errorMessage; }

    std::u16string GetRecipientsText() const override;
    void SetRecipientsText(std::u16string_view text) override;
    void SetCcText(std::u16string_view text) override;
    std::u16string GetCcText() const override;
    std::u16string GetBccText() const override;
    void SetBccText(std::u16string_view text) override;

    void AddRecipients(std::u16string name, std::u16string address) override;
    void AddRecipients(std::u16string_view text) override;
    void AddCc(std::u16string name, std::u16string address) override;
    void AddCc(std::u16string_view text) override;
    void AddBcc(std::u16string name, std::u16string address) override;
    void AddBcc(std::u16string_view text) override;
    void AddAttached(std::shared_ptr<IMailDataAttached> attached) override;
    void AddHeader(std::u16string_view header, std::u16string_view data) override;

    void SaveToIni(TMemIniFile& ini, std::u16string_view section) const override;
    void LoadFromIni(const TMemIniFile& ini, std::u16string_view section) override;
    bool Check() override;
    bool Equal(const IMailData& other) const override;
    /* Defined through Equal so that the two answers cannot drift apart. */
    bool NotEqual(const IMailData& other) const override { return !Equal(other); }
    std::shared_ptr<IMailData> Clone() const override;

private:
    std::shared_ptr<IMailAddressPair> m_from;
    TMailAddressPairDynArray m_to;
    TMailAddressPairDynArray m_cc;
    TMailAddressPairDynArray m_bcc;
    TMailDataAttachedDynArray m_attached;
    std::vector<std::u16string> m_header;
    std::u16string m_subject;
    std::u16string m_body;
    std::u16string m_errorMessage;
    std::u16string m_messageId;
};
