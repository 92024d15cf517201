#pragma once

#include "order/Ttirovaorderitem.h"
#include "orderdb/Tfieldoptions.h"

#include <string>
#include <vector>

// What shapes the rows of the order and item CSV files: the item-choice columns, the sub-columns of the
// delivery date and the optional columns, as an order store is made with them.
struct TCsvLayout
{
    TCsvLayout() = default;
    TCsvLayout(std::vector<std::u16string> itemChoiceNames,
               OrderItem::TTirovaOrderItem::TDeliveryDateTypes deliveryDateTypes, TFieldOptions fieldOptions);

    std::vector<std::u16string> itemChoiceNames;
    // the names in full width, as the choices of the products are stored
    std::vector<std::u16string> choiceKeys;
    OrderItem::TTirovaOrderItem::TDeliveryDateTypes deliveryDateTypes;
    TFieldOptions fieldOptions;
};
