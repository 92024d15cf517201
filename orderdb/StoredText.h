#pragma once

#include "common/DateTime.h"

#include <string>

// How the order store writes texts into its database and cells.
namespace StoredText {
// "YYYY-MM-DD HH:MM:SS"
std::u16string FormatDate(TDateTime value);
} // namespace StoredText
