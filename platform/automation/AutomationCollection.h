#pragma once

#include "platform/automation/AutomationVariant.h"

#include <functional>

// Visits the items of an automation collection in order: "Count" is read once, then "Item"(i) for i
// from 1 to it. A failure passes on; what was visited before it stays visited.
void ForEachCollectionItem(const TAutomationVariant& collection,
                           const std::function<void(const TAutomationVariant& item)>& visit);
