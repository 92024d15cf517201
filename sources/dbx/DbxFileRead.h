#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

class TStream;

// Reading the objects of a DBX file, which is outside input: every object is read whole or not at all.
namespace TOeDbx {
// The count bytes at the offset; raises DbxException with the message when they are not all in the file.
std::string ReadAt(TStream& file, std::uint64_t offset, std::size_t count, std::string_view message);
// The little-endian 32-bit number at the position of the bytes, which must hold it.
std::uint32_t UInt32At(std::string_view bytes, std::size_t position);
} // namespace TOeDbx
