#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

class TStream;

namespace TOeDbx {
// The fixed header at the start of a DBX file. Only the message count and the offset of the tree's
// root are read from it; no signature is tested.
class DbxFileHeader
{
public:
    static constexpr std::size_t kSize = 9404;

    // Raises DbxException "Error reading object from input stream !" for a file shorter than the header.
    explicit DbxFileHeader(TStream& file);

    const std::string& GetBytes() const noexcept { return m_bytes; }
    // the number of values the message tree holds
    std::int32_t GetMessageCount() const;
    std::uint32_t GetTreeRootOffset() const;

private:
    std::string m_bytes;
};
} // namespace TOeDbx
