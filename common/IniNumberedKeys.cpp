/*
 * Finds numbered keys by parsing those the section holds instead of asking for each number.
 * KeyNumber gives a key's number or nothing, and a map sorts by it.
 */
#include "common/IniNumberedKeys.h"

#include "common/AsciiCase.h"
#include "common/Tmeminifile.h"

#include <map>
#include <optional>

namespace {
std::optional<std::int32_t> KeyNumber(std::u16string_view key, std::u16string_view prefix)
{
    if (key.size() <= prefix.size() || !TAsciiCase::SameText(key.substr(0, prefix.size()), prefix))
        return std::nullopt;
    const std::u16string_view digits = key.substr(prefix.size());
    // A lone "0" passes, "00" and "01" do not, so each number has one spelling.
    if (digits.size() > 1 && digits.front() == u'0')
        return std::nullopt;
    std::int64_t number = 0;
    for (const char16_t c : digits) {
        if (c < u'0' || c > u'9')
            return std::nullopt;
        number = number * 10 + (c - u'0');
        // Checked after each digit, so the 64-bit value cannot overflow; 2147483648 is refused.
        if (number > INT32_MAX)
            return std::nullopt;
    }
    return static_cast<std::int32_t>(number);
}
} // namespace

std::vector<std::u16string> ReadNumberedKeys(const TMemIniFile& ini, std::u16string_view section,
                                             std::u16string_view prefix, std::int32_t count)
{
    std::map<std::int32_t, std::u16string> keys;
    for (std::u16string& key : ini.ReadSection(section)) {
        // Of two keys with the same number, differing in case, emplace keeps the first.
        if (const auto number = KeyNumber(key, prefix); number && *number < count)
            keys.emplace(*number, std::move(key));
    }
    std::vector<std::u16string> ordered;
    ordered.reserve(keys.size());
    for (auto& [number, key] : keys)
        ordered.push_back(std::move(key));
    return ordered;
}
