/*
 * Stores the layout settings and derives choiceKeys, one full-width key for each item choice name
 * at the same index.
 */
#include "orderdb/CsvLayout.h"

#include "common/TutilityText.h"

#include <utility>

TCsvLayout::TCsvLayout(std::vector<std::u16string> names, OrderItem::TTirovaOrderItem::TDeliveryDateTypes types,
                       TFieldOptions options)
    : itemChoiceNames(std::move(names))
    , deliveryDateTypes(std::move(types))
    , fieldOptions(std::move(options))
{
    // Reads the member, since the parameter was moved from above.
    for (const std::u16string& name : itemChoiceNames)
        choiceKeys.push_back(TUtility::ToZenkaku(name));
}
