#pragma once

#include "platform/automation/AutomationVariant.h"

#include <string_view>

// Where automation objects come from: the running objects registered by their programs and the
// programs that can be started by name (the ProgID, "Outlook.Application").
class IAutomationServer
{
public:
    virtual ~IAutomationServer() = default;

    // The running object registered for the ProgID; raises EOleSysError when none runs.
    virtual TAutomationVariant GetActiveObject(std::u16string_view progId) = 0;
    // A new object of the ProgID, starting its program; raises EOleSysError when it cannot be made.
    virtual TAutomationVariant CreateObject(std::u16string_view progId) = 0;
};
