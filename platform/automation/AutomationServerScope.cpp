/*
 * Swaps the server in on construction and the saved one back on destruction, so nested scopes must
 * end in reverse order.
 */
#include "platform/automation/AutomationServerScope.h"

#include "platform/automation/AutomationServer.h"

#include <utility>

TAutomationServerScope::TAutomationServerScope(std::shared_ptr<IAutomationServer> server)
    : m_previous(InstallAutomationServer(std::move(server)))
{
}

TAutomationServerScope::~TAutomationServerScope()
{
    InstallAutomationServer(std::move(m_previous));
}
