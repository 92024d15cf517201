#pragma once

#include "platform/automation/OutlookTestFolder.h"
#include "platform/automation/ScriptedAutomationObject.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

class TScriptedAutomationServer;

inline constexpr char16_t kOutlookTestProgId[] = u"Outlook.Application";
// Outlook's number of the inbox among its default folders
inline constexpr std::int32_t olFolderInbox = 6;

// An Outlook application object with its "MAPI" namespace and top folders, for tests and the window
// renderer: "Version", "GetNamespace", "Session" and "Quit" on the application; "Folders",
// "GetDefaultFolder" and "Logoff" on the namespace.
class TOutlookTestApplication
{
public:
    explicit TOutlookTestApplication(std::u16string version = u"16.0.0.0");
    TOutlookTestApplication(const TOutlookTestApplication&) = delete;
    TOutlookTestApplication& operator=(const TOutlookTestApplication&) = delete;

    TOutlookTestFolder& AddTopFolder(std::u16string name, std::int32_t defaultItemType = olMailItem);
    TOutlookTestFolder& TopFolder(std::size_t index) const { return *m_folders.at(index); }
    // What "GetDefaultFolder"(number) gives; a number without a folder fails there.
    void SetDefaultFolder(std::int32_t number, const TOutlookTestFolder& folder);

    TScriptedAutomationObject& Application() const noexcept { return *m_application; }
    TScriptedAutomationObject& Namespace() const noexcept { return *m_namespace; }
    TAutomationVariant Reference() const { return TAutomationVariant::Object(m_application); }

    // The application as running already (the user opened it) or as started by the first CreateObject.
    void RegisterRunning(TScriptedAutomationServer& server) const;
    void RegisterStartable(TScriptedAutomationServer& server) const;

private:
    std::shared_ptr<TScriptedAutomationObject> m_application;
    std::shared_ptr<TScriptedAutomationObject> m_namespace;
    std::vector<std::unique_ptr<TOutlookTestFolder>> m_folders;
    std::shared_ptr<std::vector<TAutomationVariant>> m_folderRefs;
    std::shared_ptr<std::map<std::int32_t, TAutomationVariant>> m_defaultFolders;
};
