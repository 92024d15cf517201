/*
 * Drives Outlook through automation calls: Connect obtains the application object and then its
 * namespace, and the folder methods read the tree below that namespace. A filled m_namespace is
 * what counts as connected, so the folder methods can call Connect first at little cost. The top
 * folders are cached in m_folders, and FindFolder hands out raw pointers into that tree, which
 * stay owned by it.
 */
#include "sources/outlook/Toutlook.h"

#include "base/Exception.h"
#include "common/Tstringseparator.h"
#include "base/Utf.h"
#include "platform/automation/AutomationCollection.h"
#include "platform/automation/AutomationServer.h"
#include "platform/automation/Eolesyserror.h"
#include "sources/outlook/Toutlookexception.h"

#include <charconv>
#include <utility>

namespace {
constexpr char16_t kProgId[] = u"Outlook.Application";

// The first match wins when two folders share a name. The list keeps ownership of the result.
Outlook::TFolder* FindByName(const Outlook::TFolder::TFolderList& folders, const std::u16string& name)
{
    for (const auto& folder : folders) {
        if (folder->GetName() == name)
            return folder.get();
    }
    return nullptr;
}

// "16.0.1" is cut to "16" and gives 16; without a "." the whole text is taken. "16a" stops before
// its end and an overflowing number sets the error, so both give 0.
std::int32_t LeadingNumber(const std::u16string& version)
{
    const std::string text = Utf16ToUtf8(version.substr(0, version.find(u'.')));
    std::int32_t number = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    return error == std::errc() && end == text.data() + text.size() ? number : 0;
}
} // namespace

TOutlook::TOutlook() = default;

TOutlook::TOutlook(TAutomationVariant application)
    : m_application(std::move(application))
{
}

// The members go in reverse order: folders, namespace and application before the initialisation is
// balanced. Outlook is neither logged off nor quit.
TOutlook::~TOutlook() = default;

std::unique_ptr<TOutlook> TOutlook::GetActive()
{
    // the look-up itself needs automation on this thread too; the new instance keeps it initialised
    const TComInitialization lookUp;
    // An automation error is taken to mean that no Outlook runs; other exceptions go on to the
    // caller.
    try {
        return std::make_unique<TOutlook>(GetActiveOleObject(kProgId));
    } catch (const EOleSysError&) {
        return nullptr;
    }
}

void TOutlook::Connect()
{
    if (IsConnected())
        return;
    try {
        if (m_application.IsEmpty()) {
            m_application = CreateOleObject(kProgId);
            // Set before the next calls, so that a failure in them makes LogoffAndQuit end the
            // Outlook that was just started. An application given to the constructor leaves it
            // false.
            m_startedApplication = true;
        }
        m_namespace = m_application.GetProperty(u"GetNamespace", {TAutomationVariant::Text(u"MAPI")});
        // Read inside the try block, so an Outlook that cannot tell its version counts as a failed
        // connection.
        m_majorVersion = GetMajorVersion();
    } catch (const Exception& e) {
        LogoffAndQuit();
        throw Outlook::TOutlookException(u"Outlookの起動に失敗しました。\n" + e.Message());
    }
}

void TOutlook::LogoffAndQuit() noexcept
{
    // An Outlook the user had open is only let go: logging it off or quitting it would close the
    // user's own session.
    if (!m_startedApplication) {
        // Emptying the namespace makes IsConnected false again, so a later Connect does not stop
        // at its first check.
        m_namespace = {};
        m_application = {};
        return;
    }
    try {
        if (!m_namespace.IsEmpty()) {
            m_namespace.CallMethod(u"Logoff");
            m_namespace = {};
        }
        if (m_application.IsEmpty())
            return;
        TAutomationVariant session = m_application.GetProperty(u"Session");
        session.CallMethod(u"Logoff");
        // This extra reference is released before Quit is called.
        session = {};
        m_application.CallMethod(u"Quit");
        m_application = {};
        m_startedApplication = false;
    } catch (const std::exception&) {
        // the clean-up of a connection that failed anyway reports nothing of its own
    }
}

std::u16string TOutlook::GetVersion()
{
    return m_application.GetProperty(u"Version").ToText();
}

std::int32_t TOutlook::GetMajorVersion()
{
    const std::u16string version = GetVersion();
    return version.empty() ? 0 : LeadingNumber(version);
}

const Outlook::TFolder::TFolderList& TOutlook::GetFolders()
{
    Connect();
    // An empty list also means "not loaded yet", so an Outlook without top folders is asked again
    // on each call.
    if (m_folders.empty())
        LoadFolders();
    return m_folders;
}

void TOutlook::LoadFolders()
{
    Connect();
    ClearFolders();
    ForEachCollectionItem(m_namespace.GetProperty(u"Folders"), [this](const TAutomationVariant& folder) {
        m_folders.push_back(std::make_unique<Outlook::TFolder>(folder));
    });
}

void TOutlook::ClearFolders()
{
    Connect();
    m_folders.clear();
}

Outlook::TFolder* TOutlook::FindFolder(std::u16string_view path)
{
    Connect();
    const TStringSeparator pieces(path, u"\\");
    if (pieces.GetCount() == 0)
        return nullptr;
    // For the pieces A, B and C, A is sought among the top folders, B among the folders of A and C
    // among those of B. The first piece without a match ends the loop with null.
    Outlook::TFolder* folder = FindByName(GetFolders(), pieces.GetItem(0));
    for (int i = 1; folder != nullptr && i < pieces.GetCount(); ++i)
        folder = FindByName(folder->GetFolders(), pieces.GetItem(i));
    return folder;
}

bool TOutlook::FolderExists(std::u16string_view path)
{
    Connect();
    return FindFolder(path) != nullptr;
}

void TOutlook::DisplayDefaultFolder(std::int32_t number)
{
    // Needs a Connect beforehand: unlike the folder methods, this one does not connect by itself.
    m_namespace.CallMethod(u"GetDefaultFolder", {TAutomationVariant::Integer(number)}).CallMethod(u"Display");
}
