/*
 * Reads the integers of order mails and adds them without overflow. Both work in 64 bits and check
 * the range before narrowing. AmountToInt32 only strips commas and leaves syntax and range to
 * ToInt32Def, so an unreadable amount becomes 0.
 */
#include "order/OrderNumbers.h"

#include <limits>
#include <string>

namespace OrderNumbers {

std::int32_t ToInt32Def(std::u16string_view text, std::int32_t defaultValue)
{
    std::size_t pos = 0;
    bool negative = false;
    if (!text.empty() && (text[0] == u'-' || text[0] == u'+')) {
        negative = text[0] == u'-';
        pos = 1;
    }
    // Catches the empty text and a sign with no digits after it.
    if (pos >= text.size()) {
        return defaultValue;
    }
    std::int64_t value = 0;
    for (; pos < text.size(); ++pos) {
        const char16_t c = text[pos];
        if (c < u'0' || c > u'9') {
            return defaultValue;
        }
        value = value * 10 + (c - u'0');
        // Stops long digit runs before the 64-bit value can overflow. The limit is one above the
        // maximum so that the digits of -2147483648 get through; an unsigned 2147483648 also
        // passes here and is refused by the range check after the loop.
        if (value > std::int64_t(std::numeric_limits<std::int32_t>::max()) + 1) {
            return defaultValue;
        }
    }
    if (negative) {
        value = -value;
    }
    if (value > std::numeric_limits<std::int32_t>::max() || value < std::numeric_limits<std::int32_t>::min()) {
        return defaultValue;
    }
    return static_cast<std::int32_t>(value);
}

// Commas are dropped wherever they stand: "1,234" and "12,34" both give 1234.
std::int32_t AmountToInt32(std::u16string_view text)
{
    std::u16string digits;
    digits.reserve(text.size());
    for (const char16_t c : text) {
        if (c != u',') {
            digits += c;
        }
    }
    return ToInt32Def(digits);
}

// For example, 2147483647 + 1 stays 2147483647.
std::int32_t AddSaturated(std::int32_t a, std::int32_t b)
{
    const std::int64_t sum = std::int64_t(a) + b;
    if (sum > std::numeric_limits<std::int32_t>::max()) {
        return std::numeric_limits<std::int32_t>::max();
    }
    if (sum < std::numeric_limits<std::int32_t>::min()) {
        return std::numeric_limits<std::int32_t>::min();
    }
    return static_cast<std::int32_t>(sum);
}

} // namespace OrderNumbers
