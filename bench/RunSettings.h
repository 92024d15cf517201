#pragma once
// The settings of the run benchmarks' conversions.
#include "app/Tcsvconverter.h"
#include "app/Tloadmailcondition.h"

namespace TRunSettings {
// a date condition on
inline TLoadMailCondition Condition()
{
    TLoadMailCondition condition = TLoadMailCondition::SingleDate(EncodeDateTime(2024, 1, 1), ldtAfter);
    condition.SetIsCheckDate(true);
    return condition;
}

inline std::vector<std::u16string> ItemChoices()
{
    return {u"色", u"サイズ"};
}

// wrappings, cash-on-delivery costs and every delivery-date part
inline TFieldOptions FieldOptions()
{
    return TFieldOptions({TFieldOptions::foWrapping, TFieldOptions::foDeliveryCost});
}

inline OrderItem::TTirovaOrderItem::TDeliveryDateTypes DeliveryDateTypes()
{
    return {OrderItem::TTirovaOrderItem::ddtDay, OrderItem::TTirovaOrderItem::ddtTime,
            OrderItem::TTirovaOrderItem::ddtNote};
}

inline void Apply(TCSVConverter& converter)
{
    converter.SetLoadCondition(Condition());
    converter.SetItemChoices(ItemChoices());
    converter.SetFieldOptions(FieldOptions(), DeliveryDateTypes());
}
} // namespace TRunSettings
