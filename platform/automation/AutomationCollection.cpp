/*
 * Walks a collection through its properties by name, with indexes that start at 1.
 */
#include "platform/automation/AutomationCollection.h"

#include <cstdint>

void ForEachCollectionItem(const TAutomationVariant& collection,
                           const std::function<void(const TAutomationVariant& item)>& visit)
{
    const std::int32_t count = collection.GetProperty(u"Count").ToInt();
    // A count of 3 asks for items 1, 2 and 3; zero or less visits nothing.
    for (std::int32_t i = 1; i <= count; ++i)
        visit(collection.GetProperty(u"Item", {TAutomationVariant::Integer(i)}));
}
