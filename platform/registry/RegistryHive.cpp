/*
 * Keeps the keys as a flat list of normalized paths, each with its list of values, and finds both
 * by a linear search that ignores ASCII case. There is no tree: a parent key exists only because
 * some stored path starts with it. Save writes the list in order as escaped text, and Load parses
 * such text line by line and feeds the values through WriteString, so both ways into the hive obey
 * the same rules for names.
 */
#include "platform/registry/RegistryHive.h"

#include "base/Utf.h"
#include "platform/registry/ERegistryException.h"

#include <algorithm>

namespace {
constexpr std::string_view kHeader = "FILEVERB REGISTRY 1";

// Only a to z are folded, so names that differ in the case of other letters, such as "É" and "é",
// stay different.
char16_t FoldCase(char16_t c)
{
    return (c >= u'a' && c <= u'z') ? static_cast<char16_t>(c - u'a' + u'A') : c;
}

bool SameName(std::u16string_view a, std::u16string_view b)
{
    return a.size() == b.size()
        && std::equal(a.begin(), a.end(), b.begin(), [](char16_t x, char16_t y) { return FoldCase(x) == FoldCase(y); });
}

// true when key lies below parent
bool IsBelow(std::u16string_view key, std::u16string_view parent)
{
    // The separator test keeps mere name prefixes apart: "Classes\.txt" is below "Classes" because
    // character 7 is "\", while "ClassesX" is not.
    return key.size() > parent.size() && key[parent.size()] == u'\\' && SameName(key.substr(0, parent.size()), parent);
}

bool HasControl(std::u16string_view text)
{
    return std::any_of(text.begin(), text.end(), [](char16_t c) { return c < 0x20 || c == 0x7F; });
}

// Works on UTF-8 bytes. Bytes from 0x80 up pass unchanged, so only ASCII characters are ever
// escaped, and a line break in a value can't split its line in the file.
std::string Quote(std::u16string_view text)
{
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out = "\"";
    for (const char c : Utf16ToUtf8(text)) {
        const auto u = static_cast<unsigned char>(c);
        switch (c) {
        case '\\':
            out += "\\\\";
            break;
        case '"':
            out += "\\\"";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        default:
            if (u < 0x20 || u == 0x7F) {
                // Byte 0x1B becomes \x1B: the high half is 1, the low half 11, which is "B" in the
                // table.
                out += "\\x";
                out += kHex[u >> 4];
                out += kHex[u & 0x0F];
            } else {
                out += c;
            }
        }
    }
    return out + "\"";
}

int HexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

// Reads a quoted text that starts at pos; the position after its closing quote, or npos.
std::size_t Unquote(std::string_view line, std::size_t pos, std::string& out)
{
    if (pos >= line.size() || line[pos] != '"')
        return std::string_view::npos;
    // The loop ends normally only when the closing quote is missing, which is why the code after
    // it returns npos.
    for (++pos; pos < line.size(); ++pos) {
        const char c = line[pos];
        if (c == '"')
            return pos + 1;
        if (c != '\\') {
            out += c;
            continue;
        }
        if (++pos >= line.size())
            return std::string_view::npos;
        switch (line[pos]) {
        case '\\':
            out += '\\';
            break;
        case '"':
            out += '"';
            break;
        case 'n':
            out += '\n';
            break;
        case 'r':
            out += '\r';
            break;
        case 't':
            out += '\t';
            break;
        case 'x': {
            // pos stands on the "x", so both digits must lie inside the line. "1B" gives 1 * 16 +
            // 11 = 27; a missing or wrong digit leaves -1 and fails the whole text.
            const int high = pos + 2 < line.size() ? HexDigit(line[pos + 1]) : -1;
            const int low = pos + 2 < line.size() ? HexDigit(line[pos + 2]) : -1;
            if (high < 0 || low < 0)
                return std::string_view::npos;
            out += static_cast<char>(high * 16 + low);
            pos += 2;
            break;
        }
        default:
            return std::string_view::npos;
        }
    }
    return std::string_view::npos;
}

[[noreturn]] void ThrowMalformed(std::u16string_view origin)
{
    throw ERegistryException(u"レジストリファイルの形式が正しくありません。\n" + std::u16string(origin));
}
} // namespace

// Copies only the non-empty pieces between separators and joins them with single ones:
// "\Software\\Classes\" becomes "Software\Classes", and "\" becomes empty. The case is kept as
// given.
std::u16string TRegistryHive::NormalizeKey(std::u16string_view key)
{
    std::u16string out;
    std::size_t start = 0;
    while (start <= key.size()) {
        std::size_t end = key.find(u'\\', start);
        if (end == std::u16string_view::npos)
            end = key.size();
        if (end > start) {
            if (!out.empty())
                out += u'\\';
            out += key.substr(start, end - start);
        }
        // After the last piece, start becomes size + 1, which ends the loop.
        start = end + 1;
    }
    return out;
}

// Expects a path already normalized and finds exact keys only, not parents implied by keys below
// them. The pointer goes stale once m_keys grows or shrinks.
const TRegistryHive::TKey* TRegistryHive::FindKey(std::u16string_view normalizedKey) const
{
    const auto it
        = std::find_if(m_keys.begin(), m_keys.end(), [&](const TKey& k) { return SameName(k.path, normalizedKey); });
    return it == m_keys.end() ? nullptr : &*it;
}

bool TRegistryHive::KeyExists(std::u16string_view key) const
{
    const std::u16string path = NormalizeKey(key);
    // The empty path is the root itself, which exists even in an empty hive.
    if (path.empty())
        return true;
    return std::any_of(m_keys.begin(), m_keys.end(),
                       [&](const TKey& k) { return SameName(k.path, path) || IsBelow(k.path, path); });
}

std::optional<std::u16string> TRegistryHive::ReadString(std::u16string_view key, std::u16string_view name) const
{
    const TKey* found = FindKey(NormalizeKey(key));
    if (found == nullptr)
        return std::nullopt;
    for (const TValue& value : found->values) {
        if (SameName(value.name, name))
            return value.data;
    }
    return std::nullopt;
}

void TRegistryHive::WriteString(std::u16string_view key, std::u16string_view name, std::u16string_view value)
{
    const std::u16string path = NormalizeKey(key);
    // Paths are saved unescaped on a line of their own, so a line break in one would break the
    // file. Values need no such check because Quote escapes them.
    if (path.empty() || HasControl(path) || HasControl(name))
        throw ERegistryException(u"レジストリキーの名前が正しくありません。\n" + std::u16string(key));
    // Casting const away is allowed because this method is not const, so m_keys is a modifiable
    // object.
    auto* found = const_cast<TKey*>(FindKey(path));
    if (found == nullptr)
        found = &m_keys.emplace_back(TKey{path, {}});
    for (TValue& existing : found->values) {
        // A rewritten value keeps its place and the spelling its name was first written with.
        if (SameName(existing.name, name)) {
            existing.data = value;
            return;
        }
    }
    found->values.push_back(TValue{std::u16string(name), std::u16string(value)});
}

bool TRegistryHive::DeleteKey(std::u16string_view key)
{
    const std::u16string path = NormalizeKey(key);
    // The root can't be deleted as a whole through an empty key.
    if (path.empty())
        return false;
    const auto removed
        = std::erase_if(m_keys, [&](const TKey& k) { return SameName(k.path, path) || IsBelow(k.path, path); });
    return removed > 0;
}

std::vector<std::u16string> TRegistryHive::KeyNames() const
{
    std::vector<std::u16string> names;
    names.reserve(m_keys.size());
    for (const TKey& key : m_keys)
        names.push_back(key.path);
    return names;
}

std::string TRegistryHive::Save() const
{
    std::string text(kHeader);
    text += '\n';
    for (const TKey& key : m_keys) {
        text += "\n[" + Utf16ToUtf8(key.path) + "]\n";
        for (const TValue& value : key.values)
            text += (value.name.empty() ? std::string("@") : Quote(value.name)) + "=" + Quote(value.data) + "\n";
    }
    return text;
}

TRegistryHive TRegistryHive::Load(std::string_view text, std::u16string_view origin)
{
    // a text that is not UTF-8 would come back changed when the store is written again
    if (Utf16ToUtf8(Utf8ToUtf16(text)) != text)
        ThrowMalformed(origin);

    TRegistryHive hive;
    std::u16string current;
    bool headerSeen = false;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos)
            end = text.size();
        std::string_view line = text.substr(start, end - start);
        start = end + 1;
        // Accepts files whose lines end in CR LF.
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        // Skipped lines are not stored, so they are gone after the next save.
        if (line.empty() || line.front() == ';')
            continue;
        if (!headerSeen) {
            if (line != kHeader)
                ThrowMalformed(origin);
            headerSeen = true;
            continue;
        }
        if (line.front() == '[') {
            // The last "]" must end the line, so a path may contain one itself: "[a]b]" names
            // "a]b". With no "]" at all, rfind gives npos and the test below fails too.
            const std::size_t close = line.rfind(']');
            if (close != line.size() - 1)
                ThrowMalformed(origin);
            current = NormalizeKey(Utf8ToUtf16(line.substr(1, close - 1)));
            if (current.empty() || HasControl(current))
                ThrowMalformed(origin);
            // A section that appears again adds to the existing key, and one without values still
            // creates its key.
            if (hive.FindKey(current) == nullptr)
                hive.m_keys.push_back(TKey{current, {}});
            continue;
        }
        std::string name;
        std::size_t pos = 0;
        if (line.front() == '@') {
            pos = 1;
        } else {
            pos = Unquote(line, 0, name);
            if (pos == std::string_view::npos || name.empty())
                ThrowMalformed(origin);
        }
        std::string data;
        // Refuses a value before the first section and anything after the closing quote. A failed
        // Unquote returns npos, which never equals the line's size.
        if (current.empty() || pos >= line.size() || line[pos] != '=' || Unquote(line, pos + 1, data) != line.size())
            ThrowMalformed(origin);
        // For a name given twice in one key, the later line wins.
        hive.WriteString(current, Utf8ToUtf16(name), Utf8ToUtf16(data));
    }
    // An empty text is an empty hive, but a text of only blank or ";" lines lacks the header and
    // is refused.
    if (!headerSeen && !text.empty())
        ThrowMalformed(origin);
    return hive;
}
