#pragma once

#include "platform/automation/IAutomationServer.h"

#include <memory>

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
