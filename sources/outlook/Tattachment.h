#pragma once

#include "platform/automation/AutomationVariant.h"

#include <string>

namespace Outlook {
// One attachment of an Outlook item.
class TAttachment
{
public:
    explicit TAttachment(TAutomationVariant attachment);
    virtual ~TAttachment() = default;
    TAttachment(const TAttachment&) = default;
    TAttachment& operator=(const TAttachment&) = default;

    std::u16string GetFileName() const;
    // Outlook writes the attachment to the file.
    void SaveAsFile(const std::u16string& path) const;

private:
    TAutomationVariant m_attachment;
};
} // namespace Outlook
