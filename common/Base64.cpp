/*
 * Converts between bytes and the mail transfer encodings: Base64 both ways, quoted-printable and
 * uuencode for decoding only. The Base64 and uuencode decoders turn letters into 6-bit values and
 * share one bit accumulator that hands out whole bytes; Base64 adds a faster path for unbroken
 * groups of four. The stream and UTF-16 overloads only gather or narrow their data and pass it to
 * the byte versions. Malformed input raises no error here: it is skipped, copied as it stands or
 * ends the line, depending on the encoding. Uuencode is decoded one line per call, with no state
 * kept between calls.
 */
#include "common/Base64.h"

#include "common/AsciiCase.h"
#include "platform/stream/Tstream.h"

#include <algorithm>
#include <array>
#include <cstdint>

namespace {
constexpr std::string_view kAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr std::size_t kLineLength = 76;

// Built at compile time and indexed by unsigned byte; -1 marks bytes outside the alphabet, "="
// among them, and the decoder's sign tests rely on it.
constexpr std::array<std::int8_t, 256> MakeBase64Values()
{
    std::array<std::int8_t, 256> values{};
    values.fill(-1);
    for (std::size_t i = 0; i < kAlphabet.size(); ++i)
        values[static_cast<unsigned char>(kAlphabet[i])] = static_cast<std::int8_t>(i);
    return values;
}
constexpr auto kBase64Values = MakeBase64Values();

std::string EncodeOneLine(std::string_view bytes)
{
    std::string result;
    result.reserve((bytes.size() + 2) / 3 * 4);
    std::uint32_t accumulator = 0;
    int bits = 0;
    for (const char c : bytes) {
        accumulator = (accumulator << 8) | static_cast<unsigned char>(c);
        bits += 8;
        // "M" (0x4D, 01001101) gives 010011, "T", and leaves the two bits 01 for the next round.
        while (bits >= 6) {
            bits -= 6;
            result += kAlphabet[(accumulator >> bits) & 0x3F];
            accumulator &= (1u << bits) - 1;
        }
    }
    // Left-over bits are padded with zeros on the right: the 01 left from "M" becomes 010000, "Q",
    // and the fill below makes it "TQ==".
    if (bits > 0)
        result += kAlphabet[(accumulator << (6 - bits)) & 0x3F];
    while (result.size() % 4 != 0)
        result += '=';
    return result;
}

// Gathers 6-bit letters into bytes.
class TSixBitBytes
{
public:
    // The bits held after successive letters run 6, 4, 2, 0, so a group of four yields three bytes
    // and Empty() is true again at its end.
    void Add(int value, std::string& out)
    {
        m_accumulator = (m_accumulator << 6) | static_cast<std::uint32_t>(value);
        m_bits += 6;
        if (m_bits >= 8) {
            m_bits -= 8;
            out += static_cast<char>((m_accumulator >> m_bits) & 0xFF);
            m_accumulator &= (1u << m_bits) - 1;
        }
    }
    void Reset() { m_accumulator = 0, m_bits = 0; }
    // no letter of a group read yet
    bool Empty() const { return m_bits == 0; }

private:
    std::uint32_t m_accumulator = 0;
    int m_bits = 0;
};

// The value of a uuencode letter (blank or "`" stand for 0), or -1.
int UuValue(char c)
{
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte > 0x60)
        return -1;
    // The mask folds "`" (0x60, difference 64) to 0, the same value as a blank.
    return (byte - 0x20) & 0x3F;
}
} // namespace

namespace TBase64 {
std::string Encode(std::string_view bytes, bool lineBreaks)
{
    std::string flat = EncodeOneLine(bytes);
    if (!lineBreaks)
        return flat;
    std::string result;
    result.reserve(flat.size() + flat.size() / kLineLength * 2);
    for (std::size_t start = 0; start < flat.size(); start += kLineLength) {
        const std::string_view line = std::string_view(flat).substr(start, kLineLength);
        result += line;
        // A full line gets its break even when it is the last: 57 bytes make 76 letters and end in
        // CRLF, while a shorter last line ends without one.
        if (line.size() == kLineLength)
            result += "\r\n";
    }
    return result;
}

std::string Encode(TStream& stream)
{
    // read until the stream says it is done: a stream may deliver less than asked for
    std::string bytes;
    char buffer[64 * 1024];
    stream.SetPosition(0);
    while (const std::size_t count = stream.Read(buffer, sizeof buffer))
        bytes.append(buffer, count);
    return Encode(bytes, false);
}

std::string Decode(std::string_view text)
{
    std::string result;
    result.reserve(text.size() / 4 * 3 + 2);
    TSixBitBytes bytes;
    std::size_t i = 0;
    while (i < text.size()) {
        // whole groups of four letters at a group's start, as most of a text is
        if (bytes.Empty()) {
            const auto value = [&](std::size_t at) { return kBase64Values[static_cast<unsigned char>(text[at])]; };
            std::size_t end = i;
            // The values are signed, so a single -1 makes the whole OR negative and stops the scan
            // before that group.
            while (end + 4 <= text.size() && (value(end) | value(end + 1) | value(end + 2) | value(end + 3)) >= 0)
                end += 4;
            const std::size_t start = result.size();
            result.resize(start + (end - i) / 4 * 3);
            for (char* out = result.data() + start; i < end; i += 4, out += 3) {
                const auto group = static_cast<std::uint32_t>(value(i) << 18 | value(i + 1) << 12 | value(i + 2) << 6
                                                              | value(i + 3));
                out[0] = static_cast<char>(group >> 16);
                out[1] = static_cast<char>(group >> 8 & 0xFF);
                out[2] = static_cast<char>(group & 0xFF);
            }
            if (i == text.size())
                break;
        }
        const char c = text[i++];
        // "=" ends the group: the bits that make no whole byte go, and the next letter starts a new group
        if (c == '=') {
            bytes.Reset();
            continue;
        }
        const int value = kBase64Values[static_cast<unsigned char>(c)];
        // Other characters, such as line breaks, are skipped without a reset, so a group may
        // continue across them.
        if (value >= 0)
            bytes.Add(value, result);
    }
    return result;
}

void Decode(TStream& output, std::string_view text)
{
    const std::string bytes = Decode(text);
    output.WriteBuffer(bytes.data(), bytes.size());
}

std::string Decode(std::u16string_view text)
{
    std::string narrow;
    narrow.reserve(text.size());
    for (const char16_t c : text) {
        // Dropped rather than cut to a byte, which could turn a character into a letter: U+0141
        // would become "A".
        if (c < 0x80)
            narrow += static_cast<char>(c);
    }
    return Decode(narrow);
}
} // namespace TBase64

namespace TQuotedPrintable {
namespace {
// After an "=": where the text goes on when only blanks or tabs stand between it and the end of its line
// (a soft line break, RFC 2045 6.7); npos when other text follows.
std::size_t SoftLineBreakEnd(std::string_view text, std::size_t at)
{
    while (at < text.size() && (text[at] == ' ' || text[at] == '\t'))
        ++at;
    // An "=" at the very end of the text also counts as a soft break and vanishes.
    if (at == text.size())
        return at;
    if (text[at] == '\n')
        return at + 1;
    if (text[at] == '\r' && (at + 1 == text.size() || text[at + 1] == '\n'))
        return std::min(at + 2, text.size());
    return std::string_view::npos;
}
} // namespace

std::string Decode(std::string_view text)
{
    std::string result;
    result.reserve(text.size());
    std::size_t at = 0;
    while (at < text.size()) {
        const char c = text[at++];
        if (c != '=') {
            result += c;
            continue;
        }
        if (const std::size_t next = SoftLineBreakEnd(text, at); next != std::string_view::npos) {
            at = next;
            continue;
        }
        // Both digits must lie within the text; with fewer than two characters left, high is -1
        // and low is not read.
        const int high = at + 1 < text.size() ? TAsciiCase::HexDigitValue(static_cast<unsigned char>(text[at])) : -1;
        const int low = high >= 0 ? TAsciiCase::HexDigitValue(static_cast<unsigned char>(text[at + 1])) : -1;
        // The position stays just after the "=", so the characters that follow are read again as
        // ordinary text.
        if (low < 0) {
            // no escape: the "=" stands as written
            result += '=';
            continue;
        }
        const auto byte = static_cast<char>(high * 16 + low);
        // An escaped CR is dropped, so "=0D=0A" gives a bare LF; a CR written literally is kept by
        // the branch above.
        if (byte != '\r')
            result += byte;
        at += 2;
    }
    return result;
}
} // namespace TQuotedPrintable

namespace TUUEncode {
void Decode(TStream& output, std::string_view line)
{
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r'))
        line.remove_suffix(1);
    if (line.empty())
        return;
    // The first letter holds the line's byte count: "M" (0x4D) means 45. A count of zero or an
    // invalid letter writes nothing.
    const int length = UuValue(line.front());
    if (length <= 0)
        return;

    std::string bytes;
    bytes.reserve(static_cast<std::size_t>(length));
    TSixBitBytes decoder;
    // Stops at the announced count, because the last group may carry filler: with a count of 1,
    // two letters complete the byte and the rest is ignored.
    for (std::size_t i = 1; i < line.size() && bytes.size() < static_cast<std::size_t>(length); ++i) {
        const int value = UuValue(line[i]);
        // An invalid letter ends the line, but the bytes decoded before it are still written.
        if (value < 0)
            break;
        decoder.Add(value, bytes);
    }
    output.WriteBuffer(bytes.data(), bytes.size());
}
} // namespace TUUEncode
