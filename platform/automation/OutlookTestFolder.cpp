/*
 * Keeps a scripted folder object together with the lists its handlers read. Adding a folder or a
 * mail appends a reference to a shared list, so the next automation call sees it. "Folders"
 * answers with a new collection each time, while "Items" is one lasting object.
 */
#include "platform/automation/OutlookTestFolder.h"

#include <utility>

namespace {
using TArgs = std::vector<TAutomationVariant>;
} // namespace

TOutlookTestFolder::TOutlookTestFolder(std::u16string name, std::int32_t defaultItemType)
    : m_folder(std::make_shared<TScriptedAutomationObject>(kOutlookTestSource))
    , m_items(std::make_shared<TScriptedAutomationObject>(kOutlookTestSource))
    , m_folderRefs(std::make_shared<std::vector<TAutomationVariant>>())
    , m_itemRefs(std::make_shared<std::vector<TAutomationVariant>>())
{
    m_folder->SetValue(u"Name", TAutomationVariant::Text(std::move(name)));
    m_folder->SetValue(u"DefaultItemType", TAutomationVariant::Integer(defaultItemType));
    m_folder->SetHandler(u"Folders", [folders = m_folderRefs](const TArgs&) {
        return TAutomationVariant::Object(NewScriptedCollection(*folders, kOutlookTestSource));
    });
    m_folder->SetValue(u"Items", TAutomationVariant::Object(m_items));
    m_folder->SetValue(u"Display", TAutomationVariant());
    // The list is copied at each call, so "Count" goes from 0 to 1 after the first AddMail, even
    // for a caller that already holds the collection.
    AddCollectionMembers(*m_items, [items = m_itemRefs] { return *items; });
}

TOutlookTestFolder& TOutlookTestFolder::AddFolder(std::u16string name, std::int32_t defaultItemType)
{
    m_folders.push_back(std::make_unique<TOutlookTestFolder>(std::move(name), defaultItemType));
    m_folderRefs->push_back(m_folders.back()->Reference());
    return *m_folders.back();
}

TScriptedAutomationObject& TOutlookTestFolder::AddMail(const TOutlookTestMail& mail)
{
    // The item copies what it needs from the mail; later changes must go through the returned
    // object, which the shared list keeps alive.
    std::shared_ptr<TScriptedAutomationObject> item = NewOutlookTestMailItem(mail);
    m_itemRefs->push_back(TAutomationVariant::Object(item));
    return *item;
}
