/*
 * Collects the text of one message in two passes: the first follows the block headers, checking
 * each and adding up the lengths, the second reads the data of the listed blocks into one string.
 * Nothing is reserved for the text until the whole chain has passed.
 */
#include "sources/dbx/Dbxmessage.h"

#include "platform/stream/Tstream.h"
#include "sources/dbx/DbxFileRead.h"
#include "sources/dbx/Dbxexception.h"

#include <unordered_set>
#include <vector>

namespace TOeDbx {
namespace {
constexpr std::size_t kBlockHeaderSize = 16;
constexpr const char* kReadError = "Error reading from input stream !";

struct TBlock
{
    std::uint32_t offset;
    std::uint32_t length;
};
} // namespace

DbxMessage::DbxMessage(TStream& file, std::uint32_t firstBlock)
    : m_offset(firstBlock)
{
    const auto fileSize = static_cast<std::uint64_t>(file.GetSize());
    std::vector<TBlock> chain;
    std::unordered_set<std::uint32_t> seen;
    // 64 bits wide, so that adding 32-bit lengths cannot wrap round below the file size.
    std::uint64_t total = 0;
    for (std::uint32_t offset = firstBlock; offset != 0;) {
        // blocks of a sound chain take bytes of their own, so they can neither come back nor be more nor
        // hold more
        if (!seen.insert(offset).second || chain.size() >= fileSize / kBlockHeaderSize)
            throw DbxException(kReadError);
        const std::string header = ReadAt(file, offset, kBlockHeaderSize, kReadError);
        if (UInt32At(header, 0) != offset)
            throw DbxException("Wrong object marker !");
        const std::uint32_t length = UInt32At(header, 8);
        total += length;
        if (total > fileSize)
            throw DbxException(kReadError);
        chain.push_back({offset, length});
        offset = UInt32At(header, 12);
    }
    if (total == 0)
        throw DbxException("No text found !");

    // The data of a block at offset 1000 starts at 1016; the offset is widened before the
    // addition, which therefore cannot overflow.
    m_text.reserve(static_cast<std::size_t>(total));
    for (const TBlock& block : chain)
        m_text += ReadAt(file, std::uint64_t{block.offset} + kBlockHeaderSize, block.length, kReadError);
}
} // namespace TOeDbx
