#pragma once

#include "common/DateTime.h"

#include <string>
#include <string_view>

// How the order store writes texts into its database and cells.
namespace StoredText {
// Without the characters up to U+0020 at both ends; an ideographic space stays.
std::u16string PlainTrim(std::u16string_view text);
// "YYYY-MM-DD HH:MM:SS"
std::u16string FormatDate(TDateTime value);
} // namespace StoredText
