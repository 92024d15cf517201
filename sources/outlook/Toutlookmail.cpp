/*
 * Presents an Outlook item as a mail by turning its properties into a header map, body lines and
 * attachment names. GetHeaders and GetBody fill mutable caches, which is how these const methods
 * can read from Outlook on first use. The two date functions write the clock values as they get
 * them and convert no time zone.
 */
#include "sources/outlook/Toutlookmail.h"

#include "common/TmailutilsHeaders.h"
#include "common/Tstringutility.h"
#include "sources/outlook/Tattachment.h"

#include <utility>

TOutlookMail::TOutlookMail(const Outlook::TMailItem& item)
    : m_item(item)
{
}

void TOutlookMail::BuildHeaders() const
{
    // read in this order, and taken only when every one was read
    std::vector<std::pair<std::u16string, std::u16string>> values;
    values.emplace_back(u"FROM:", m_item.GetFromText());
    values.emplace_back(u"DATE:", FormatMailDate(m_item.GetSentOn()));
    values.emplace_back(u"REPLY-TO:", m_item.GetReplyRecipientNames());
    values.emplace_back(u"SUBJECT:", m_item.GetSubject());
    values.emplace_back(u"TO:", m_item.GetToText());
    values.emplace_back(u"BCC:", m_item.GetBccText());
    values.emplace_back(u"CC:", m_item.GetCcText());
    values.emplace_back(u"IMPORTANCE:", m_item.GetImportance());
    values.emplace_back(u"X-RECEIVEDTIME:", FormatReceivedTime(m_item.GetReceivedTime()));
    values.emplace_back(u"SENSITIVITY:", m_item.GetSensitivity());
    values.emplace_back(u"ENTRY-ID:", m_item.GetEntryID());
    for (auto& [name, value] : values)
        m_headers[name] = {std::move(value)};
}

THeaderMap TOutlookMail::GetHeaders() const
{
    // An empty map is the mark for "not read yet"; a successful build leaves it filled.
    if (m_headers.empty())
        BuildHeaders();
    return m_headers;
}

std::vector<std::u16string> TOutlookMail::GetBody() const
{
    // A body that gave no lines looks the same as one not read, so it is fetched again on the next
    // call.
    if (m_body.empty())
        m_body = SplitBodyLines(m_item.GetBody());
    return m_body;
}

std::u16string TOutlookMail::GetBoundary() const
{
    return {};
}

std::vector<std::u16string> TOutlookMail::GetAttachedFileNames() const
{
    std::vector<std::u16string> names;
    for (const Outlook::TAttachment& attachment : m_item.GetAttachments())
        names.push_back(attachment.GetFileName());
    return names;
}

std::vector<std::u16string> SplitBodyLines(std::u16string_view body)
{
    // "abc", NUL, "def" gives only "abc"; without a NUL, find returns npos and substr keeps the
    // whole text.
    return TStringUtility::SplitLines(body.substr(0, body.find(u'\0')));
}

std::u16string FormatMailDate(TDateTime dateTime)
{
    const TDateTimeParts parts = DecodeDateTime(dateTime);
    // Joined from "Sun", ", ", "05", " ", "Jan", " 2014 09:03:07" and the fixed zone. In these
    // formats "nn" is the minutes, since "mm" means the month.
    return std::u16string(TMailUtils::DayName(DayOfWeek(dateTime))) + u", " + FormatDateTime(u"dd", dateTime) + u" "
        + std::u16string(TMailUtils::MonthName(parts.Month)) + FormatDateTime(u" yyyy hh:nn:ss", dateTime) + u" +0900";
}

std::u16string FormatReceivedTime(TDateTime dateTime)
{
    return FormatDateTime(u"yyyy/mm/dd hh:nn:ss", dateTime);
}
