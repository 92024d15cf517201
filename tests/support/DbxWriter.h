#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// Writes DBX files for tests, byte by byte from the layout of the format: the 9404-byte header, tree
// nodes, indexed records and chains of message blocks, each object appended at the end of the file at an
// offset the caller gets back. Anything can be patched afterwards to make a damaged file.
class TDbxWriter
{
public:
    static constexpr std::size_t kHeaderSize = 9404;
    static constexpr std::size_t kNodeSize = 636;

    struct TEntry
    {
        std::uint32_t value = 0;
        std::uint32_t child = 0;
        std::uint32_t childCount = 0;
    };
    struct TNode
    {
        std::uint32_t parent = 0;
        std::uint32_t firstChild = 0;
        std::uint32_t firstChildCount = 0;
        std::vector<TEntry> entries{}; // at most 51 fit into a node
        std::optional<std::uint8_t> entryCount{}; // written in place of the number of entries
    };
    struct TField
    {
        int number = 0;
        bool direct = false;
        std::uint32_t directValue = 0; // the three bytes of a direct value
        std::string bytes; // an indirect value
    };

    TDbxWriter()
        : m_bytes(kHeaderSize, '\0')
    {
    }

    const std::string& Bytes() const { return m_bytes; }
    std::uint32_t Size() const { return static_cast<std::uint32_t>(m_bytes.size()); }

    void SetHeader(std::uint32_t messageCount, std::uint32_t treeRoot)
    {
        Put32(196, messageCount);
        Put32(228, treeRoot);
    }

    void Put32(std::size_t at, std::uint32_t value)
    {
        for (std::size_t i = 0; i < 4; ++i)
            m_bytes[at + i] = static_cast<char>(value >> (8 * i));
    }

    void Put8(std::size_t at, std::uint8_t value) { m_bytes[at] = static_cast<char>(value); }

    // Zeros at the end of the file, which begin with their own offset as every object does.
    std::uint32_t Reserve(std::size_t size)
    {
        const std::uint32_t at = Size();
        m_bytes.append(size, '\0');
        Put32(at, at);
        return at;
    }

    void WriteNode(std::uint32_t at, const TNode& node)
    {
        Put32(at + 8, node.firstChild);
        Put32(at + 12, node.parent);
        Put8(at + 17, node.entryCount.value_or(static_cast<std::uint8_t>(node.entries.size())));
        Put32(at + 20, node.firstChildCount);
        for (std::size_t i = 0; i < node.entries.size(); ++i) {
            const std::size_t entry = at + 24 + 12 * i;
            Put32(entry, node.entries[i].value);
            Put32(entry + 4, node.entries[i].child);
            Put32(entry + 8, node.entries[i].childCount);
        }
    }

    std::uint32_t AddNode(const TNode& node)
    {
        const std::uint32_t at = Reserve(kNodeSize);
        WriteNode(at, node);
        return at;
    }

    // A tree of the values with at most fanout entries to a node, deeper than one level when there are
    // more values than that; gives the root's offset.
    std::uint32_t AddTree(std::span<const std::uint32_t> values, std::size_t fanout, std::uint32_t parent = 0)
    {
        const std::uint32_t at = Reserve(kNodeSize);
        TNode node{parent};
        if (values.size() <= fanout) {
            for (std::uint32_t value : values)
                node.entries.push_back({value});
        } else {
            // fanout values in the node, the others spread evenly over its fanout + 1 children
            const std::size_t rest = values.size() - fanout;
            std::size_t position = 0;
            auto group = [&](std::size_t index) {
                const std::size_t size = rest / (fanout + 1) + (index < rest % (fanout + 1) ? 1 : 0);
                const auto part = values.subspan(position, size);
                position += size;
                return part;
            };
            if (const auto first = group(0); !first.empty()) {
                node.firstChild = AddTree(first, fanout, at);
                node.firstChildCount = static_cast<std::uint32_t>(first.size());
            }
            for (std::size_t index = 1; index <= fanout; ++index) {
                TEntry entry{values[position++]};
                if (const auto child = group(index); !child.empty()) {
                    entry.child = AddTree(child, fanout, at);
                    entry.childCount = static_cast<std::uint32_t>(child.size());
                }
                node.entries.push_back(entry);
            }
        }
        WriteNode(at, node);
        return at;
    }

    static TField Direct(int number, std::uint32_t value) { return {number, true, value, {}}; }
    static TField Indirect(int number, std::string bytes) { return {number, false, 0, std::move(bytes)}; }
    static std::string Int32(std::uint32_t value)
    {
        std::string bytes(4, '\0');
        for (std::size_t i = 0; i < 4; ++i)
            bytes[i] = static_cast<char>(value >> (8 * i));
        return bytes;
    }
    static std::string FileTime(std::uint64_t value)
    {
        return Int32(static_cast<std::uint32_t>(value)) + Int32(static_cast<std::uint32_t>(value >> 32));
    }

    // An indexed record with the fields in the order given.
    std::uint32_t AddRecord(const std::vector<TField>& fields)
    {
        std::string index;
        std::string data;
        for (const TField& field : fields) {
            if (field.direct) {
                index += Int32(static_cast<std::uint32_t>(field.number) | 0x80 | field.directValue << 8);
            } else {
                index += Int32(static_cast<std::uint32_t>(field.number) | static_cast<std::uint32_t>(data.size()) << 8);
                data += field.bytes;
            }
        }
        const std::uint32_t at = Reserve(12 + index.size() + data.size());
        Put32(at + 4, static_cast<std::uint32_t>(index.size() + data.size()));
        Put8(at + 10, static_cast<std::uint8_t>(fields.size()));
        m_bytes.replace(at + 12, index.size() + data.size(), index + data);
        return at;
    }

    // The text as a chain of blocks of at most blockSize data bytes each; gives the first block's offset.
    std::uint32_t AddText(std::string_view text, std::size_t blockSize = 512)
    {
        std::uint32_t first = 0;
        std::uint32_t previous = 0;
        for (std::size_t position = 0; position < text.size() || first == 0; position += blockSize) {
            const std::string_view data = text.substr(position, blockSize);
            const std::uint32_t at = Reserve(16 + data.size());
            Put32(at + 4, static_cast<std::uint32_t>(blockSize));
            Put32(at + 8, static_cast<std::uint32_t>(data.size()));
            m_bytes.replace(at + 16, data.size(), data);
            if (previous != 0)
                Put32(previous + 12, at);
            else
                first = at;
            previous = at;
        }
        return first;
    }

    // A message-info record for the text: field 4 names its first block, fields 2 and 18 hold the times.
    std::uint32_t AddMessage(std::string_view text, std::optional<std::uint64_t> sent = {},
                             std::optional<std::uint64_t> received = {}, std::size_t blockSize = 512)
    {
        std::vector<TField> fields{Direct(0, 1)};
        if (sent)
            fields.push_back(Indirect(2, FileTime(*sent)));
        fields.push_back(Indirect(4, Int32(AddText(text, blockSize))));
        if (received)
            fields.push_back(Indirect(18, FileTime(*received)));
        return AddRecord(fields);
    }

    // A whole file of the records, in tree order.
    void Finish(std::span<const std::uint32_t> records, std::size_t fanout = 51)
    {
        SetHeader(static_cast<std::uint32_t>(records.size()), records.empty() ? 0 : AddTree(records, fanout));
    }

private:
    std::string m_bytes;
};
