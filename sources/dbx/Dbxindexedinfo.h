#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

class TStream;

namespace TOeDbx {
// The kinds of value a field of an indexed record holds.
enum DbxFieldKind
{
    dfkNone = 0,
    dfkInteger = 1,
    dfkFileTime = 2,
    dfkText = 4,
    dfkStructure = 8
};

// One indexed record of a DBX file: a 12-byte header, then a body that starts with the index entries,
// one per present field, and holds the indirect values after them. A direct value is the three upper
// bytes of its entry; an indirect value runs to the start of the next indirect one, the last to the end
// of the body. Raises DbxException for a record that is not where it is said to be or whose index does
// not fit its body.
class DbxIndexedInfo
{
public:
    static constexpr int kFieldCount = 32;

    DbxIndexedInfo(TStream& file, std::uint32_t offset);
    virtual ~DbxIndexedInfo() = default;
    DbxIndexedInfo(const DbxIndexedInfo&) = delete;
    DbxIndexedInfo& operator=(const DbxIndexedInfo&) = delete;

    std::uint32_t GetOffset() const noexcept { return m_offset; }
    std::uint32_t GetBodyLength() const noexcept { return m_bodyLength; }
    std::uint16_t GetObjectWord() const noexcept { return m_objectWord; }
    std::uint8_t GetEntryCount() const noexcept { return m_entryCount; }
    std::uint8_t GetObjectByte() const noexcept { return m_objectByte; }
    const std::string& GetBody() const noexcept { return m_body; }
    // bit n set when field n is present
    std::uint32_t GetPresenceMask() const noexcept { return m_presenceMask; }

    // The bytes of a present field (three for a direct value) inside the body; nothing when it is absent.
    // A field number outside 0 to 31 raises "Index to big !".
    std::optional<std::string_view> GetValue(int field) const;
    // 0 when the field is absent; otherwise its first 4 bytes, or all of them when it has fewer.
    std::uint32_t GetValueAsInteger(int field) const;

    virtual std::string GetFieldTitle(int field) const;
    virtual DbxFieldKind GetFieldKind(int field) const;

private:
    struct TField
    {
        std::size_t start = 0;
        std::size_t length = 0;
    };
    void IndexBody();

    std::uint32_t m_offset;
    std::uint32_t m_bodyLength = 0;
    std::uint16_t m_objectWord = 0;
    std::uint8_t m_entryCount = 0;
    std::uint8_t m_objectByte = 0;
    std::string m_body;
    std::uint32_t m_presenceMask = 0;
    std::array<std::optional<TField>, kFieldCount> m_fields;
};
} // namespace TOeDbx
