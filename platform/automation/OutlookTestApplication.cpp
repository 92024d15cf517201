/*
 * Builds a scripted application and its namespace, whose handlers look up folders in a list and a
 * map that are filled after construction. The handlers hold these containers by shared pointer
 * rather than through this object, so later additions show up on the next call and references
 * handed out still work once this object is gone. Registering gives a server a reference to the
 * same application object.
 */
#include "platform/automation/OutlookTestApplication.h"

#include "base/Utf.h"
#include "platform/automation/AsciiName.h"
#include "platform/automation/Eoleexception.h"
#include "platform/automation/ScriptedAutomationServer.h"

#include <utility>

namespace {
using TArgs = std::vector<TAutomationVariant>;
} // namespace

TOutlookTestApplication::TOutlookTestApplication(std::u16string version)
    : m_application(std::make_shared<TScriptedAutomationObject>(kOutlookTestSource))
    , m_namespace(std::make_shared<TScriptedAutomationObject>(kOutlookTestSource))
    , m_folderRefs(std::make_shared<std::vector<TAutomationVariant>>())
    , m_defaultFolders(std::make_shared<std::map<std::int32_t, TAutomationVariant>>())
{
    const TAutomationVariant space = TAutomationVariant::Object(m_namespace);
    m_application->SetValue(u"Version", TAutomationVariant::Text(std::move(version)));
    // The count is tested first because front() must not be called on an empty list. The object
    // returned is the one "Session" gives, so the two compare equal.
    m_application->SetHandler(u"GetNamespace", [space](const TArgs& args) {
        if (args.size() != 1 || !TAsciiName::Same(args.front().ToText(), u"MAPI"))
            throw EOleException(u"名前空間を開けません。", kOutlookTestSource);
        return space;
    });
    m_application->SetValue(u"Session", space);
    m_application->SetValue(u"Quit", TAutomationVariant());

    // Each call copies the list into a new collection; one handed out earlier does not grow when a
    // top folder is added.
    m_namespace->SetHandler(u"Folders", [folders = m_folderRefs](const TArgs&) {
        return TAutomationVariant::Object(NewScriptedCollection(*folders, kOutlookTestSource));
    });
    m_namespace->SetHandler(u"GetDefaultFolder", [defaults = m_defaultFolders](const TArgs& args) {
        const std::int32_t number = args.at(0).ToInt();
        const auto found = defaults->find(number);
        if (found == defaults->end())
            throw EOleException(u"既定のフォルダーがありません。(" + Utf8ToUtf16(std::to_string(number)) + u")",
                                kOutlookTestSource);
        return found->second;
    });
    m_namespace->SetValue(u"Logoff", TAutomationVariant());
}

TOutlookTestFolder& TOutlookTestApplication::AddTopFolder(std::u16string name, std::int32_t defaultItemType)
{
    // Held by pointer so that the returned reference stays valid when the vector grows.
    m_folders.push_back(std::make_unique<TOutlookTestFolder>(std::move(name), defaultItemType));
    m_folderRefs->push_back(m_folders.back()->Reference());
    return *m_folders.back();
}

// Setting a number again replaces its folder, which need not be one of the top folders.
void TOutlookTestApplication::SetDefaultFolder(std::int32_t number, const TOutlookTestFolder& folder)
{
    (*m_defaultFolders)[number] = folder.Reference();
}

void TOutlookTestApplication::RegisterRunning(TScriptedAutomationServer& server) const
{
    server.SetRunning(kOutlookTestProgId, Reference());
}

void TOutlookTestApplication::RegisterStartable(TScriptedAutomationServer& server) const
{
    // The lambda keeps the application alive and returns the same object however often it is
    // started.
    server.SetStartable(kOutlookTestProgId, [application = Reference()] { return application; });
}
