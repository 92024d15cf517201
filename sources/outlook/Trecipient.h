/*
 * Holds one automation object and reads the address and name from it on demand, so both getters
 * depend on Outlook answering when they are called.
 */
#pragma once

#include "platform/automation/AutomationVariant.h"

#include <string>

namespace Outlook {
// One recipient of an Outlook item.
class TRecipient
{
public:
    explicit TRecipient(TAutomationVariant recipient);
    virtual ~TRecipient() = default;
    TRecipient(const TRecipient&) = default;
    TRecipient& operator=(const TRecipient&) = default;

    std::u16string GetAddress() const;
    std::u16string GetName() const;

private:
    TAutomationVariant m_recipient;
};
} // namespace Outlook
