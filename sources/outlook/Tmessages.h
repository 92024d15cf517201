#pragma once

#include "platform/automation/AutomationVariant.h"
#include "sources/outlook/Tmailitem.h"

#include <cstdint>

namespace Outlook {
// The item collection of an Outlook folder.
class TMessages
{
public:
    explicit TMessages(TAutomationVariant items);
    virtual ~TMessages() = default;
    TMessages(const TMessages&) = delete;
    TMessages& operator=(const TMessages&) = delete;

    std::int32_t GetCount() const;
    // The item at index, counted from 0 (Outlook counts from 1).
    TMailItem GetItem(std::int32_t index) const;

private:
    TAutomationVariant m_items;
};
} // namespace Outlook
