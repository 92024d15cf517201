#pragma once

#include <string>
#include <string_view>

// Case of ASCII letters only, as the run-time library's UpperCase and SameText treat it.
namespace TAsciiCase {
constexpr char16_t Upper(char16_t c)
{
    return (c >= u'a' && c <= u'z') ? static_cast<char16_t>(c - 32) : c;
}

inline std::u16string Upper(std::u16string_view s)
{
    std::u16string out(s);
    for (char16_t& c : out)
        c = Upper(c);
    return out;
}

inline bool SameText(std::u16string_view a, std::u16string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (Upper(a[i]) != Upper(b[i]))
            return false;
    return true;
}
} // namespace TAsciiCase
