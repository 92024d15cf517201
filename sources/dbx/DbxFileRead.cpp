/*
 * Gives the DBX readers checked block reads and little-endian number decoding.
 */
#include "sources/dbx/DbxFileRead.h"

#include "base/Exception.h"
#include "platform/stream/Tstream.h"
#include "sources/dbx/Dbxexception.h"

namespace TOeDbx {
std::string ReadAt(TStream& file, std::uint64_t offset, std::size_t count, std::string_view message)
{
    std::string bytes;
    try {
        const auto size = static_cast<std::uint64_t>(file.GetSize());
        // Subtracting avoids a sum that could wrap: with size 100, offset 90 and count 20, 20
        // exceeds 10 and raises. Testing before resize keeps a damaged length from claiming
        // memory.
        if (offset > size || count > size - offset)
            throw DbxException(message);
        bytes.resize(count);
        file.SetPosition(static_cast<std::int64_t>(offset));
        file.ReadBuffer(bytes.data(), count);
    } catch (const DbxException&) {
        throw;
    } catch (const Exception&) {
        throw DbxException(message);
    }
    return bytes;
}

std::uint32_t UInt32At(std::string_view bytes, std::size_t position)
{
    std::uint32_t value = 0;
    for (std::size_t i = 4; i-- > 0;)
        value = (value << 8) | static_cast<unsigned char>(bytes[position + i]);
    return value;
}
} // namespace TOeDbx
