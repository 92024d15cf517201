#include "orderdb/StoredText.h"

namespace StoredText {

std::u16string PlainTrim(std::u16string_view text)
{
    std::size_t first = 0;
    std::size_t last = text.size();
    while (first < last && text[first] <= u' ')
        ++first;
    while (last > first && text[last - 1] <= u' ')
        --last;
    return std::u16string(text.substr(first, last - first));
}

std::u16string FormatDate(TDateTime value)
{
    return FormatDateTime(u"yyyy-mm-dd hh:nn:ss", value);
}

} // namespace StoredText
