/*
 * Converts a set of options to comma text of their numbers and back, dropping on reading whatever
 * is no known option.
 */
#include "orderdb/Tfieldoptions.h"

#include "common/CommaText.h"
#include "common/TutilityText.h"
#include "base/Utf.h"

#include <charconv>
#include <string>
#include <vector>

namespace {
// a decimal integer, -1 for anything else
int ReadInteger(const std::u16string& item)
{
    const std::string text = Utf16ToUtf8(item);
    int value = -1;
    const char* end = text.data() + text.size();
    // std::from_chars accepts no plus sign, so one is stepped over: "+2" gives 2.
    const char* first = text.data() + (!text.empty() && text.front() == '+' ? 1 : 0);
    const auto [last, error] = std::from_chars(first, end, value);
    // The whole item must be used up: "1x" stops at the x and gives -1.
    return error == std::errc() && last == end && first != end ? value : -1;
}
} // namespace

TFieldOptions::TFieldOptions(const TFieldOptionSet& options)
    : m_options(options)
{
}

TFieldOptions& TFieldOptions::Add(TFieldOption option)
{
    m_options.insert(option);
    return *this;
}

std::u16string TFieldOptions::ToString() const
{
    std::vector<std::u16string> items;
    for (const TFieldOption option : m_options)
        items.push_back(Utf8ToUtf16(std::to_string(static_cast<int>(option))));
    return TUtility::Trim(TCommaText::ToText(items));
}

void TFieldOptions::FromString(const std::u16string& text)
{
    // Cleared first, so a text without a known value leaves the set empty.
    m_options.clear();
    for (const auto& item : TCommaText::FromText(text)) {
        // The -1 of an unreadable item matches no case, and a repeated value is kept once by the
        // set.
        switch (ReadInteger(item)) {
        case foWrapping:
            m_options.insert(foWrapping);
            break;
        case foDeliveryCost:
            m_options.insert(foDeliveryCost);
            break;
        default:
            break;
        }
    }
}
