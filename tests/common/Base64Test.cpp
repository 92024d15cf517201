/*
 * Checks three decoders of mail content, Base64, quoted-printable and uuencode, and the Base64
 * encoder. The decoders are lenient: damaged input gives the bytes that can still be read, so the
 * tables pin down exactly where reading stops or goes on. Base64 and uuencode can also write into
 * a stream at its current position, so that calls made line by line join up. The three codecs
 * share one case type and the same run of all byte values.
 */
#include "common/Base64.h"

#include "base/Exception.h"
#include "platform/stream/MemoryStream.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

namespace {
// Byte i has the value i, so a substring of this is also a known run of values.
std::string AllBytes()
{
    std::string bytes;
    for (int i = 0; i < 256; ++i)
        bytes += static_cast<char>(i);
    return bytes;
}

// A stream that hands out at most one byte per Read, as a pipe may.
class TTrickleStream : public TMemoryStream
{
public:
    using TMemoryStream::TMemoryStream;
    // A short read is not the end of the stream. An encoder that closed a group after each read
    // would pad every single byte, where it has to gather three first.
    std::size_t Read(void* buffer, std::size_t count) override
    {
        return TMemoryStream::Read(buffer, std::min<std::size_t>(count, 1));
    }
};

// The decoded bytes come before the encoded text, in the tables of all three codecs.
struct TCodecCase
{
    const char* name;
    std::string bytes;
    std::string text;
};

// The high_bytes case gives its length because the literal's last byte is zero and would otherwise
// be cut off. FB EF BE is four times the six bits 111110, value 62, which is "+".
const TCodecCase kBase64Cases[] = {
    {"empty", "", ""},
    {"one_byte", "f", "Zg=="},
    {"two_bytes", "fo", "Zm8="},
    {"three_bytes", "foo", "Zm9v"},
    {"four_bytes", "foob", "Zm9vYg=="},
    {"five_bytes", "fooba", "Zm9vYmE="},
    {"six_bytes", "foobar", "Zm9vYmFy"},
    {"abc", "abc", "YWJj"},
    {"high_bytes", std::string("\xFF\xFE\xFD\x00", 4), "//79AA=="},
    {"plus_and_slash", "\xFB\xEF\xBE", "++++"},
};
} // namespace

TEST(Base64, EncodesAndDecodesTable)
{
    for (const auto& c : kBase64Cases) {
        SCOPED_TRACE(c.name);
        // The second argument asks for line breaks; false gives one unbroken text.
        EXPECT_EQ(TBase64::Encode(c.bytes, false), c.text);
        EXPECT_EQ(TBase64::Decode(c.text), c.bytes);
    }
}

TEST(Base64, RoundTripsEveryByteValue)
{
    const std::string bytes = AllBytes();
    EXPECT_EQ(TBase64::Decode(TBase64::Encode(bytes, false)), bytes);
    EXPECT_EQ(TBase64::Decode(TBase64::Encode(bytes, true)), bytes);
}

TEST(Base64, LineBreaksAfterEvery76Letters)
{
    // 57 bytes are 19 groups of three and so 76 letters, one full line. 56 bytes fill the line
    // too, through padding, and a full line gets its break even when nothing follows. 54 bytes
    // give 72 letters and no break.
    const struct
    {
        const char* name;
        std::size_t length;
        std::vector<std::size_t> lineLengths; // the last without CR LF unless it is 76 long
        bool endsWithBreak;
    } cases[] = {
        {"empty", 0, {}, false},
        {"short_line", 54, {72}, false},
        {"padded_full_line", 56, {76}, true},
        {"exactly_one_line", 57, {76}, true},
        {"one_more_byte", 58, {76, 4}, false},
        {"exactly_two_lines", 114, {76, 76}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string bytes(c.length, 'x');
        const std::string encoded = TBase64::Encode(bytes, true);
        // With the breaks taken out the text must equal the unbroken one, so breaks are the only
        // difference.
        std::string flat = encoded;
        flat.erase(std::remove(flat.begin(), flat.end(), '\r'), flat.end());
        flat.erase(std::remove(flat.begin(), flat.end(), '\n'), flat.end());
        EXPECT_EQ(flat, TBase64::Encode(bytes, false));

        std::vector<std::size_t> lengths;
        std::size_t start = 0;
        while (start < encoded.size()) {
            // Measures the lines between breaks. For 57 bytes the break is found at 76 and start
            // moves to 78, the end of the text, so a closing break adds no empty line.
            const std::size_t end = encoded.find("\r\n", start);
            lengths.push_back((end == std::string::npos ? encoded.size() : end) - start);
            start = end == std::string::npos ? encoded.size() : end + 2;
        }
        EXPECT_EQ(lengths, c.lineLengths);
        EXPECT_EQ(encoded.ends_with("\r\n"), c.endsWithBreak);
    }
}

TEST(Base64, DecodingPassesOverForeignCharactersAndSplitsAtPadding)
{
    // Foreign characters do not end a group, so its four letters may lie on both sides of a break.
    // Padding does end it: "QQ==QUI=" is read as "QQ==" for A and "QUI=" for AB.
    const TCodecCase cases[] = {
        {"crlf_breaks", "foobar", "Zm9v\r\nYmFy\r\n"},         {"blanks_and_tabs", "foobar", " Zm 9v\tYm Fy "},
        {"foreign_bytes", "foobar", "Zm9v\xE3\x81\x82YmFy*!"}, {"padded_groups_in_a_row", "AAB", "QQ==QUI="},
        {"padding_at_third_place_ends_group", "f", "Zg=\r\n"}, {"concatenated_lines", "ff", "Zg==\r\nZg==\r\n"},
        {"group_split_by_a_break", "foobar", "Zm\r\n9vYmFy"},  {"break_after_a_letter", "foobar", "Zm9vY\r\nmFy"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(TBase64::Decode(c.text), c.bytes);
    }
}

TEST(Base64, DamagedInputGivesWhatIsThere)
{
    // A letter holds six bits, so two letters give one byte, three give two, and a lone one gives
    // none. In "Z=Zg==" the padding drops the lone Z, and the next group starts afresh with "Zg".
    const TCodecCase cases[] = {
        {"last_group_of_three_letters", "fo", "Zm8"},
        {"last_group_of_two_letters", "f", "Zg"},
        {"lone_letter", "", "Z"},
        {"lone_letter_then_padding", "", "Z==="},
        {"padding_only", "", "===="},
        {"padding_first", "f", "==Zg=="},
        {"nothing_of_the_alphabet", "", "@@@ \r\n"},
        {"lone_letter_in_the_middle", "f", "Z=Zg=="},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(TBase64::Decode(c.text), c.bytes);
    }
}

TEST(Base64, DecodeIntoStreamAppendsAtPosition)
{
    TMemoryStream output(std::string("head"));
    // Decode writes at the current position, so the stream is first moved to its end to keep
    // "head".
    output.Seek(0, TSeekOrigin::soEnd);
    TBase64::Decode(output, "Zm9v\r\n");
    TBase64::Decode(output, "YmFy\r\n");
    EXPECT_EQ(output.Memory(), "headfoobar");
    EXPECT_EQ(output.GetPosition(), 10);

    // Empty text writes nothing and leaves the stream as it was.
    TBase64::Decode(output, "");
    EXPECT_EQ(output.Memory(), "headfoobar");
}

TEST(Base64, DecodeOfUtf16PassesOverNonAsciiUnits)
{
    // in Shift_JIS "ア" is 0x83 0x41, whose trail byte is the letter "A"
    EXPECT_EQ(TBase64::Decode(std::u16string_view(u"アZm9v\r\nYmFy")), "foobar");
    // U+0141 cut to its low byte would be the letter "A" and shift the whole group. U+FF21 only
    // looks like an "A".
    EXPECT_EQ(TBase64::Decode(std::u16string_view(u"\uFF21\u0141Zg==")), "f");
    EXPECT_EQ(TBase64::Decode(std::u16string_view(u"")), "");
}

TEST(Base64, EncodeOfStreamReadsFromStartAndLeavesItAtEnd)
{
    TMemoryStream stream(std::string("foobar"));
    // Encoding starts at the beginning whatever the position, so "foobar" comes out whole and not
    // just its last two bytes.
    stream.SetPosition(4);
    EXPECT_EQ(TBase64::Encode(stream), "Zm9vYmFy");
    EXPECT_EQ(stream.GetPosition(), 6);

    TTrickleStream trickle(AllBytes());
    // 256 bytes make 344 letters, more than four lines' worth, so equality with the unbroken text
    // also shows that the stream form adds no breaks.
    EXPECT_EQ(TBase64::Encode(trickle), TBase64::Encode(AllBytes(), false));
    EXPECT_EQ(trickle.GetPosition(), 256);

    TMemoryStream empty;
    EXPECT_EQ(TBase64::Encode(empty), "");
}

TEST(QuotedPrintable, DecodesTable)
{
    // An "=" is decoded before two hex digits and dropped with the line end in a soft break,
    // blanks between them included. Otherwise it stays as text, as in "=G1", except at the very
    // end, where it is dropped. A carriage return is dropped only when escaped; a literal one
    // stays.
    const TCodecCase cases[] = {
        {"empty", "", ""},
        {"plain", "abc xyz", "abc xyz"},
        {"upper_hex", "A", "=41"},
        {"lower_hex", "J", "=4a"},
        {"mixed_hex", "J", "=4A"},
        {"equals_sign", "=", "=3D"},
        {"high_byte", "\xE3\x81\x82", "=E3=81=82"},
        {"escaped_cr_dropped", "ab", "a=0Db"},
        {"literal_cr_stays", "a\rb", "a\rb"},
        {"literal_crlf_stays", "a\r\nb", "a\r\nb"},
        {"soft_break_lf", "ab", "a=\nb"},
        {"soft_break_crlf", "ab", "a=\r\nb"},
        {"soft_break_after_blanks", "ab", "a= \t\r\nb"},
        {"not_hex_stays", "a=G1b", "a=G1b"},
        {"not_hex_second_stays", "a=4Gb", "a=4Gb"},
        {"attribute_quote_stays", "http-equiv=\"content\"", "http-equiv=\"content\""},
        {"hex_then_lf_stays", "a=4\nb", "a=4\nb"},
        {"equals_last", "a", "a="},
        {"equals_and_one_char_last_stays", "a=4", "a=4"},
        {"blank_after_equals_stays", "a= 4b", "a= 4b"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(TQuotedPrintable::Decode(c.text), c.bytes);
    }
}

TEST(QuotedPrintable, DecodesEveryEscapedByte)
{
    std::string text;
    std::string expected;
    for (int i = 0; i < 256; ++i) {
        static const char hex[] = "0123456789ABCDEF";
        text += '=';
        // The high digit comes first: 74 is 4 times 16 plus 10, so it is written "=4A".
        text += hex[i / 16];
        text += hex[i % 16];
        // An escaped carriage return is dropped by the decoder, so 255 of the 256 bytes are
        // expected.
        if (i != '\r')
            expected += static_cast<char>(i);
    }
    EXPECT_EQ(TQuotedPrintable::Decode(text), expected);
}

namespace {
// Decodes one line into a new stream, so the result holds that line's bytes and nothing else.
std::string UuDecode(std::string_view line)
{
    TMemoryStream output;
    TUUEncode::Decode(output, line);
    return output.Memory();
}

// The count is at most 256; a greater one gives no more than that.
std::string FirstBytes(std::size_t count)
{
    return AllBytes().substr(0, count);
}
} // namespace

TEST(UUEncode, DecodesWellFormedLines)
{
    // The first character is the byte count plus 0x20, the others six bits each plus 0x20. In
    // "#0V%T", "#" is 3 and the letters are 16, 54, 5 and 52, which make "Cat". Zero may be a
    // blank or a backtick, so the full line of 45 bytes, led by "M", appears both ways.
    const TCodecCase cases[] = {
        {"empty", "", ""},
        {"empty_line_blank", "", " "},
        {"empty_line_backtick", "", "`"},
        {"three_bytes", "Cat", "#0V%T"},
        {"one_byte_blank_padding", "a", "!80  "},
        {"one_byte_backtick_padding", "a", "!80``"},
        {"two_bytes", "ab", "\"86( "},
        {"zero_bytes_blank", std::string(3, '\0'), "#    "},
        {"zero_bytes_backtick", std::string(3, '\0'), "#````"},
        {"full_line", FirstBytes(45), "M``$\"`P0%!@<(\"0H+#`T.#Q`1$A,4%187&!D:&QP='A\\@(2(C)\"4F)R@I*BLL"},
        {"full_line_blanks", FirstBytes(45), "M  $\" P0%!@<(\"0H+# T.#Q 1$A,4%187&!D:&QP='A\\@(2(C)\"4F)R@I*BLL"},
        {"trailing_lf", "Cat", "#0V%T\n"},
        {"trailing_crlf", "Cat", "#0V%T\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(UuDecode(c.text), c.bytes);
    }
}

TEST(UUEncode, DamagedLinesGiveWhatTheyHold)
{
    // The count is an upper limit, and the letters present decide the rest: "M0V%T" claims 45
    // bytes and gives 3. Reading stops at a character outside the blank to backtick range, so
    // "#0Vx%T" has two letters left and gives one byte. "end" and "begin" start with lower case
    // letters, which are no valid count.
    const TCodecCase cases[] = {
        {"length_larger_than_content", "Cat", "M0V%T"},
        {"content_stripped_of_trailing_blanks", "a", "!80"},
        {"length_only", "", "#"},
        {"length_with_one_letter", "", "#0"},
        {"length_smaller_than_content", "Ca", "\"0V%T"},
        {"stops_at_foreign_character", "C", "#0Vx%T"},
        {"stops_at_lower_case", "C", "#0Va%T"},
        {"end_line", "", "end"},
        {"begin_line", "", "begin 644 a.txt"},
        {"control_character_first", "", "\t0V%T"},
        {"high_byte_first", "",
         "\xE3"
         "0V%T"},
        {"only_line_breaks", "", "\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(UuDecode(c.text), c.bytes);
    }
}

TEST(UUEncode, AppendsAtOutputPosition)
{
    TMemoryStream output(std::string("xx"));
    output.SetPosition(2);
    TUUEncode::Decode(output, "#0V%T");
    // An empty line between two others writes nothing and does not move the position.
    TUUEncode::Decode(output, "");
    TUUEncode::Decode(output, "!80  ");
    EXPECT_EQ(output.Memory(), "xxCata");
    EXPECT_EQ(output.GetPosition(), 6);
}

TEST(UUEncode, EveryLengthOfOneLineDecodes)
{
    // every line of a long content, each of 0 to 45 bytes, encoded by hand the classic way
    for (std::size_t length = 0; length <= 45; ++length) {
        SCOPED_TRACE(length);
        // The values run from 100 up to 144, so the longer lines also hold bytes with the top bit
        // set.
        const std::string bytes = AllBytes().substr(100, length);
        std::string line(1, static_cast<char>(0x20 + length));
        for (std::size_t i = 0; i < length; i += 3) {
            // Zeros fill the last group when fewer than three bytes remain; the count in front
            // tells the decoder not to give them out.
            unsigned char group[3] = {0, 0, 0};
            std::memcpy(group, bytes.data() + i, std::min<std::size_t>(3, length - i));
            const unsigned value = (group[0] << 16) | (group[1] << 8) | group[2];
            // Takes the 24 bits six at a time from the top, at shifts 18, 12, 6 and 0.
            for (int shift = 18; shift >= 0; shift -= 6) {
                const unsigned letter = (value >> shift) & 0x3F;
                line += static_cast<char>(letter == 0 ? '`' : 0x20 + letter);
            }
        }
        EXPECT_EQ(UuDecode(line), bytes);
    }
}
