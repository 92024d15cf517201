#pragma once
// The settings of the run benchmarks' conversions.
#include "app/Tcsvconverter.h"
#include "app/Tloadmailcondition.h"

namespace TRunSettings {
// a date condition on, two choice names, wrappings, cash-on-delivery costs and every delivery-date part
inline void Apply(TCSVConverter& converter)
{
    TLoadMailCondition condition = TLoadMailCondition::SingleDate(EncodeDateTime(2024, 1, 1), ldtAfter);
    condition.SetIsCheckDate(true);
    converter.SetLoadCondition(condition);
    converter.SetItemChoices({u"色", u"サイズ"});
    converter.SetFieldOptions(TFieldOptions({TFieldOptions::foWrapping, TFieldOptions::foDeliveryCost}),
                              {OrderItem::TTirovaOrderItem::ddtDay, OrderItem::TTirovaOrderItem::ddtTime,
                               OrderItem::TTirovaOrderItem::ddtNote});
}
} // namespace TRunSettings
