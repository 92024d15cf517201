#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

class TStream;

namespace TOeDbx {
// The tree of a DBX file that lists the offsets of its message-info records, read whole when it is
// built. A damaged tree raises DbxException: a node that is not where it is said to be, does not name
// its parent, or holds more or fewer values than announced. A node that names another node as its
// child must be named as that child's parent, so a loop fails as "Wrong parent !"; and the walk never
// reads more nodes than fit into the file nor goes deeper than any real tree (also "Wrong parent !"),
// so a damaged tree always ends.
class DbxTree
{
public:
    static constexpr std::size_t kNodeSize = 636;
    static constexpr int kMaxEntries = 51;

    // Raises "Error allocating memory !" for a count the file cannot hold.
    DbxTree(TStream& file, std::uint32_t rootOffset, std::int32_t valueCount);
    // Whether a tree of that many values fits into a file of that size.
    static bool FitsInto(std::uint64_t fileSize, std::int32_t valueCount);

    std::uint32_t GetRootOffset() const noexcept { return m_rootOffset; }
    std::int32_t GetCount() const noexcept { return m_count; }
    // Raises "Wrong index !" outside 0 to GetCount() - 1.
    std::uint32_t GetValue(std::int32_t index) const;

private:
    struct TWalk;
    void ReadNode(TWalk& walk, std::uint32_t offset, std::uint32_t parent, std::int64_t index, std::int64_t expected,
                  int depth);

    std::uint32_t m_rootOffset;
    std::int32_t m_count;
    std::vector<std::uint32_t> m_values;
};
} // namespace TOeDbx
