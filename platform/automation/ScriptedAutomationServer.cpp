/*
 * Keeps three maps under the upper-cased ProgID: the objects that run, the starters that can make
 * one, and how often each starter was run. CreateObject moves a program from the second map into
 * the first, where GetActiveObject then finds it. A ProgID missing from the map asked is passed to
 * a temporary TNoAutomationServer, which decides the outcome.
 */
#include "platform/automation/ScriptedAutomationServer.h"

#include "platform/automation/AsciiName.h"
#include "platform/automation/NoAutomationServer.h"

#include <utility>

void TScriptedAutomationServer::SetRunning(const std::u16string& progId, TAutomationVariant object)
{
    m_running[TAsciiName::Upper(progId)] = std::move(object);
}

void TScriptedAutomationServer::StopRunning(const std::u16string& progId)
{
    m_running.erase(TAsciiName::Upper(progId));
}

void TScriptedAutomationServer::SetStartable(const std::u16string& progId, TStarter starter)
{
    m_starters[TAsciiName::Upper(progId)] = std::move(starter);
}

int TScriptedAutomationServer::StartCount(const std::u16string& progId) const
{
    const auto found = m_starts.find(TAsciiName::Upper(progId));
    return found == m_starts.end() ? 0 : found->second;
}

TAutomationVariant TScriptedAutomationServer::GetActiveObject(std::u16string_view progId)
{
    if (const auto found = m_running.find(TAsciiName::Upper(progId)); found != m_running.end())
        return found->second;
    return TNoAutomationServer().GetActiveObject(progId);
}

TAutomationVariant TScriptedAutomationServer::CreateObject(std::u16string_view progId)
{
    const std::u16string key = TAsciiName::Upper(progId);
    const auto starter = m_starters.find(key);
    if (starter == m_starters.end())
        return TNoAutomationServer().CreateObject(progId);
    // The starter runs first, so one that throws leaves the count and the running object
    // unchanged.
    TAutomationVariant object = starter->second();
    ++m_starts[key];
    m_running[key] = object;
    return object;
}
