#pragma once

#include "app/Tcsvconverter.h"
#include "app/Tcsvconvertermaker.h"
#include "app/Tloadmailcondition.h"
#include "common/DateTime.h"
#include "common/TfileutilsShell.h"
#include "orderdb/Tfieldoptions.h"

#include <filesystem>
#include <string>
#include <vector>

// The settings under which the run fixtures (tests/fixtures/run) give the expected CSV files of
// tests/fixtures/run-expected: the mails of January 2024, two item choices, every optional column.
inline TLoadMailCondition FixtureRunCondition()
{
    TLoadMailCondition condition
        = TLoadMailCondition::Period(EncodeDateTime(2024, 1, 1), EncodeDateTime(2024, 1, 31, 23, 59, 59));
    condition.SetIsCheckDate(true);
    return condition;
}

inline const std::vector<std::u16string> kFixtureRunItemChoices{u"色", u"サイズ"};
inline const TFieldOptions kFixtureRunFieldOptions({TFieldOptions::foWrapping, TFieldOptions::foDeliveryCost});
inline const TCSVConverter::TDeliveryDateTypes kFixtureRunDeliveryDates{
    OrderItem::TTirovaOrderItem::ddtDay, OrderItem::TTirovaOrderItem::ddtTime, OrderItem::TTirovaOrderItem::ddtNote};

// Works for a converter and for the maker that builds one.
template <typename TRun> void ApplyFixtureRunSettings(TRun& run)
{
    run.SetLoadCondition(FixtureRunCondition());
    run.SetItemChoices(kFixtureRunItemChoices);
    run.SetFieldOptions(kFixtureRunFieldOptions, kFixtureRunDeliveryDates);
}

// The three CSV files of a finished run into the folder: order in ANSI, item and cancellation in UTF-8.
inline void SaveFixtureRunCsvFiles(TCSVConverter& converter, const std::filesystem::path& folder)
{
    converter.SaveOrderCsv(TFileUtils::FromPath(folder / "order.csv"), 0, true);
    converter.SaveItemCsv(TFileUtils::FromPath(folder / "item.csv"), 65001, true);
    converter.SaveCancelCsv(TFileUtils::FromPath(folder / "cancel.csv"), 65001, true);
}
