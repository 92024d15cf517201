#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Pieces of the one-line text forms of records, products and wrappings.
namespace OrderCommaText {

// decimal, without leading zeros or separators
std::u16string Number(std::int64_t value);

// The date-time's year, month, day, hour, minute and second, each in decimal; milliseconds dropped.
std::vector<std::u16string> DateParts(double dateTime);

} // namespace OrderCommaText
