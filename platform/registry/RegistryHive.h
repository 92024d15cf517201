#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The keys of one registry root, held in memory, with their text form for a store file.
class TRegistryHive
{
public:
    bool KeyExists(std::u16string_view key) const;
    std::optional<std::u16string> ReadString(std::u16string_view key, std::u16string_view name) const;
    // Raises ERegistryException for an empty key name or one with control characters.
    void WriteString(std::u16string_view key, std::u16string_view name, std::u16string_view value);
    bool DeleteKey(std::u16string_view key);
    std::vector<std::u16string> KeyNames() const;

    // UTF-8 text: a header line, then per key a line "[path]" and its values as "@="..."" (the default
    // value) or ""name"="..."", with \\, \", \n, \r, \t and \xHH escapes.
    std::string Save() const;
    // Raises ERegistryException naming the origin when the text is not such a text.
    static TRegistryHive Load(std::string_view text, std::u16string_view origin);

    // The key without leading, trailing or doubled separators.
    static std::u16string NormalizeKey(std::u16string_view key);

private:
    struct TValue
    {
        std::u16string name;
        std::u16string data;
    };
    struct TKey
    {
        std::u16string path;
        std::vector<TValue> values;
    };

    const TKey* FindKey(std::u16string_view normalizedKey) const;

    std::vector<TKey> m_keys;
};
