#pragma once

#include "platform/automation/IAutomationServer.h"

#include <functional>
#include <map>
#include <string>

// A server that a test fills: objects that run already, and programs that start when asked to, after
// which they run too. Every ProgID compares without regard to case.
class TScriptedAutomationServer : public IAutomationServer
{
public:
    using TStarter = std::function<TAutomationVariant()>;

    void SetRunning(const std::u16string& progId, TAutomationVariant object);
    void StopRunning(const std::u16string& progId);
    void SetStartable(const std::u16string& progId, TStarter starter);
    int StartCount(const std::u16string& progId) const;

    TAutomationVariant GetActiveObject(std::u16string_view progId) override;
    TAutomationVariant CreateObject(std::u16string_view progId) override;

private:
    std::map<std::u16string, TAutomationVariant> m_running;
    std::map<std::u16string, TStarter> m_starters;
    std::map<std::u16string, int> m_starts;
};
