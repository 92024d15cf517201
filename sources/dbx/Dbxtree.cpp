/*
 * Flattens the tree into a vector with one depth-first walk: first the subtree in front of a
 * node's entries, then each entry's own value followed by the subtree behind it. The constructor
 * sizes the vector from the announced count, and ReadNode fills it at positions passed down the
 * recursion. Afterwards GetValue needs no file.
 */
#include "sources/dbx/Dbxtree.h"

#include "platform/stream/Tstream.h"
#include "sources/dbx/DbxFileRead.h"
#include "sources/dbx/Dbxexception.h"

#include <new>
#include <string>

namespace TOeDbx {
namespace {
constexpr std::size_t kFirstChildAt = 8;
constexpr std::size_t kParentAt = 12;
constexpr std::size_t kEntryCountAt = 17;
constexpr std::size_t kFirstChildCountAt = 20;
// A full node ends exactly with its last entry: 24 + 51 * 12 = 636 bytes, which is kNodeSize.
constexpr std::size_t kEntriesAt = 24;
constexpr std::size_t kEntrySize = 12;
// far deeper than a tree of 51 entries to a node gets for any message count a file can hold
constexpr int kMaxDepth = 32;
} // namespace

// Handed by reference through the whole recursion, so that the nodes of all branches count against
// one budget.
struct DbxTree::TWalk
{
    TStream& file;
    // a node takes its own bytes in a sound file, so no walk reads more nodes than fit into it
    std::uint64_t nodesLeft;
};

DbxTree::DbxTree(TStream& file, std::uint32_t rootOffset, std::int32_t valueCount)
    : m_rootOffset(rootOffset)
    , m_count(valueCount)
{
    const auto fileSize = static_cast<std::uint64_t>(file.GetSize());
    const std::uint64_t nodesInFile = fileSize / kNodeSize;
    if (!FitsInto(fileSize, valueCount))
        throw DbxException("Error allocating memory !");
    try {
        m_values.assign(static_cast<std::size_t>(valueCount), 0);
    } catch (const std::bad_alloc&) {
        throw DbxException("Error allocating memory !");
    }
    TWalk walk{file, nodesInFile};
    ReadNode(walk, rootOffset, 0, 0, valueCount, 0);
}

// A file of 6400 bytes has room for 10 whole nodes and so for up to 510 values.
bool DbxTree::FitsInto(std::uint64_t fileSize, std::int32_t valueCount)
{
    return valueCount >= 0 && static_cast<std::uint64_t>(valueCount) <= fileSize / kNodeSize * kMaxEntries;
}

std::uint32_t DbxTree::GetValue(std::int32_t index) const
{
    if (index < 0 || index >= m_count)
        throw DbxException("Wrong index !");
    return m_values[static_cast<std::size_t>(index)];
}

// The parameter index is the place in m_values of the subtree's first value, expected the number
// of values the parent announces for the whole subtree. Both are 64 bits wide, so adding an
// unsigned 32-bit count cannot overflow.
void DbxTree::ReadNode(TWalk& walk, std::uint32_t offset, std::uint32_t parent, std::int64_t index,
                       std::int64_t expected, int depth)
{
    if (index + expected > m_count)
        throw DbxException("To many values to read !");
    if (depth > kMaxDepth || walk.nodesLeft == 0)
        throw DbxException("Wrong parent !");
    --walk.nodesLeft;

    const std::string node = ReadAt(walk.file, offset, kNodeSize, "Error reading node from input stream !");
    if (UInt32At(node, 0) != offset)
        throw DbxException("Wrong object marker !");
    if (UInt32At(node, kParentAt) != parent)
        throw DbxException("Wrong parent !");
    // Without the cast a count above 127 could become negative and pass the check below.
    const int entries = static_cast<unsigned char>(node[kEntryCountAt]);
    if (entries > kMaxEntries)
        throw DbxException("Wrong value for entries !");

    std::int64_t found = 0;
    // With index 10, a first child that announces 3 values fills places 10 to 12, the first
    // entry's value goes to 13 and that entry's child starts at 14.
    if (const std::uint32_t firstChild = UInt32At(node, kFirstChildAt); firstChild != 0) {
        const std::uint32_t childCount = UInt32At(node, kFirstChildCountAt);
        ReadNode(walk, firstChild, offset, index, childCount, depth + 1);
        found = childCount;
    }
    for (int entry = 0; entry < entries; ++entry) {
        const std::size_t at = kEntriesAt + static_cast<std::size_t>(entry) * kEntrySize;
        // A zero value takes no place, but the child of its entry is still read.
        if (const std::uint32_t value = UInt32At(node, at); value != 0) {
            if (index + found >= m_count)
                throw DbxException("To many values !");
            m_values[static_cast<std::size_t>(index + found)] = value;
            ++found;
        }
        if (const std::uint32_t child = UInt32At(node, at + 4); child != 0) {
            const std::uint32_t childCount = UInt32At(node, at + 8);
            ReadNode(walk, child, offset, index + found, childCount, depth + 1);
            found += childCount;
        }
    }
    if (found != expected)
        throw DbxException("Wrong number of values found!");
}
} // namespace TOeDbx
