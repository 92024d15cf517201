#pragma once

#include "common/NameIndex.h"
#include "platform/codepage/CodePageNumber.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

// An INI file held in memory, read and written whole. A file that begins with a byte-order mark is
// read and rewritten in that encoding (65001, 1200 or 1201) with its mark. A file without one whose bytes
// are UTF-8 and not plain ASCII (what Linux editors write) is read and rewritten as UTF-8 without a mark.
// Any other file, and every new one, is written in the ANSI code page, unless a value cannot be held in
// it, or its bytes would read as UTF-8: then in UTF-8 with a mark, so that it reads back as it was.
// Section and key names match without regard to case; the first spelling is kept. Lines are trimmed;
// "[name]" starts a section, "key=value" is a key (name and value trimmed, the value everything after the
// first "="). Comments (";"), other lines, lines before the first section and a repeated key are passed
// over; a repeated section goes on with the first. Sections and keys are found through an index of their
// names, so that reading, writing and looking up take time in proportion to the file.
class TMemIniFile
{
public:
    // Reads the file when it exists; a missing file gives an empty INI. A file that cannot be read or
    // decoded raises EInOutError.
    explicit TMemIniFile(std::filesystem::path fileName);

    const std::filesystem::path& FileName() const noexcept { return m_fileName; }
    // cpAnsi, 65001, 1200 or 1201, as read; the mark counts for 65001 only (the UTF-16 forms always have one)
    TCodePageNumber Encoding() const noexcept { return m_encoding; }
    bool HasByteOrderMark() const noexcept { return m_byteOrderMark; }
    void SetEncoding(TCodePageNumber codePage, bool byteOrderMark = true) noexcept
    {
        m_encoding = codePage;
        m_byteOrderMark = byteOrderMark;
    }

    std::u16string ReadString(std::u16string_view section, std::u16string_view key, std::u16string_view def) const;
    // The value as it is held, for a long one that is only parsed (valid until the INI changes); nothing
    // for a missing key.
    std::optional<std::u16string_view> ReadValue(std::u16string_view section, std::u16string_view key) const;
    void WriteString(std::u16string_view section, std::u16string_view key, std::u16string_view value);
    // Decimal, or hexadecimal after "0x" or "$"; a value that does not parse gives the default.
    std::int32_t ReadInteger(std::u16string_view section, std::u16string_view key, std::int32_t def) const;
    void WriteInteger(std::u16string_view section, std::u16string_view key, std::int32_t value);
    // Read as an integer, any value other than 0 being true; written "1" or "0".
    bool ReadBool(std::u16string_view section, std::u16string_view key, bool def) const;
    void WriteBool(std::u16string_view section, std::u16string_view key, bool value);

    bool SectionExists(std::u16string_view section) const;
    bool ValueExists(std::u16string_view section, std::u16string_view key) const;
    std::vector<std::u16string> ReadSections() const;
    std::vector<std::u16string> ReadSection(std::u16string_view section) const; // the keys, in file order
    void EraseSection(std::u16string_view section);
    void DeleteKey(std::u16string_view section, std::u16string_view key);
    void Clear();

    // The whole INI as text, and back (lines of "[section]" and "key=value").
    std::u16string GetText() const;
    void SetText(std::u16string_view text);

    // Writes the whole file through a temporary file in the same folder and a rename, keeping the old
    // file's mode; a failure raises EInOutError and leaves the old file as it was.
    void UpdateFile() const;

private:
    struct TEntry
    {
        std::u16string key;
        std::u16string value;
    };
    struct TSection
    {
        std::u16string name;
        std::vector<TEntry> entries;
        TNameIndex keys;
    };

    const TSection* FindSection(std::u16string_view section) const;
    TSection* FindSection(std::u16string_view section);
    const TEntry* FindEntry(std::u16string_view section, std::u16string_view key) const;
    static TEntry* FindKey(TSection& section, std::u16string_view key);
    static const TEntry* FindKey(const TSection& section, std::u16string_view key);
    TSection& AddSection(std::u16string_view name);
    static void AddKey(TSection& section, std::u16string_view key, std::u16string_view value);

    std::filesystem::path m_fileName;
    TCodePageNumber m_encoding = cpAnsi;
    bool m_byteOrderMark = false;
    std::vector<TSection> m_sections;
    TNameIndex m_sectionIndex;
};
