/*
 * Default behaviour for mails: optional parts come back empty, and the reference getters fill a
 * cache on first use and return that same object afterwards.
 */
#include "mail/Tbasicmail.h"

THeaderMap TBasicMail::GetHeadersWithAttachments() const
{
    THeaderMap headers = GetHeaders();
    for (auto& name : GetAttachedFileNames()) {
        // Only this loop adds the key, so a mail without attachments gets no empty entry.
        headers[std::u16string(ATTACHMENT_PSEUDO_HEADER)].push_back(std::move(name));
    }
    return headers;
}

std::u16string TBasicMail::GetFileName() const
{
    return {};
}

std::vector<std::u16string> TBasicMail::GetAllTextLines() const
{
    return {};
}

const THeaderMap& TBasicMail::HeaderMap() const
{
    if (!m_headerMap)
        m_headerMap = GetHeaders();
    return *m_headerMap;
}

const std::vector<std::u16string>& TBasicMail::BodyLines() const
{
    if (!m_bodyLines)
        m_bodyLines = GetBody();
    return *m_bodyLines;
}
