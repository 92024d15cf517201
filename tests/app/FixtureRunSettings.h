#pragma once

#include "app/Tcsvconverter.h"
#include "app/Tloadmailcondition.h"
#include "common/DateTime.h"
#include "common/TfileutilsShell.h"
#include "orderdb/Tfieldoptions.h"

#include <filesystem>
#include <string>

// The settings under which the run fixtures (tests/fixtures/run) give the expected CSV files of
// tests/fixtures/run-expected: the mails of January 2024, two item choices, every optional column.
inline void ApplyFixtureRunSettings(TCSVConverter& converter)
{
    TLoadMailCondition condition
        = TLoadMailCondition::Period(EncodeDateTime(2024, 1, 1), EncodeDateTime(2024, 1, 31, 23, 59, 59));
    condition.SetIsCheckDate(true);
    converter.SetLoadCondition(condition);
    converter.SetItemChoices({u"色", u"サイズ"});
    converter.SetFieldOptions(TFieldOptions({TFieldOptions::foWrapping, TFieldOptions::foDeliveryCost}),
                              {OrderItem::TTirovaOrderItem::ddtDay, OrderItem::TTirovaOrderItem::ddtTime,
                               OrderItem::TTirovaOrderItem::ddtNote});
}

// The three CSV files of a finished run into the folder: order in ANSI, item and cancellation in UTF-8.
inline void SaveFixtureRunCsvFiles(TCSVConverter& converter, const std::filesystem::path& folder)
{
    converter.SaveOrderCsv(TFileUtils::FromPath(folder / "order.csv"), 0, true);
    converter.SaveItemCsv(TFileUtils::FromPath(folder / "item.csv"), 65001, true);
    converter.SaveCancelCsv(TFileUtils::FromPath(folder / "cancel.csv"), 65001, true);
}
