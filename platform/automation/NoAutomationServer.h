#pragma once

#include "platform/automation/IAutomationServer.h"

// The server of a machine on which no automation program is installed: nothing runs and nothing can
// be started, so callers take their own failure paths.
class TNoAutomationServer : public IAutomationServer
{
public:
    TAutomationVariant GetActiveObject(std::u16string_view progId) override;
    TAutomationVariant CreateObject(std::u16string_view progId) override;
};
