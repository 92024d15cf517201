/*
 * Copies the header bytes once at construction and decodes numbers from that copy on request.
 */
#include "sources/dbx/Dbxfileheader.h"

#include "sources/dbx/DbxFileRead.h"

namespace TOeDbx {
namespace {
// Both four-byte numbers end well inside kSize, which the unchecked UInt32At relies on.
constexpr std::size_t kMessageCountAt = 196;
constexpr std::size_t kTreeRootAt = 228;
} // namespace

DbxFileHeader::DbxFileHeader(TStream& file)
    : m_bytes(ReadAt(file, 0, kSize, "Error reading object from input stream !"))
{
}

std::int32_t DbxFileHeader::GetMessageCount() const
{
    return static_cast<std::int32_t>(UInt32At(m_bytes, kMessageCountAt));
}

std::uint32_t DbxFileHeader::GetTreeRootOffset() const
{
    return UInt32At(m_bytes, kTreeRootAt);
}
} // namespace TOeDbx
