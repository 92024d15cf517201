/*
 * Compares two projects and gathers the warnings to show after a load, working on members that the
 * project-file code fills.
 */
#include "app/Tproject.h"

TProject::TProject() = default;

TProject::~TProject() = default;

bool TProject::Equals(const TSettingFileBase& other) const
{
    // Another type gives a null pointer, so the null test must stay ahead of the member
    // comparisons.
    const auto* project = dynamic_cast<const TProject*>(&other);
    return project && TSettingFileBase::Equals(other) && ItemChoices == project->ItemChoices
        && CsvSaveType == project->CsvSaveType && CommandLinePrograms == project->CommandLinePrograms
        && DeliveryDateTypes == project->DeliveryDateTypes && FieldOptions == project->FieldOptions;
}

std::vector<std::u16string> TProject::GetLoadWarnings() const
{
    std::vector<std::u16string> warnings;
    if (ReceiveConfig.GetPop3Config().HasUnreadablePassword())
        warnings.emplace_back(TPop3Config::kUnreadablePasswordWarning);
    return warnings;
}
