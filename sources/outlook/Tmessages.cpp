/*
 * Gives access to an Outlook item collection by zero-based index, wrapping each requested item in
 * a new TMailItem.
 */
#include "sources/outlook/Tmessages.h"

#include <utility>

namespace Outlook {
TMessages::TMessages(TAutomationVariant items)
    : m_items(std::move(items))
{
}

std::int32_t TMessages::GetCount() const
{
    return m_items.GetProperty(u"Count").ToInt();
}

TMailItem TMessages::GetItem(std::int32_t index) const
{
    // Outlook collections count from 1, so index 0 asks for Item 1.
    return TMailItem(m_items.GetProperty(u"Item", {TAutomationVariant::Integer(index + 1)}));
}
} // namespace Outlook
