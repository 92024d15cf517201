#pragma once

#include "platform/automation/AutomationVariant.h"
#include "platform/automation/ComInitialization.h"
#include "sources/outlook/Tfolder.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

// Outlook reached by automation: its application object and "MAPI" namespace, the top folders, and
// folders found by a backslash path of display names ("\個人用フォルダー\受信トレイ"). Used on the thread
// that made it, and deleted there; deleting it leaves Outlook running.
class TOutlook
{
public:
    TOutlook();
    explicit TOutlook(TAutomationVariant application);
    virtual ~TOutlook();
    TOutlook(const TOutlook&) = delete;
    TOutlook& operator=(const TOutlook&) = delete;

    // A new instance on the Outlook that runs already, not connected yet; null when none runs.
    static std::unique_ptr<TOutlook> GetActive();
    // Opens the namespace, starting Outlook when the instance holds none; raises
    // Outlook::TOutlookException. Connected already: nothing happens.
    void Connect();
    std::u16string GetVersion();
    // The number before the first "." of the version; 0 when that is no number.
    std::int32_t GetMajorVersion();
    const Outlook::TFolder::TFolderList& GetFolders();
    // Reads the top folders anew; every folder pointer handed out before becomes invalid.
    void LoadFolders();
    void ClearFolders();
    // Null when the path names no folder; names compare exactly, a folder name holding a backslash
    // cannot be found.
    Outlook::TFolder* FindFolder(std::u16string_view path);
    bool FolderExists(std::u16string_view path);
    // Outlook opens a window on one of its default folders.
    void DisplayDefaultFolder(std::int32_t number);

private:
    bool IsConnected() const noexcept { return !m_namespace.IsEmpty(); }
    void LogoffAndQuit() noexcept;

    // first, so that it is balanced only after every reference below is released
    TComInitialization m_comInitialization;
    TAutomationVariant m_application;
    TAutomationVariant m_namespace;
    Outlook::TFolder::TFolderList m_folders;
    std::int32_t m_majorVersion = 0;
    // whether Connect started this Outlook, rather than the user
    bool m_startedApplication = false;
};
