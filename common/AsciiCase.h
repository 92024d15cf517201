#pragma once

#include <string>
#include <string_view>

// Case of ASCII letters only, as the run-time library's UpperCase and SameText treat it, and ASCII hex digits.
namespace TAsciiCase {
// 0 to 15 for 0-9, A-F and a-f; -1 for anything else.
constexpr int HexDigitValue(char32_t c)
{
    if (c >= U'0' && c <= U'9')
        return static_cast<int>(c - U'0');
    if (c >= U'A' && c <= U'F')
        return static_cast<int>(c - U'A') + 10;
    if (c >= U'a' && c <= U'f')
        return static_cast<int>(c - U'a') + 10;
    return -1;
}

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
