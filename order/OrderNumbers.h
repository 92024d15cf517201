#pragma once

#include <cstdint>
#include <string_view>

// Numbers as the order mails write them.
namespace OrderNumbers {

// The text as a signed decimal integer ("-" or "+" then digits only); the default for any other text
// and for a number outside the 32-bit range.
std::int32_t ToInt32Def(std::u16string_view text, std::int32_t defaultValue = 0);
// The text without its thousands separators, as ToInt32Def reads it.
std::int32_t AmountToInt32(std::u16string_view text);
// a + b, held at the ends of the 32-bit range instead of wrapping round
std::int32_t AddSaturated(std::int32_t a, std::int32_t b);

} // namespace OrderNumbers
