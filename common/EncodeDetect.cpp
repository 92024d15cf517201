/*
 * Guesses the encoding of a byte buffer, or of the start of a stream. CheckEncoding goes from firm
 * signs to weak ones: a byte order mark decides first, then an ISO-2022-JP escape sequence, and
 * only then do the Shift_JIS, EUC-JP, UTF-8 and UTF-7 tests compete by score. Each of these four
 * reports whether the bytes fit and adds points for the characters it recognized. An encoding
 * named in ignore fails its test at once and leaves its score at 0.
 */
#include "common/EncodeDetect.h"

#include "platform/stream/Tstream.h"

#include <algorithm>
#include <limits>
#include <string>

namespace {
constexpr char kEsc = '\x1B';

// char may be signed; without the cast, bytes from 0x80 up could turn negative and miss the range
// tests.
std::uint8_t ByteAt(std::string_view buffer, std::size_t index)
{
    return static_cast<std::uint8_t>(buffer[index]);
}

// How a multibyte test reads the byte at a character start: the length of its character (0: invalid)
// and the points the whole character scores.
struct TCharacterClass
{
    std::size_t length;
    std::int32_t points;
};

// The shared walk of the three multibyte tests. A character cut off by the end scores nothing and moves
// the cursor by one byte only, so its trail bytes are read again as starts.
template <typename TClassify, typename TIsTrail>
bool WalkMultibyte(std::string_view buffer, std::int32_t& score, TClassify classify, TIsTrail isTrail)
{
    std::size_t cursor = 0;
    while (cursor < buffer.size()) {
        const std::uint8_t lead = ByteAt(buffer, cursor);
        const TCharacterClass character = classify(lead);
        if (character.length == 0) {
            return false;
        }
        // Single-byte characters bring no points, so plain ASCII favors none of the three
        // encodings.
        if (character.length == 1) {
            ++cursor;
            continue;
        }
        std::size_t trail = 1;
        for (; trail < character.length && cursor + trail < buffer.size(); ++trail) {
            if (!isTrail(lead, trail, ByteAt(buffer, cursor + trail))) {
                return false;
            }
        }
        if (trail < character.length) {
            ++cursor;
            continue;
        }
        // Points are added as the walk goes, so those gathered before an invalid byte stay in
        // score even when the result is false.
        score += character.points;
        cursor += character.length;
    }
    return true;
}

bool InRange(std::uint8_t b, std::uint8_t low, std::uint8_t high)
{
    return b >= low && b <= high;
}

bool IsBase64Letter(std::uint8_t b)
{
    return InRange(b, 'A', 'Z') || InRange(b, 'a', 'z') || InRange(b, '0', '9') || b == '+' || b == '/';
}

// Bytes that end the UTF-7 test wherever they stand, inside a shifted run or outside. "=" and "@"
// are among them, so text with a mail address does not pass as UTF-7.
bool IsUtf7Forbidden(std::uint8_t b)
{
    return b >= 0x80 || InRange(b, 0x21, 0x26) || b == 0x2A || InRange(b, 0x3B, 0x3E) || b == 0x40
        || InRange(b, 0x5B, 0x60) || InRange(b, 0x7B, 0x7E);
}
} // namespace

TBOMType BOMCheck(std::string_view buffer, TIgnoreEncodes ignore)
{
    if (ignore.Contains(ieBOM)) {
        return btNone;
    }
    using namespace std::string_view_literals;
    // The UTF-32 LE mark begins with the UTF-16 LE mark FF FE, so it has to be tested first. The
    // sv suffix keeps the NUL bytes, at which a plain literal turned into a view would end.
    if (buffer.starts_with("\xFF\xFE\x00\x00"sv)) {
        return bt32LE;
    }
    if (buffer.starts_with("\x00\x00\xFE\xFF"sv)) {
        return bt32BE;
    }
    if (buffer.starts_with("\xFF\xFE"sv)) {
        return bt16LE;
    }
    if (buffer.starts_with("\xFE\xFF"sv)) {
        return bt16BE;
    }
    if (buffer.starts_with("\xEF\xBB\xBF"sv)) {
        return btUTF8;
    }
    return btNone;
}

// The first known escape sequence decides, and the bytes after it are not looked at. A byte that
// is not ASCII before it rules the encoding out, and so does a buffer without any such sequence.
bool IsJIS(std::string_view buffer, TIgnoreEncodes ignore)
{
    if (ignore.Contains(ieJIS)) {
        return false;
    }
    static constexpr std::string_view kEscapes[]
        = {"\x1B(B", "\x1B(J", "\x1B(I", "\x1B$@", "\x1B$B", "\x1B$(D", "\x1B&@\x1B$B"};
    for (std::size_t i = 0; i < buffer.size(); ++i) {
        if (!IsASCII(ByteAt(buffer, i))) {
            return false;
        }
        if (buffer[i] != kEsc) {
            continue;
        }
        const std::string_view rest = buffer.substr(i);
        for (const std::string_view escape : kEscapes) {
            if (rest.starts_with(escape)) {
                return true;
            }
        }
    }
    return false;
}

bool IsSJIS(std::string_view buffer, std::int32_t& score, TIgnoreEncodes ignore)
{
    if (ignore.Contains(ieSJIS)) {
        return false;
    }
    const auto classify = [](std::uint8_t b) {
        // 0xA1 to 0xDF are the half-width katakana, one byte each. They are valid but score
        // nothing, so a text made only of them gets no points here.
        if (b <= 0x7F || InRange(b, 0xA1, 0xDF)) {
            return TCharacterClass{1, 0};
        }
        if (InRange(b, 0x81, 0x9F) || InRange(b, 0xE0, 0xFC)) {
            return TCharacterClass{2, 2};
        }
        return TCharacterClass{0, 0};
    };
    const auto isTrail
        = [](std::uint8_t, std::size_t, std::uint8_t b) { return InRange(b, 0x40, 0x7E) || InRange(b, 0x80, 0xFC); };
    return WalkMultibyte(buffer, score, classify, isTrail);
}

bool IsEUC(std::string_view buffer, std::int32_t& score, TIgnoreEncodes ignore)
{
    if (ignore.Contains(ieEUC)) {
        return false;
    }
    const auto classify = [](std::uint8_t b) {
        if (b <= 0x7F) {
            return TCharacterClass{1, 0};
        }
        // 0x8E introduces a half-width katakana, whose second byte is held to the narrower range
        // below; 0x8F introduces a three-byte character.
        if (InRange(b, 0xA1, 0xFE) || b == 0x8E) {
            return TCharacterClass{2, 2};
        }
        if (b == 0x8F) {
            return TCharacterClass{3, 3};
        }
        return TCharacterClass{0, 0};
    };
    const auto isTrail = [](std::uint8_t lead, std::size_t, std::uint8_t b) {
        return lead == 0x8E ? InRange(b, 0xA1, 0xDF) : InRange(b, 0xA1, 0xFE);
    };
    return WalkMultibyte(buffer, score, classify, isTrail);
}

bool IsUTF8(std::string_view buffer, std::int32_t& score, TIgnoreEncodes ignore)
{
    if (ignore.Contains(ieUTF8)) {
        return false;
    }
    const auto classify = [](std::uint8_t b) {
        if (b <= 0x7F) {
            return TCharacterClass{1, 0};
        }
        // The high bits of the first byte give the length, and a character scores as many points
        // as it has bytes.
        if (InRange(b, 0xC0, 0xDF)) {
            return TCharacterClass{2, 2};
        }
        if (InRange(b, 0xE0, 0xEF)) {
            return TCharacterClass{3, 3};
        }
        if (InRange(b, 0xF0, 0xF7)) {
            return TCharacterClass{4, 4};
        }
        return TCharacterClass{0, 0};
    };
    const auto isTrail = [](std::uint8_t, std::size_t, std::uint8_t b) { return InRange(b, 0x80, 0xBF); };
    return WalkMultibyte(buffer, score, classify, isTrail);
}

bool IsUTF7(std::string_view buffer, std::int32_t& score, TIgnoreEncodes ignore)
{
    if (ignore.Contains(ieUTF7)) {
        return false;
    }
    bool shifted = false;
    for (std::size_t i = 0; i < buffer.size(); ++i) {
        const std::uint8_t b = ByteAt(buffer, i);
        if (IsUtf7Forbidden(b)) {
            return false;
        }
        // "+" opens a Base64 run and "-" closes it. The "+" is itself a Base64 letter and scores
        // with the run, the closing "-" does not: "+MEI-" scores 8. Any other byte inside a run
        // makes the test fail.
        if (b == '+' && !shifted) {
            shifted = true;
        } else if (b == '-' && shifted) {
            shifted = false;
        }
        if (shifted) {
            if (!IsBase64Letter(b)) {
                return false;
            }
            score += 2;
        }
    }
    return true;
}

std::int32_t CheckEncoding(std::string_view buffer, TIgnoreEncodes ignore)
{
    if (buffer.empty()) {
        return edUndetermined;
    }
    switch (BOMCheck(buffer, ignore)) {
    case btUTF8:
        return edUTF8BOM;
    case bt16LE:
        return edUTF16LE;
    case bt16BE:
        return edUTF16BE;
    case bt32LE:
        return edUTF32LE;
    case bt32BE:
        return edUTF32BE;
    case btNone:
        break;
    }
    if (IsJIS(buffer, ignore)) {
        return edISO2022JP;
    }
    // The winner must fit and also beat the other three scores, including points left by tests
    // that failed. The bytes E3 81 82 score 3 as UTF-8; as Shift_JIS the first two make a pair for
    // 2 points and the third is cut off, EUC-JP fails on 81 and UTF-7 on E3, both with 0, so the
    // result is edUTF8.
    std::int32_t sjisScore = 0;
    std::int32_t eucScore = 0;
    std::int32_t utf8Score = 0;
    std::int32_t utf7Score = 0;
    const bool sjis = IsSJIS(buffer, sjisScore, ignore);
    const bool euc = IsEUC(buffer, eucScore, ignore);
    const bool utf8 = IsUTF8(buffer, utf8Score, ignore);
    const bool utf7 = IsUTF7(buffer, utf7Score, ignore);
    // no tie-break: equal top scores leave the encoding undetermined
    if (euc && eucScore > sjisScore && eucScore > utf8Score && eucScore > utf7Score) {
        return edEUCJP;
    }
    if (sjis && sjisScore > eucScore && sjisScore > utf8Score && sjisScore > utf7Score) {
        return edShiftJIS;
    }
    if (utf8 && utf8Score > sjisScore && utf8Score > eucScore && utf8Score > utf7Score) {
        return edUTF8;
    }
    if (utf7 && utf7Score > sjisScore && utf7Score > eucScore && utf7Score > utf8Score) {
        return edUTF7;
    }
    return edUndetermined;
}

std::int32_t CheckEncoding(TStream& stream, std::int32_t maxBytes, TIgnoreEncodes ignore)
{
    const std::int64_t size = stream.GetSize();
    if (size <= 0) {
        return edUndetermined;
    }
    stream.SetPosition(0);
    // A maxBytes of zero or less, or beyond the size, means the whole stream, capped at 2147483647
    // bytes. Reading starts at position 0 whatever the position was, and the old one is not
    // restored.
    std::int64_t count = maxBytes > 0 && maxBytes <= size ? maxBytes : size;
    count = std::min<std::int64_t>(count, std::numeric_limits<std::int32_t>::max());
    std::string buffer(static_cast<std::size_t>(count), '\0');
    stream.ReadBuffer(buffer.data(), buffer.size());
    return CheckEncoding(buffer, ignore);
}
