#include "mail/Tbasicmail.h"

THeaderMap TBasicMail::GetHeadersWithAttachments() const
{
    THeaderMap headers = GetHeaders();
    for (auto& name : GetAttachedFileNames()) {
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
