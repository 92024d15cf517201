/*
 * Wraps one Outlook attachment object: the file name is read from it on each call, and saving is
 * left to Outlook's SaveAsFile method.
 */
#include "sources/outlook/Tattachment.h"

#include <utility>

namespace Outlook {
TAttachment::TAttachment(TAutomationVariant attachment)
    : m_attachment(std::move(attachment))
{
}

std::u16string TAttachment::GetFileName() const
{
    return m_attachment.GetProperty(u"FileName").ToText();
}

void TAttachment::SaveAsFile(const std::u16string& path) const
{
    m_attachment.CallMethod(u"SaveAsFile", {TAutomationVariant::Text(path)});
}
} // namespace Outlook
