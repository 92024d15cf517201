/*
 * Keeps an INI file in memory as a list of sections, each with a list of keys and values in file
 * order. The constructor reads the file, finds out its encoding and parses it with SetText;
 * reading and writing values then touches memory only, until UpdateFile writes everything back in
 * the remembered encoding. Name indexes beside the lists map a name to its position, so each
 * change of a list must be matched in its index. Comment lines and lines that cannot be read are
 * not kept, so a saved file lacks them.
 */
#include "common/Tmeminifile.h"

#include "common/AsciiCase.h"
#include "base/Exception.h"
#include "base/Utf.h"
#include "platform/codepage/CodePageConverter.h"
#include "system/FileDescriptor.h"
#include "system/FileIo.h"
#include "system/StagedFile.h"
#include "system/SystemError.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <utility>

namespace {
constexpr TCodePageNumber cpUtf16Le = 1200;
constexpr TCodePageNumber cpUtf16Be = 1201;
constexpr TCodePageNumber cpUtf8 = 65001;
constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";
constexpr std::string_view kUtf16LeBom = "\xFF\xFE";
constexpr std::string_view kUtf16BeBom = "\xFE\xFF";

// Drops blanks and control characters, but not the full-width blank U+3000. The result is a view
// into the given text.
std::u16string_view Trim(std::u16string_view text)
{
    while (!text.empty() && text.front() <= u' ')
        text.remove_prefix(1);
    while (!text.empty() && text.back() <= u' ')
        text.remove_suffix(1);
    return text;
}

std::u16string ReasonText(int error)
{
    switch (error) {
    case ENOSPC:
    case EDQUOT:
        return u"ディスクの空き容量が足りません";
    case EACCES:
    case EPERM:
        return u"アクセスが拒否されました";
    case EROFS:
        return u"読み取り専用の場所です";
    // When reading, a missing file does not get here, as ReadWholeFile returns nothing for it; so
    // ENOENT is reported as a missing folder.
    case ENOENT:
    case ENOTDIR:
        return u"フォルダが見つかりません";
    case EISDIR:
        return u"フォルダです";
    default:
        return Utf8ToUtf16(std::strerror(error));
    }
}

[[noreturn]] void RaiseReadError(const std::filesystem::path& fileName, int error)
{
    throw EInOutError(u"ファイル " + PathText(fileName) + u" を読み込めません (" + ReasonText(error) + u")");
}

[[noreturn]] void RaiseSaveError(const std::filesystem::path& fileName, int error)
{
    throw EInOutError(u"ファイル " + PathText(fileName) + u" を保存できません (" + ReasonText(error) + u")");
}

// The whole file, or nothing when there is no such file.
std::optional<std::string> ReadWholeFile(const std::filesystem::path& fileName)
{
    const TFileDescriptor fd = TFileDescriptor::Open(fileName, O_RDONLY);
    if (!fd.IsOpen()) {
        // Only a missing file counts as having no content. Any other failure raises, because an
        // unreadable file taken for an empty one would be overwritten by the next UpdateFile.
        if (errno == ENOENT)
            return std::nullopt;
        RaiseReadError(fileName, errno);
    }
    std::string bytes;
    if (const int error = TFileIo::ReadAll(fd.Get(), bytes); error != 0)
        RaiseReadError(fileName, error);
    return bytes;
}

// An odd last byte stands as U+FFFD, so that it is not lost without a trace.
std::u16string DecodeUtf16(std::string_view bytes, TCodePageNumber codePage)
{
    std::u16string text = TCodePageConverter::AnsiToUTF16(bytes, codePage);
    if (bytes.size() % 2 != 0)
        text += u'\uFFFD';
    return text;
}

// How a file is encoded: its code page and whether it begins with a byte-order mark.
struct TFileEncoding
{
    TCodePageNumber codePage = cpAnsi;
    bool byteOrderMark = false;
};

bool IsAscii(unsigned char c)
{
    return c < 0x80;
}

// A byte that Shift_JIS reads as one half-width katakana.
bool IsHalfWidthKatakana(unsigned char c)
{
    return c >= 0xA1 && c <= 0xDF;
}

// UTF-8 as Linux editors write it. Bytes that Shift_JIS reads as half-width katakana only can be UTF-8
// too ("ﾉｼ" is "ɼ"), but Japanese UTF-8 always holds longer forms: such a file is an older ANSI one.
bool IsUnmarkedUtf8(std::string_view bytes)
{
    const auto asAnsi = [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return IsAscii(byte) || IsHalfWidthKatakana(byte);
    };
    // "あ" is E3 81 82, and E3 lies outside A1 to DF, so the file can be UTF-8. "ﾉｼ" is C9 BC, both
    // inside, so it stays ANSI. Plain ASCII and empty files count as ANSI too.
    return !std::all_of(bytes.begin(), bytes.end(), asAnsi) && IsValidUtf8(bytes);
}

// The text of a file's bytes, and the encoding to write it back in.
std::pair<std::u16string, TFileEncoding> DecodeFile(std::string_view bytes, const std::filesystem::path& fileName)
{
    // The marks are looked for first: a marked UTF-8 file is valid UTF-8 as well and would
    // otherwise keep its mark as a character at the start of the text.
    if (bytes.starts_with(kUtf8Bom))
        return {Utf8ToUtf16(bytes.substr(kUtf8Bom.size())), {cpUtf8, true}};
    if (bytes.starts_with(kUtf16LeBom))
        return {DecodeUtf16(bytes.substr(kUtf16LeBom.size()), cpUtf16Le), {cpUtf16Le, true}};
    if (bytes.starts_with(kUtf16BeBom))
        return {DecodeUtf16(bytes.substr(kUtf16BeBom.size()), cpUtf16Be), {cpUtf16Be, true}};
    if (IsUnmarkedUtf8(bytes))
        return {Utf8ToUtf16(bytes), {cpUtf8, false}};
    std::u16string text = TCodePageConverter::AnsiToUTF16(bytes, cpAnsi);
    // an empty result of non-empty bytes means the conversion is not there: reading on would lose the file
    if (text.empty() && !bytes.empty())
        throw EInOutError(u"ファイル " + PathText(fileName) + u" の文字コードを変換できません");
    return {std::move(text), {cpAnsi, false}};
}

// The text in the ANSI code page, or nothing when a character of it does not survive the way there and back.
std::optional<std::string> EncodeAnsiWithoutLoss(std::u16string_view text)
{
    // Converted back and compared, since a character that the code page lacks shows itself only by
    // coming back different.
    std::string bytes = TCodePageConverter::UTF16ToAnsi(text, cpAnsi);
    if (TCodePageConverter::AnsiToUTF16(bytes, cpAnsi) != text)
        return std::nullopt;
    return bytes;
}

std::string EncodeFile(std::u16string_view text, TFileEncoding encoding, const std::filesystem::path& fileName)
{
    // The flag for the mark matters for UTF-8 only; both UTF-16 forms are always written with one,
    // as DecodeFile recognises them by nothing else.
    switch (encoding.codePage) {
    case cpUtf8:
        return (encoding.byteOrderMark ? std::string(kUtf8Bom) : std::string()) + Utf16ToUtf8(text);
    case cpUtf16Le:
        return std::string(kUtf16LeBom) + TCodePageConverter::UTF16ToAnsi(text, cpUtf16Le);
    case cpUtf16Be:
        return std::string(kUtf16BeBom) + TCodePageConverter::UTF16ToAnsi(text, cpUtf16Be);
    case 0:
    case cpAnsi:
        // ANSI bytes that would read back as UTF-8 go out as UTF-8 with a mark, which reads back the same
        if (std::optional<std::string> bytes = EncodeAnsiWithoutLoss(text); bytes && !IsUnmarkedUtf8(*bytes))
            return std::move(*bytes);
        // This call ends in the UTF-8 case above, so it goes no deeper than one level.
        return EncodeFile(text, {cpUtf8, true}, fileName);
    default:
        break;
    }
    std::string bytes = TCodePageConverter::UTF16ToAnsi(text, encoding.codePage);
    if (bytes.empty() && !text.empty())
        throw EInOutError(u"ファイル " + PathText(fileName) + u" の文字コードに変換できません");
    return bytes;
}

// Writes the file whole so that it is either the old file or the new one, never a part of either.
void ReplaceFile(const std::filesystem::path& fileName, std::string_view bytes)
{
    try {
        TStagedFile file(fileName);
        file.Write(bytes);
        file.Commit();
    } catch (const ESystemError& e) {
        // Carries the error number over, so that the message can name the reason, such as a full
        // disk.
        RaiseSaveError(fileName, e.Error());
    }
}

// The index made anew after items left the list.
template <typename TItem, typename TNameOf>
void Reindex(TNameIndex& index, const std::vector<TItem>& items, TNameOf nameOf)
{
    // Removing an item moves all later ones forward, so every position behind it is outdated; the
    // index is rebuilt rather than corrected.
    index.Clear();
    for (std::size_t i = 0; i < items.size(); ++i)
        index.Add(nameOf(items[i]), i);
}

// A decimal number, or a hexadecimal one after "0x" or "$" taken as a 32-bit pattern, with an optional sign.
std::optional<std::int32_t> ParseInteger(std::u16string_view text)
{
    while (!text.empty() && (text.front() == u' ' || text.front() == u'\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == u' ' || text.back() == u'\t'))
        text.remove_suffix(1);
    bool negative = false;
    // The sign stands before the base prefix: "-0x10" is -16, while "$-10" is no number.
    if (!text.empty() && (text.front() == u'-' || text.front() == u'+')) {
        negative = text.front() == u'-';
        text.remove_prefix(1);
    }
    int base = 10;
    if (text.starts_with(u"0x") || text.starts_with(u"0X")) {
        base = 16;
        text.remove_prefix(2);
    } else if (text.starts_with(u"$")) {
        base = 16;
        text.remove_prefix(1);
    }
    // Nothing is left of an empty text, a lone sign or a bare "0x"; none of them counts as 0.
    if (text.empty())
        return std::nullopt;

    std::uint64_t value = 0;
    for (const char16_t c : text) {
        const int digit = TAsciiCase::HexDigitValue(c);
        // The digit must fit the base, so "12a" is refused as a decimal number.
        if (digit < 0 || digit >= base)
            return std::nullopt;
        value = value * base + static_cast<std::uint64_t>(digit);
        // Checked after each digit, so that even a very long number cannot overflow the 64-bit
        // value.
        if (value > 0xFFFFFFFFu)
            return std::nullopt;
    }
    // Hexadecimal digits are a bit pattern: "0xFFFFFFFF" is -1. A decimal 4294967295 keeps its
    // size and fails the range check below.
    std::int64_t signedValue
        = base == 16 ? static_cast<std::int32_t>(static_cast<std::uint32_t>(value)) : static_cast<std::int64_t>(value);
    if (negative)
        signedValue = -signedValue;
    // Done after the sign, as only then is "-2147483648" allowed and "2147483648" refused.
    // "-0x80000000" is refused too, because negating the lowest number gives 2147483648.
    if (signedValue < INT32_MIN || signedValue > INT32_MAX)
        return std::nullopt;
    return static_cast<std::int32_t>(signedValue);
}
} // namespace

TMemIniFile::TMemIniFile(std::filesystem::path fileName)
    : m_fileName(std::move(fileName))
{
    std::optional<std::string> bytes = ReadWholeFile(m_fileName);
    // Without a file the object starts with no sections and keeps its default encoding; UpdateFile
    // can then create the file.
    if (!bytes)
        return;
    auto [text, encoding] = DecodeFile(*bytes, m_fileName);
    // The raw bytes are no longer needed once the text is decoded, so they are released before
    // parsing builds its own copies.
    bytes.reset();
    SetText(text);
    m_encoding = encoding.codePage;
    m_byteOrderMark = encoding.byteOrderMark;
}

std::u16string TMemIniFile::ReadString(std::u16string_view section, std::u16string_view key,
                                       std::u16string_view def) const
{
    const TEntry* entry = FindEntry(section, key);
    // The default stands in for a missing key only; a key with an empty value gives the empty
    // text.
    return std::u16string(entry ? std::u16string_view(entry->value) : def);
}

std::optional<std::u16string_view> TMemIniFile::ReadValue(std::u16string_view section, std::u16string_view key) const
{
    const TEntry* entry = FindEntry(section, key);
    // The view points into the stored entry. Changing the value, adding or removing keys or
    // sections, and Clear can all invalidate it, so copy it before any write.
    return entry ? std::optional<std::u16string_view>(entry->value) : std::nullopt;
}

void TMemIniFile::WriteString(std::u16string_view section, std::u16string_view key, std::u16string_view value)
{
    // A missing section is added at the end of the list, a missing key at the end of its section;
    // an existing key keeps its place. Nothing reaches the disk before UpdateFile.
    TSection* found = FindSection(section);
    if (!found)
        found = &AddSection(section);
    if (TEntry* entry = FindKey(*found, key))
        entry->value = value;
    else
        AddKey(*found, key, value);
}

std::int32_t TMemIniFile::ReadInteger(std::u16string_view section, std::u16string_view key, std::int32_t def) const
{
    const TEntry* entry = FindEntry(section, key);
    if (!entry)
        return def;
    // A value that is no number, or is out of range, gives the default just as a missing key does.
    return ParseInteger(entry->value).value_or(def);
}

void TMemIniFile::WriteInteger(std::u16string_view section, std::u16string_view key, std::int32_t value)
{
    const std::string digits = std::to_string(value);
    // The digits and the minus sign are ASCII, so each char widens directly to one UTF-16 unit.
    WriteString(section, key, std::u16string(digits.begin(), digits.end()));
}

bool TMemIniFile::ReadBool(std::u16string_view section, std::u16string_view key, bool def) const
{
    // Any number but 0 is true, so "2" is true; a word such as "yes" is no number and gives the
    // default.
    return ReadInteger(section, key, def ? 1 : 0) != 0;
}

void TMemIniFile::WriteBool(std::u16string_view section, std::u16string_view key, bool value)
{
    WriteString(section, key, value ? u"1" : u"0");
}

bool TMemIniFile::SectionExists(std::u16string_view section) const
{
    return FindSection(section) != nullptr;
}

bool TMemIniFile::ValueExists(std::u16string_view section, std::u16string_view key) const
{
    return FindEntry(section, key) != nullptr;
}

std::vector<std::u16string> TMemIniFile::ReadSections() const
{
    std::vector<std::u16string> names;
    names.reserve(m_sections.size());
    for (const TSection& section : m_sections)
        names.push_back(section.name);
    return names;
}

std::vector<std::u16string> TMemIniFile::ReadSection(std::u16string_view section) const
{
    std::vector<std::u16string> keys;
    // An unknown section gives an empty list, just like a section without keys; SectionExists
    // tells them apart.
    if (const TSection* found = FindSection(section)) {
        keys.reserve(found->entries.size());
        for (const TEntry& entry : found->entries)
            keys.push_back(entry.key);
    }
    return keys;
}

void TMemIniFile::EraseSection(std::u16string_view section)
{
    const std::size_t before = m_sections.size();
    std::erase_if(m_sections, [section](const TSection& s) { return TAsciiCase::SameText(s.name, section); });
    // Skipped when nothing was removed, as the positions are then still right.
    if (m_sections.size() != before)
        Reindex(m_sectionIndex, m_sections, [](const TSection& s) -> std::u16string_view { return s.name; });
}

void TMemIniFile::DeleteKey(std::u16string_view section, std::u16string_view key)
{
    TSection* found = FindSection(section);
    if (!found)
        return;
    const std::size_t before = found->entries.size();
    // The section stays in the list, even when its last key is gone.
    std::erase_if(found->entries, [key](const TEntry& e) { return TAsciiCase::SameText(e.key, key); });
    if (found->entries.size() != before)
        Reindex(found->keys, found->entries, [](const TEntry& e) -> std::u16string_view { return e.key; });
}

void TMemIniFile::Clear()
{
    m_sections.clear();
    m_sectionIndex.Clear();
}

std::u16string TMemIniFile::GetText() const
{
    // Each section ends with an empty line and all lines end with CR LF, whatever the file used
    // before: "[Main]", "Width=80", then an empty line.
    std::u16string text;
    for (const TSection& section : m_sections) {
        text += u"[" + section.name + u"]\r\n";
        for (const TEntry& entry : section.entries)
            text += entry.key + u"=" + entry.value + u"\r\n";
        text += u"\r\n";
    }
    return text;
}

void TMemIniFile::SetText(std::u16string_view text)
{
    Clear();
    TSection* current = nullptr;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find_first_of(u"\r\n", start);
        if (end == std::u16string_view::npos)
            end = text.size();
        const std::u16string_view line = Trim(text.substr(start, end - start));
        // CR LF counts as one line end, a lone CR or LF also as one. On a last line without a line
        // end, end is the text's size and start moves past it, which ends the loop.
        start = end + (text.substr(end, 2) == u"\r\n" ? 2 : 1);

        if (line.empty() || line.front() == u';')
            continue;
        if (line.front() == u'[' && line.back() == u']' && line.size() >= 2) {
            const std::u16string_view name = Trim(line.substr(1, line.size() - 2));
            // A section name that comes up again continues the earlier section. AddSection may
            // move the sections in memory, but current is replaced at the same moment and so never
            // points to an old place.
            current = FindSection(name);
            if (!current)
                current = &AddSection(name);
            continue;
        }
        const std::size_t equals = line.find(u'=');
        // Lines before the first section header and lines without "=" are dropped.
        if (!current || equals == std::u16string_view::npos)
            continue;
        // The first "=" divides the line, so a value may hold more of them: "Path = a=b" gives the
        // key "Path" and the value "a=b".
        const std::u16string_view key = Trim(line.substr(0, equals));
        // the first value of a key is the one that is read
        if (!FindKey(*current, key))
            AddKey(*current, key, Trim(line.substr(equals + 1)));
    }
}

void TMemIniFile::UpdateFile() const
{
    // The text is encoded completely before ReplaceFile starts, so a failed conversion leaves the
    // file on disk as it was. The remembered encoding does not change when an ANSI text has to go
    // out as UTF-8; the next save tries ANSI again.
    ReplaceFile(m_fileName, EncodeFile(GetText(), {m_encoding, m_byteOrderMark}, m_fileName));
}

const TMemIniFile::TSection* TMemIniFile::FindSection(std::u16string_view section) const
{
    // The index stores positions, not names, and gets the name at a position through the callback;
    // it must therefore match m_sections whenever it is searched. The pointer returned holds only
    // until sections are added or removed.
    const std::optional<std::size_t> at
        = m_sectionIndex.Find(section, [this](std::size_t i) -> std::u16string_view { return m_sections[i].name; });
    return at ? &m_sections[*at] : nullptr;
}

TMemIniFile::TSection* TMemIniFile::FindSection(std::u16string_view section)
{
    // The search is written once, for const objects. Taking the const away is allowed here because
    // this object is not const itself.
    return const_cast<TSection*>(std::as_const(*this).FindSection(section));
}

const TMemIniFile::TEntry* TMemIniFile::FindEntry(std::u16string_view section, std::u16string_view key) const
{
    const TSection* found = FindSection(section);
    return found ? FindKey(*found, key) : nullptr;
}

const TMemIniFile::TEntry* TMemIniFile::FindKey(const TSection& section, std::u16string_view key)
{
    const std::optional<std::size_t> at
        = section.keys.Find(key, [&section](std::size_t i) -> std::u16string_view { return section.entries[i].key; });
    return at ? &section.entries[*at] : nullptr;
}

TMemIniFile::TEntry* TMemIniFile::FindKey(TSection& section, std::u16string_view key)
{
    return const_cast<TEntry*>(FindKey(std::as_const(section), key));
}

TMemIniFile::TSection& TMemIniFile::AddSection(std::u16string_view name)
{
    // The size before the append is the position the new section will get, so this line must come
    // first. Callers look the name up beforehand, which keeps each name in the list once.
    m_sectionIndex.Add(name, m_sections.size());
    return m_sections.emplace_back(TSection{std::u16string(name), {}, {}});
}

void TMemIniFile::AddKey(TSection& section, std::u16string_view key, std::u16string_view value)
{
    // Same order as in AddSection: the position is taken before the entry is appended. Callers
    // have checked with FindKey that the key is new.
    section.keys.Add(key, section.entries.size());
    section.entries.push_back(TEntry{std::u16string(key), std::u16string(value)});
}
