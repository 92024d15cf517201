/*
 * Checks the reading of the dbx tree, whose nodes hold values and links to child nodes, into one
 * flat list. The caller passes the root offset and the number of values it expects, and the tree
 * must yield exactly that many. Valid trees of several shapes are read back in order; damaged ones
 * must fail while the tree is being built. Nodes that refer to each other are written in two
 * steps: the space is reserved first to get the offset, and the content follows.
 */
#include "sources/dbx/Dbxtree.h"

#include "platform/stream/MemoryStream.h"
#include "sources/dbx/DbxTestSupport.h"
#include "support/DbxWriter.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <numeric>
#include <string>
#include <vector>

using TOeDbx::DbxTree;

namespace {

// Distinct rising numbers, so a lost, repeated or misplaced value changes the result.
std::vector<std::uint32_t> Values(std::size_t count)
{
    std::vector<std::uint32_t> values(count);
    std::iota(values.begin(), values.end(), 1000);
    return values;
}

std::vector<std::uint32_t> ReadAll(const TDbxWriter& writer, std::uint32_t root, std::int32_t count)
{
    TMemoryStream file(writer.Bytes());
    const DbxTree tree(file, root, count);
    std::vector<std::uint32_t> values;
    for (std::int32_t i = 0; i < tree.GetCount(); ++i)
        values.push_back(tree.GetValue(i));
    return values;
}

// Runs the whole reading, so an error from building the tree or from fetching a value is reported
// alike.
std::string TreeError(const TDbxWriter& writer, std::uint32_t root, std::int32_t count)
{
    return DbxError([&] { ReadAll(writer, root, count); });
}

struct TShapeCase
{
    const char* name;
    std::size_t values;
    std::size_t fanout;
};

// A node holds at most 51 values, so 51 still fit into the root and 52 need a second level. The
// small fanouts give deeper trees without many values.
const TShapeCase kShapes[] = {
    {"one_value", 1, 51},     {"full_root_of_51", 51, 51}, {"two_levels", 52, 51},
    {"three_levels", 200, 4}, {"deep_and_uneven", 97, 2},
};

class DbxTreeShape : public ::testing::TestWithParam<TShapeCase>
{
};

TEST_P(DbxTreeShape, GivesTheValuesInTreeOrder)
{
    TDbxWriter writer;
    const std::vector<std::uint32_t> values = Values(GetParam().values);
    const std::uint32_t root = writer.AddTree(values, GetParam().fanout);
    EXPECT_EQ(ReadAll(writer, root, static_cast<std::int32_t>(values.size())), values);
}

INSTANTIATE_TEST_SUITE_P(Sources, DbxTreeShape, ::testing::ValuesIn(kShapes),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(DbxTree, EntriesWithoutValueStillHaveTheirChildrenRead)
{
    TDbxWriter writer;
    const std::uint32_t root = writer.Reserve(TDbxWriter::kNodeSize);
    // The child names the root as its parent, so the root's offset must be known before the root
    // itself can be written.
    const std::uint32_t child = writer.AddNode({root, 0, 0, {{7}, {8}}});
    // The first entry has the value 0, which stands for no value, but it leads to a child with 2
    // values. Its 7 and 8 come before the 9 of the next entry, which makes 3 in all.
    writer.WriteNode(root, {0, 0, 0, {{0, child, 2}, {9}}});
    EXPECT_EQ(ReadAll(writer, root, 3), (std::vector<std::uint32_t>{7, 8, 9}));
}

TEST(DbxTree, AskingBeyondTheValuesFails)
{
    TDbxWriter writer;
    const std::uint32_t root = writer.AddTree(Values(3), 51);
    TMemoryStream file(writer.Bytes());
    const DbxTree tree(file, root, 3);
    EXPECT_EQ(DbxError([&] { tree.GetValue(3); }), "Wrong index !");
    EXPECT_EQ(DbxError([&] { tree.GetValue(-1); }), "Wrong index !");
}

TEST(DbxTree, DamagedNodesFailWithTheReadersMessage)
{
    {
        SCOPED_TRACE("52 entries");
        TDbxWriter writer;
        // The last number replaces the entry count in the node: it claims 52 although one entry is
        // given. That is one more than a node may hold.
        const std::uint32_t root = writer.AddNode({0, 0, 0, {{1}}, 52});
        EXPECT_EQ(TreeError(writer, root, 1), "Wrong value for entries !");
    }
    {
        SCOPED_TRACE("a child naming another node as its parent");
        TDbxWriter writer;
        // A real node, so the wrong parent below is a valid offset and only the comparison with
        // the actual parent can fail.
        const std::uint32_t other = writer.AddNode({0, 0, 0, {}});
        const std::uint32_t root = writer.Reserve(TDbxWriter::kNodeSize);
        const std::uint32_t child = writer.AddNode({other, 0, 0, {{5}}});
        writer.WriteNode(root, {0, child, 1, {{6}}});
        EXPECT_EQ(TreeError(writer, root, 2), "Wrong parent !");
    }
    {
        SCOPED_TRACE("a root with a parent");
        TDbxWriter writer;
        const std::uint32_t other = writer.AddNode({0, 0, 0, {}});
        // A root has to name 0 as its parent, even when the node it names exists.
        const std::uint32_t root = writer.AddNode({other, 0, 0, {{1}}});
        EXPECT_EQ(TreeError(writer, root, 1), "Wrong parent !");
    }
    {
        SCOPED_TRACE("an offset that is not the node's");
        TDbxWriter writer;
        const std::uint32_t root = writer.AddNode({0, 0, 0, {{1}}});
        // Gives the shifted read below enough bytes for a whole node. Without it that read would
        // run past the end and fail with another message.
        writer.AddNode({});
        EXPECT_EQ(TreeError(writer, root, 1), "(none)");
        EXPECT_EQ(TreeError(writer, root + 4, 1), "Wrong object marker !");
    }
    {
        SCOPED_TRACE("a node past the end of the file");
        TDbxWriter writer;
        EXPECT_EQ(TreeError(writer, writer.Size() + 100, 1), "Error reading node from input stream !");
        // Adding the node size would wrap around in 32 bits, which must not turn the offset into a
        // valid one.
        EXPECT_EQ(TreeError(writer, 0xFFFFFFF0, 1), "Error reading node from input stream !");
    }
    {
        SCOPED_TRACE("a node cut short");
        TDbxWriter writer;
        const std::uint32_t root = writer.AddNode({0, 0, 0, {{1}}});
        std::string bytes = writer.Bytes();
        // One missing byte is enough: a node is read whole or not at all, even where the lost byte
        // holds no entry in use.
        bytes.resize(bytes.size() - 1);
        TMemoryStream file(bytes);
        EXPECT_EQ(DbxError([&] { DbxTree(file, root, 1); }), "Error reading node from input stream !");
    }
}

TEST(DbxTree, CountsThatDisagreeWithTheValuesFail)
{
    TDbxWriter writer;
    const std::uint32_t root = writer.AddTree(Values(3), 51);
    // With 3 values in the tree, expecting 4 is noticed once the reading is done, while expecting
    // 2 fails at the value too many.
    EXPECT_EQ(TreeError(writer, root, 4), "Wrong number of values found!");
    EXPECT_EQ(TreeError(writer, root, 2), "To many values !");

    TDbxWriter withChild;
    const std::uint32_t parent = withChild.Reserve(TDbxWriter::kNodeSize);
    const std::uint32_t child = withChild.AddNode({parent, 0, 0, {{1}}});
    // The root says that 5 values lie below its child, more than the 2 expected in all. That claim
    // has its own error text, although the child really holds one.
    withChild.WriteNode(parent, {0, child, 5, {{2}}});
    EXPECT_EQ(TreeError(withChild, parent, 2), "To many values to read !");
}

TEST(DbxTree, CountsTheFileCannotHoldAreRefusedBeforeAnyAllocation)
{
    TDbxWriter writer;
    const std::uint32_t root = writer.AddTree(Values(3), 51);
    // Some two thousand million values of 4 bytes would take about 8 GB, so the count has to be
    // held against the file before memory is requested. A negative count is refused with the same
    // message.
    EXPECT_EQ(TreeError(writer, root, 0x7FFFFFFF), "Error allocating memory !");
    EXPECT_EQ(TreeError(writer, root, -1), "Error allocating memory !");
}

TEST(DbxTree, TreesThatReferBackToThemselvesEnd)
{
    {
        SCOPED_TRACE("a node that is its own child");
        TDbxWriter writer;
        const std::uint32_t root = writer.Reserve(TDbxWriter::kNodeSize);
        // Reached as its own child, the node would have to name itself as parent, but it names 0.
        writer.WriteNode(root, {0, 0, 0, {{1, root, 1}}});
        EXPECT_EQ(TreeError(writer, root, 2), "Wrong parent !");
    }
    {
        SCOPED_TRACE("two nodes each naming the other as child and parent");
        TDbxWriter writer;
        const std::uint32_t root = writer.Reserve(TDbxWriter::kNodeSize);
        const std::uint32_t a = writer.Reserve(TDbxWriter::kNodeSize);
        const std::uint32_t b = writer.Reserve(TDbxWriter::kNodeSize);
        writer.WriteNode(root, {0, a, 0, {}});
        writer.WriteNode(a, {root, b, 0, {}});
        // Following root, a, b leads back to a. There the parent should be b, but a names the
        // root, so the loop ends at the second visit.
        writer.WriteNode(b, {a, a, 0, {}});
        EXPECT_EQ(TreeError(writer, root, 1), "Wrong parent !");
    }
    {
        // every node names the next one 51 times: 51 to the power of the depth visits without a bound
        SCOPED_TRACE("one child named over and over");
        TDbxWriter writer;
        std::vector<std::uint32_t> nodes;
        for (int i = 0; i < 10; ++i)
            nodes.push_back(writer.Reserve(TDbxWriter::kNodeSize));
        for (std::size_t i = 0; i < nodes.size(); ++i) {
            // Names the previous node as parent, which is correct on every path. Comparing parents
            // therefore cannot stop this tree, and the error shows that the reader has a further
            // limit.
            TDbxWriter::TNode node{i == 0 ? 0 : nodes[i - 1]};
            if (i + 1 < nodes.size())
                node.entries.assign(51, {0, nodes[i + 1], 0});
            writer.WriteNode(nodes[i], node);
        }
        EXPECT_EQ(TreeError(writer, nodes[0], 1), "Wrong parent !");
    }
    {
        SCOPED_TRACE("a chain deeper than any tree");
        TDbxWriter writer;
        std::vector<std::uint32_t> nodes;
        for (int i = 0; i < 40; ++i)
            nodes.push_back(writer.Reserve(TDbxWriter::kNodeSize));
        // No node is visited twice and the parents are right, so it is the depth of 40 that is
        // refused. Otherwise the missing value would be reported as a wrong number of values.
        for (std::size_t i = 0; i < nodes.size(); ++i)
            writer.WriteNode(nodes[i], {i == 0 ? 0 : nodes[i - 1], i + 1 < nodes.size() ? nodes[i + 1] : 0, 0, {}});
        EXPECT_EQ(TreeError(writer, nodes[0], 1), "Wrong parent !");
    }
}

} // namespace
