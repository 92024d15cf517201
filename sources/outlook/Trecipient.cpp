/*
 * Each getter asks the automation object at the time of the call and converts the answer to text;
 * nothing is cached.
 */
#include "sources/outlook/Trecipient.h"

#include <utility>

namespace Outlook {
TRecipient::TRecipient(TAutomationVariant recipient)
    : m_recipient(std::move(recipient))
{
}

std::u16string TRecipient::GetAddress() const
{
    return m_recipient.GetProperty(u"Address").ToText();
}

std::u16string TRecipient::GetName() const
{
    return m_recipient.GetProperty(u"Name").ToText();
}
} // namespace Outlook
