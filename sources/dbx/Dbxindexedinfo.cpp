/*
 * Reads one indexed record of a DBX file: a 12-byte header, then a body that begins with an index
 * of four-byte entries. The constructor checks and loads the record, and IndexBody works out where
 * each field's bytes lie. The getters then serve fields from the loaded body without touching the
 * file again.
 */
#include "sources/dbx/Dbxindexedinfo.h"

#include "sources/dbx/DbxFileRead.h"
#include "sources/dbx/Dbxexception.h"

#include <algorithm>

namespace TOeDbx {
namespace {
constexpr std::size_t kHeaderSize = 12;
constexpr std::size_t kEntrySize = 4;
constexpr std::uint32_t kFieldMask = 0x7F;
constexpr std::uint32_t kDirectFlag = 0x80;
constexpr const char* kReadError = "Error reading from input stream !";
constexpr const char* kIndexError = "Index to big !";
} // namespace

DbxIndexedInfo::DbxIndexedInfo(TStream& file, std::uint32_t offset)
    : m_offset(offset)
{
    const std::string header = ReadAt(file, offset, kHeaderSize, kReadError);
    // A record repeats its own file offset in its first four bytes, so an offset that leads
    // elsewhere is noticed before the length is believed.
    if (UInt32At(header, 0) != offset)
        throw DbxException("Wrong object marker !");
    m_bodyLength = UInt32At(header, 4);
    m_objectWord = static_cast<std::uint16_t>(static_cast<unsigned char>(header[8])
                                              | static_cast<unsigned char>(header[9]) << 8);
    m_entryCount = static_cast<std::uint8_t>(header[10]);
    m_objectByte = static_cast<std::uint8_t>(header[11]);
    // The sum is made in 64 bits because an offset near 4 GiB would wrap in 32.
    m_body = ReadAt(file, std::uint64_t{offset} + kHeaderSize, m_bodyLength, kReadError);
    IndexBody();
}

void DbxIndexedInfo::IndexBody()
{
    const std::size_t dataStart = std::size_t{m_entryCount} * kEntrySize;
    // an index that does not fit the body, or points out of it, belongs to no record that can be read
    if (dataStart > m_body.size())
        throw DbxException(kIndexError);
    // Entries hold no lengths, so an indirect field ends where the next indirect one starts. With
    // two entries 0x00000001 and 0x00000502 and a body of 20 bytes, the data starts at 8, field 1
    // takes 5 bytes from 8, and field 2 the 7 bytes from 13.
    std::optional<int> lastIndirect;
    for (std::size_t i = 0; i < m_entryCount; ++i) {
        const std::uint32_t entry = UInt32At(m_body, i * kEntrySize);
        const auto field = static_cast<int>(entry & kFieldMask);
        if (field >= kFieldCount)
            throw DbxException(kIndexError);
        TField value;
        if (entry & kDirectFlag) {
            // A direct value is the entry's own upper three bytes, just after the byte with the
            // flag and field number.
            value = {i * kEntrySize + 1, 3};
        } else {
            value.start = dataStart + (entry >> 8);
            if (value.start > m_body.size())
                throw DbxException(kIndexError);
            if (lastIndirect) {
                TField& previous = *m_fields[static_cast<std::size_t>(*lastIndirect)];
                // Starts must not go backwards, or the unsigned subtraction below would wrap to a
                // huge length.
                if (value.start < previous.start)
                    throw DbxException(kIndexError);
                previous.length = value.start - previous.start;
            }
            lastIndirect = field;
        }
        m_fields[static_cast<std::size_t>(field)] = value;
        m_presenceMask |= std::uint32_t{1} << field;
    }
    if (lastIndirect) {
        TField& last = *m_fields[static_cast<std::size_t>(*lastIndirect)];
        last.length = m_body.size() - last.start;
    }
}

// An absent field gives nothing, while a number out of range raises. The view points into m_body
// and must not outlive this object.
std::optional<std::string_view> DbxIndexedInfo::GetValue(int field) const
{
    if (field < 0 || field >= kFieldCount)
        throw DbxException(kIndexError);
    const std::optional<TField>& value = m_fields[static_cast<std::size_t>(field)];
    if (!value)
        return std::nullopt;
    return std::string_view(m_body).substr(value->start, value->length);
}

// Absent and stored zero both give 0. At most four bytes count, lowest first: the direct bytes 10
// 27 00 (hexadecimal) give 10000.
std::uint32_t DbxIndexedInfo::GetValueAsInteger(int field) const
{
    const std::optional<std::string_view> value = GetValue(field);
    if (!value)
        return 0;
    std::uint32_t result = 0;
    for (std::size_t i = std::min<std::size_t>(value->size(), 4); i-- > 0;)
        result = (result << 8) | static_cast<unsigned char>((*value)[i]);
    return result;
}

std::string DbxIndexedInfo::GetFieldTitle(int) const
{
    return {};
}

DbxFieldKind DbxIndexedInfo::GetFieldKind(int) const
{
    return dfkNone;
}
} // namespace TOeDbx
