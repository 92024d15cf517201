#pragma once

#include <optional>
#include <string>
#include <string_view>

// Whole numbers written in decimal, as the tool's fields and registry values hold them.
namespace TDecimalText {
// An optional sign and digits, blanks around them allowed; nothing when the text is no such number
// or lies outside int.
std::optional<int> Parse(std::u16string_view text);
std::u16string Format(int value);
} // namespace TDecimalText
