#pragma once

#include <cstdint>
#include <string>

class TStream;

namespace TOeDbx {
// The text of one message, stored as a chain of blocks: each a 16-byte header (its own offset, the
// number of data bytes, the offset of the next block or 0) and its data. Raises DbxException for a
// chain without text, a block that is not where it is said to be, and a chain that would hold more
// blocks or bytes than the file, which is how a chain that comes back on itself ends.
class DbxMessage
{
public:
    DbxMessage(TStream& file, std::uint32_t firstBlock);

    std::uint32_t GetOffset() const noexcept { return m_offset; }
    std::size_t GetLength() const noexcept { return m_text.size(); }
    // the data of all blocks in chain order; c_str() puts a zero byte after it
    const std::string& GetText() const noexcept { return m_text; }

private:
    std::uint32_t m_offset;
    std::string m_text;
};
} // namespace TOeDbx
