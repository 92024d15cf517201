#pragma once

#include "platform/automation/AutomationVariant.h"

#include <memory>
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

// The server of the process. Without one installed it is the default, on which no automation program
// exists (TNoAutomationServer).
IAutomationServer& CurrentAutomationServer();

// Installs a server for its lifetime and puts the one before back afterwards; for tests and tools
// that bring their own objects. GUI thread only, like every automation call.
class TAutomationServerScope
{
public:
    explicit TAutomationServerScope(std::shared_ptr<IAutomationServer> server);
    ~TAutomationServerScope();
    TAutomationServerScope(const TAutomationServerScope&) = delete;
    TAutomationServerScope& operator=(const TAutomationServerScope&) = delete;

private:
    std::shared_ptr<IAutomationServer> m_previous;
};

// The two look-ups of the current server, on a thread that initialised automation (else EOleSysError).
TAutomationVariant GetActiveOleObject(std::u16string_view progId);
TAutomationVariant CreateOleObject(std::u16string_view progId);
