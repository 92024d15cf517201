/*
 * Keeps the one server of the process in a shared pointer that is never null. The two look-ups by
 * ProgID first check that automation is initialised and then pass the call to that server;
 * CurrentAutomationServer makes no such check.
 */
#include "platform/automation/AutomationServer.h"

#include "platform/automation/ComInitialization.h"
#include "platform/automation/Eolesyserror.h"
#include "platform/automation/NoAutomationServer.h"

#include <utility>

namespace {
std::shared_ptr<IAutomationServer>& InstalledServer()
{
    // A local static is created on first use, so the default server is there however early the
    // first call comes.
    static std::shared_ptr<IAutomationServer> server = std::make_shared<TNoAutomationServer>();
    return server;
}

IAutomationServer& InitialisedServer()
{
    if (ComInitializationDepth() == 0)
        throw EOleSysError(u"CoInitialize は呼び出されていません。", kCoENotInitialized);
    return CurrentAutomationServer();
}
} // namespace

IAutomationServer& CurrentAutomationServer()
{
    return *InstalledServer();
}

std::shared_ptr<IAutomationServer> InstallAutomationServer(std::shared_ptr<IAutomationServer> server)
{
    // Replacing null with the default keeps the dereference in CurrentAutomationServer valid. The
    // old server lives on only while someone still owns it, so references to it may end here.
    return std::exchange(InstalledServer(), server ? std::move(server) : std::make_shared<TNoAutomationServer>());
}

TAutomationVariant GetActiveOleObject(std::u16string_view progId)
{
    return InitialisedServer().GetActiveObject(progId);
}

TAutomationVariant CreateOleObject(std::u16string_view progId)
{
    return InitialisedServer().CreateObject(progId);
}
