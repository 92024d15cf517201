/*
 * Presents an Outlook folder as a tree node whose sub-folders and items are fetched on demand and
 * then kept. ClearFolders drops the sub-folders but not the item collection.
 */
#include "sources/outlook/Tfolder.h"

#include "platform/automation/AutomationCollection.h"

#include <utility>

namespace Outlook {
TFolder::TFolder(TAutomationVariant folder)
    : m_folder(std::move(folder))
{
}

TFolder::~TFolder()
{
    ClearFolders();
}

std::u16string TFolder::GetName()
{
    return m_folder.GetProperty(u"Name").ToText();
}

const TFolder::TFolderList& TFolder::GetFolders()
{
    if (m_folders.empty())
        LoadFolders();
    return m_folders;
}

// Appends without clearing, so calling it on a filled list would add every sub-folder twice;
// GetFolders calls it only when the list is empty.
void TFolder::LoadFolders()
{
    ForEachCollectionItem(m_folder.GetProperty(u"Folders"), [this](const TAutomationVariant& folder) {
        m_folders.push_back(std::make_unique<TFolder>(folder));
    });
}

void TFolder::ClearFolders()
{
    m_folders.clear();
}

TMessages* TFolder::GetItems()
{
    if (!m_items)
        m_items = std::make_unique<TMessages>(m_folder.GetProperty(u"Items"));
    return m_items.get();
}

std::int32_t TFolder::GetDefaultItemType()
{
    return m_folder.GetProperty(u"DefaultItemType").ToInt();
}
} // namespace Outlook
