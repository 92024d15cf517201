/*
 * Cuts a text into tokens once, in the constructor, and then hands out the stored copies by index.
 */
#include "common/Tstringseparator.h"

#include "base/Exception.h"
#include "base/Utf.h"

#include <string>

TStringSeparator::TStringSeparator(std::u16string_view text, std::u16string_view separators)
{
    std::size_t start = text.find_first_not_of(separators);
    // For ",a,,b" with the separator "," start runs 1, 4, npos, which gives "a" and "b".
    while (start != text.npos) {
        const std::size_t end = text.find_first_of(separators, start);
        m_items.emplace_back(text.substr(start, end == text.npos ? text.npos : end - start));
        start = end == text.npos ? end : text.find_first_not_of(separators, end);
    }
}

int TStringSeparator::GetCount() const
{
    return static_cast<int>(m_items.size());
}

const std::u16string& TStringSeparator::GetItem(int index) const
{
    if (index < 0 || index >= GetCount())
        throw EListError(u"リストのインデックスが範囲を超えています (" + Utf8ToUtf16(std::to_string(index)) + u")");
    return m_items[static_cast<std::size_t>(index)];
}
