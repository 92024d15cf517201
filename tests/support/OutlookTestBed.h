#pragma once

#include "platform/automation/AutomationServerScope.h"
#include "platform/automation/ComInitialization.h"
#include "platform/automation/OutlookTestApplication.h"
#include "platform/automation/ScriptedAutomationServer.h"
#include "sources/outlook/Toutlooksingleton.h"

#include <memory>

// An Outlook of the test back end as the process's automation server for one test, running already
// or started on the first connection. The shared connection is dropped before and after, so that no
// test sees another's.
class TOutlookTestBed
{
public:
    enum TStart
    {
        osRunning,
        osStartable
    };

    explicit TOutlookTestBed(TStart start = osRunning)
        : m_server(std::make_shared<TScriptedAutomationServer>())
        , m_scope(m_server)
    {
        ResetOutlook();
        if (start == osRunning)
            Outlook.RegisterRunning(*m_server);
        else
            Outlook.RegisterStartable(*m_server);
    }
    ~TOutlookTestBed() { ResetOutlook(); }
    TOutlookTestBed(const TOutlookTestBed&) = delete;
    TOutlookTestBed& operator=(const TOutlookTestBed&) = delete;

    TScriptedAutomationServer& Server() const noexcept { return *m_server; }

    TOutlookTestApplication Outlook;

private:
    std::shared_ptr<TScriptedAutomationServer> m_server;
    TAutomationServerScope m_scope;
};
