/*
 * Checks the reading of indexed records, the small field tables of a dbx file, and the names that
 * a message record gives to its fields. Records are built in memory with a writer, sometimes
 * damaged at a known byte, and then read through a stream. A record is checked while it is
 * constructed, so damage shows there, and the getters check the field number once more.
 */
#include "sources/dbx/Dbxindexedinfo.h"

#include "platform/stream/MemoryStream.h"
#include "sources/dbx/DbxTestSupport.h"
#include "sources/dbx/Dbxmessageinfo.h"
#include "support/DbxWriter.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>

using TOeDbx::DbxIndexedInfo;
using TOeDbx::DbxMessageInfo;

namespace {

using TField = TDbxWriter::TField;

// Builds the record only for its error and drops it at once. The result is "(none)" for a readable
// record.
std::string RecordError(const TDbxWriter& writer, std::uint32_t offset)
{
    TMemoryStream file(writer.Bytes());
    return DbxError([&] { DbxIndexedInfo(file, offset); });
}

TEST(DbxIndexedInfo, IndirectValuesRunToTheNextIndirectOneAndTheLastToTheEndOfTheBody)
{
    TDbxWriter writer;
    // Field 4 is direct: its three bytes sit in the index entry itself. Fields 2 and 18 hold a
    // position in the data after the index, so the length of field 2 comes from the start of field
    // 18 (8 - 0), passing over the direct entry in between.
    const std::uint32_t at = writer.AddRecord(
        {TDbxWriter::Indirect(2, "12345678"), TDbxWriter::Direct(4, 0xABCDEF), TDbxWriter::Indirect(18, "abcdefghij")});
    TMemoryStream file(writer.Bytes());
    const DbxIndexedInfo info(file, at);

    EXPECT_EQ(info.GetOffset(), at);
    EXPECT_EQ(info.GetEntryCount(), 3);
    // Three index entries of 4 bytes, then the two indirect values. The direct value adds nothing.
    EXPECT_EQ(info.GetBodyLength(), 12u + 8u + 10u);
    EXPECT_EQ(info.GetPresenceMask(), (1u << 2) | (1u << 4) | (1u << 18));
    EXPECT_EQ(info.GetValue(2), std::string_view("12345678"));
    EXPECT_EQ(info.GetValue(4)->size(), 3u);
    EXPECT_EQ(info.GetValueAsInteger(4), 0xABCDEFu);
    EXPECT_EQ(info.GetValue(18), std::string_view("abcdefghij"));
    EXPECT_EQ(info.GetValue(3), std::nullopt);
}

TEST(DbxIndexedInfo, IntegerValueTakesAtMostFourBytes)
{
    // Bytes are read with the lowest first, so 01 02 gives 0x0201, and of six bytes only the first
    // four count. Absent and empty fields both give 0; GetValue tells them apart.
    TDbxWriter writer;
    const std::uint32_t at = writer.AddRecord({TDbxWriter::Indirect(0, ""), TDbxWriter::Indirect(1, "\x01\x02"),
                                               TDbxWriter::Indirect(5, "\x01\x02\x03\x04\x05\x06")});
    TMemoryStream file(writer.Bytes());
    const DbxIndexedInfo info(file, at);
    EXPECT_EQ(info.GetValueAsInteger(0), 0u) << "an empty value";
    EXPECT_EQ(info.GetValueAsInteger(1), 0x0201u);
    EXPECT_EQ(info.GetValueAsInteger(5), 0x04030201u);
    EXPECT_EQ(info.GetValueAsInteger(6), 0u) << "an absent field";
}

TEST(DbxIndexedInfo, FieldNumbersBeyond31Fail)
{
    TDbxWriter writer;
    const std::uint32_t good = writer.AddRecord({TDbxWriter::Direct(31, 1)});
    // The first field is valid, so the error shows that later entries are checked as well. Field
    // 31 is the last that fits the 32-bit presence mask.
    const std::uint32_t bad = writer.AddRecord({TDbxWriter::Direct(1, 1), TDbxWriter::Direct(32, 1)});
    EXPECT_EQ(RecordError(writer, good), "(none)");
    EXPECT_EQ(RecordError(writer, bad), "Index to big !");

    TMemoryStream file(writer.Bytes());
    const DbxIndexedInfo info(file, good);
    EXPECT_EQ(DbxError([&] { info.GetValue(32); }), "Index to big !");
    EXPECT_EQ(DbxError([&] { info.GetValueAsInteger(-1); }), "Index to big !");
}

TEST(DbxIndexedInfo, DamagedRecordsFail)
{
    TDbxWriter writer;
    const std::uint32_t record = writer.AddRecord({TDbxWriter::Indirect(1, "abcd"), TDbxWriter::Indirect(2, "efgh")});
    // Starting one byte late no longer meets a valid marker.
    EXPECT_EQ(RecordError(writer, record + 1), "Wrong object marker !");
    EXPECT_EQ(RecordError(writer, writer.Size()), "Error reading from input stream !");
    // Adding the record size to this offset would wrap around in 32 bits. It must still count as
    // past the end.
    EXPECT_EQ(RecordError(writer, 0xFFFFFFFC), "Error reading from input stream !");

    struct TCase
    {
        const char* name;
        std::size_t at; // inside the record
        std::size_t size; // 1 or 4 bytes
        std::uint32_t value;
        const char* expected;
    };
    // In this record the body length is at 4, the entry count at 10, the two index entries at 12
    // and 16, and 8 bytes of values follow. An entry holds the field number in its low byte and
    // the position above it. Five entries would need 20 bytes of a 16-byte body. Position 8 leaves
    // the last value empty and is allowed, as is a shared position, which leaves the first one
    // empty. Position 5 before position 4 would give a negative length.
    const TCase cases[] = {
        {"body past the end of the file", 4, 4, 0x7FFFFFFF, "Error reading from input stream !"},
        {"more index entries than the body holds", 10, 1, 5, "Index to big !"},
        {"a value beyond the body", 12, 4, 1 | 9 << 8, "Index to big !"},
        {"a last value that starts at the end of the body", 16, 4, 2 | 8 << 8, "(none)"},
        {"two values at one place", 16, 4, 2 | 0 << 8, "(none)"},
        {"values in falling order", 12, 4, 1 | 5 << 8, "Index to big !"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Works on a copy, so the damage of one case does not carry over to the next.
        TDbxWriter damaged = writer;
        if (c.size == 1)
            damaged.Put8(record + c.at, static_cast<std::uint8_t>(c.value));
        else
            damaged.Put32(record + c.at, c.value);
        EXPECT_EQ(RecordError(damaged, record), c.expected);
    }
}

TEST(DbxIndexedInfo, RecordCutShortFails)
{
    TDbxWriter writer;
    const std::uint32_t record = writer.AddRecord({TDbxWriter::Indirect(1, "abcd")});
    std::string bytes = writer.Bytes();
    // Cuts into the value while the index stays whole, so the stated body length no longer fits
    // the file.
    bytes.resize(bytes.size() - 2);
    TMemoryStream file(bytes);
    EXPECT_EQ(DbxError([&] { DbxIndexedInfo(file, record); }), "Error reading from input stream !");
}

TEST(DbxMessageInfo, NamesTheFieldsOfAMessage)
{
    TDbxWriter writer;
    // An empty record is enough, because titles and kinds depend on the field number and not on
    // the content.
    const std::uint32_t at = writer.AddRecord({});
    TMemoryStream file(writer.Bytes());
    const DbxMessageInfo message(file, at);
    // Calls through the base type, which shows that the message type overrides these methods.
    const DbxIndexedInfo& plain = message;
    struct TCase
    {
        int field;
        const char* title;
        TOeDbx::DbxFieldKind kind;
    };
    // Fields without a known meaning get their number in hexadecimal as title, 15 as "id 0f", and
    // no kind.
    for (const TCase& c :
         {TCase{0, "message index", TOeDbx::dfkInteger}, TCase{2, "time message created/send", TOeDbx::dfkFileTime},
          TCase{4, "message address", TOeDbx::dfkInteger}, TCase{8, "subject", TOeDbx::dfkText},
          TCase{15, "id 0f", TOeDbx::dfkNone}, TCase{18, "time message created/received", TOeDbx::dfkFileTime},
          TCase{28, "message text structure", TOeDbx::dfkStructure}, TCase{31, "id 1f", TOeDbx::dfkNone}}) {
        SCOPED_TRACE(c.field);
        EXPECT_EQ(plain.GetFieldTitle(c.field), c.title);
        EXPECT_EQ(plain.GetFieldKind(c.field), c.kind);
    }
    // These lookups have their own error text, unlike GetValue with a bad field number.
    EXPECT_EQ(DbxError([&] { message.GetFieldTitle(32); }), "Wrong index !");
    EXPECT_EQ(DbxError([&] { message.GetFieldKind(-1); }), "Wrong index !");

    // The same bytes read as a plain record have no titles or kinds.
    const DbxIndexedInfo record(file, at);
    EXPECT_EQ(record.GetFieldTitle(8), "");
    EXPECT_EQ(record.GetFieldKind(8), TOeDbx::dfkNone);
}

} // namespace
