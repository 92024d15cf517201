#pragma once

#include "platform/automation/AutomationVariant.h"
#include "sources/outlook/Tmessages.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Outlook {
// One Outlook folder with its sub-folders and its item collection, both read on first use. A folder
// owns its sub-tree: pointers into it are valid until the folder is cleared or deleted.
class TFolder
{
public:
    using TFolderList = std::vector<std::unique_ptr<TFolder>>;

    explicit TFolder(TAutomationVariant folder);
    virtual ~TFolder();
    TFolder(const TFolder&) = delete;
    TFolder& operator=(const TFolder&) = delete;

    virtual std::u16string GetName();
    // Loaded when empty, so a folder without sub-folders asks Outlook again on every call.
    virtual const TFolderList& GetFolders();
    virtual void LoadFolders();
    virtual void ClearFolders();
    TMessages* GetItems();
    // 0 marks a folder of mails.
    std::int32_t GetDefaultItemType();

private:
    TAutomationVariant m_folder;
    std::unique_ptr<TMessages> m_items;
    TFolderList m_folders;
};
} // namespace Outlook
