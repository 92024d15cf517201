/*
 * Turns integers and date-times into decimal text pieces. DateParts sends each part through
 * Number, so nothing is padded: March gives "3", not "03".
 */
#include "order/OrderCommaText.h"

#include "common/DateTime.h"
#include "base/Utf.h"

namespace OrderCommaText {

std::u16string Number(std::int64_t value)
{
    return Latin1ToUtf16(std::to_string(value));
}

std::vector<std::u16string> DateParts(double dateTime)
{
    const TDateTimeParts parts = DecodeDateTime(dateTime);
    return {Number(parts.Year), Number(parts.Month),  Number(parts.Day),
            Number(parts.Hour), Number(parts.Minute), Number(parts.Second)};
}

} // namespace OrderCommaText
