#pragma once

#include "platform/automation/AutomationVariant.h"
#include "platform/automation/IAutomationServer.h"

#include <memory>
#include <string_view>

// The server of the process. Without one installed (AutomationServerScope.h) it is the default, on
// which no automation program exists (TNoAutomationServer).
IAutomationServer& CurrentAutomationServer();
// Puts a server in place and hands back the one before; a null server puts the default back.
std::shared_ptr<IAutomationServer> InstallAutomationServer(std::shared_ptr<IAutomationServer> server);

// The two look-ups of the current server, on a thread that initialised automation (else EOleSysError).
TAutomationVariant GetActiveOleObject(std::u16string_view progId);
TAutomationVariant CreateOleObject(std::u16string_view progId);
