#pragma once

#include <string>
#include <string_view>

// Member names and ProgIDs compare as automation compares them: without regard to the case of ASCII
// letters.
namespace TAsciiName {
inline std::u16string Upper(std::u16string_view name)
{
    std::u16string upper(name);
    for (char16_t& c : upper) {
        if (c >= u'a' && c <= u'z')
            c = static_cast<char16_t>(c - (u'a' - u'A'));
    }
    return upper;
}

inline bool Same(std::u16string_view left, std::u16string_view right)
{
    return left.size() == right.size() && Upper(left) == Upper(right);
}
} // namespace TAsciiName
