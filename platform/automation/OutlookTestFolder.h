#pragma once

#include "platform/automation/AutomationVariant.h"
#include "platform/automation/OutlookTestMail.h"
#include "platform/automation/ScriptedAutomationObject.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// One folder of a test Outlook: "Name", "DefaultItemType", "Folders", "Items" and "Display".
class TOutlookTestFolder
{
public:
    TOutlookTestFolder(std::u16string name, std::int32_t defaultItemType);
    TOutlookTestFolder(const TOutlookTestFolder&) = delete;
    TOutlookTestFolder& operator=(const TOutlookTestFolder&) = delete;

    TOutlookTestFolder& AddFolder(std::u16string name, std::int32_t defaultItemType = olMailItem);
    // The new item, so that a test can make one of its members fail.
    TScriptedAutomationObject& AddMail(const TOutlookTestMail& mail);

    TScriptedAutomationObject& Object() const noexcept { return *m_folder; }
    TAutomationVariant Reference() const { return TAutomationVariant::Object(m_folder); }
    TOutlookTestFolder& Folder(std::size_t index) const { return *m_folders.at(index); }
    // The item collection, the same object on every "Items".
    TScriptedAutomationObject& Items() const noexcept { return *m_items; }

private:
    std::shared_ptr<TScriptedAutomationObject> m_folder;
    std::shared_ptr<TScriptedAutomationObject> m_items;
    std::vector<std::unique_ptr<TOutlookTestFolder>> m_folders;
    // what the automation objects read, shared with them so that they outlive this tree safely
    std::shared_ptr<std::vector<TAutomationVariant>> m_folderRefs;
    std::shared_ptr<std::vector<TAutomationVariant>> m_itemRefs;
};
