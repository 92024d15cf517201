#pragma once

#include <string>
#include <string_view>
#include <vector>

// The list format of the platform's string lists, in which settings keep their small lists.
namespace TCommaText {
// Items joined by ","; an item holding a double quote, a comma or a character U+0001 to U+0020 is put in
// double quotes with each inner double quote doubled. One empty item gives "\"\"", no item the empty text.
std::u16string ToText(const std::vector<std::u16string>& items);
// Leading blanks and control characters are passed over; an unquoted item ends at a comma or at a
// character U+0000 to U+0020; a quoted one at its closing quote (an unclosed quote takes the rest); a comma
// as the last character adds an empty item. The text ends at its first NUL, as the platform's lists read
// a NUL-terminated text.
std::vector<std::u16string> FromText(std::u16string_view text);
} // namespace TCommaText
