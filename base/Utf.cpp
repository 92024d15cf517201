/*
 * Converts between UTF-8 and UTF-16 with two workers: DecodeUtf8At reads one sequence and reports
 * how far to move on, and EncodeUtf8 writes a whole text into a buffer its caller has sized for
 * the longest result. The plain conversions replace what is broken with U+FFFD, while BytesToUtf16
 * and Utf16ToBytes carry stray bytes through as lone surrogates. Output buffers are sized first
 * and cut to the written length afterwards, so those size bounds must stay true when an encoding
 * loop changes.
 */
#include "base/Utf.h"

#include <algorithm>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {
constexpr char32_t kReplacement = 0xFFFD;

// The caller must pass no surrogate and nothing above U+10FFFF, as neither is checked here;
// Utf16ToBytes swaps lone surrogates for U+FFFD first.
void AppendUtf8(std::string& out, char32_t cp)
{
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// One UTF-8 sequence at bytes[i]: the code point and its length when it is valid (shortest form, no
// surrogate, at most U+10FFFF); otherwise the length of the broken part.
struct TSequence
{
    char32_t code = 0;
    std::size_t length = 1;
    bool valid = false;
};

TSequence DecodeUtf8At(std::string_view bytes, std::size_t i)
{
    const auto lead = static_cast<unsigned char>(bytes[i]);
    if (lead < 0x80)
        return {lead, 1, true};
    int trail = 0;
    char32_t cp = 0;
    // The smallest code point that needs this many bytes; a lower result is an overlong form. C0
    // 80 decodes to 0, below 0x80, and is refused.
    char32_t minimum = 0;
    if ((lead & 0xE0) == 0xC0) {
        trail = 1, cp = lead & 0x1F, minimum = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        trail = 2, cp = lead & 0x0F, minimum = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        trail = 3, cp = lead & 0x07, minimum = 0x10000;
    } else {
        // A continuation byte or a lead from F8 up starts nothing, so it is a broken part of one
        // byte.
        return {};
    }
    std::size_t j = i + 1;
    for (; j < bytes.size() && j <= i + trail; ++j) {
        const auto b = static_cast<unsigned char>(bytes[j]);
        if ((b & 0xC0) != 0x80)
            break;
        cp = (cp << 6) | (b & 0x3F);
    }
    // When the loop stops early, j - i covers only the bytes that fit: E3 81 41 gives length 2,
    // and the 41 is read afresh as "A".
    if (j != i + trail + 1 || cp < minimum || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
        return {0, j == i + 1 ? 1 : j - i, false};
    return {cp, j - i, true};
}

// The ASCII from text[i] on, eight units at a time, written from p on: stops before the eight that hold
// another character, and returns where it stopped.
std::size_t CopyAsciiRun(std::u16string_view text, std::size_t i, char*& p)
{
#if defined(__SSE2__)
    // An ASCII unit has none of these bits, so eight of them mask to zero and the compare sets all
    // 16 mask bits.
    const __m128i notAscii = _mm_set1_epi16(static_cast<short>(0xFF80));
    for (; i + 8 <= text.size(); i += 8, p += 8) {
        const __m128i units = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text.data() + i));
        if (_mm_movemask_epi8(_mm_cmpeq_epi16(_mm_and_si128(units, notAscii), _mm_setzero_si128())) != 0xFFFF)
            break;
        // Packing units below 0x80 loses nothing; the low eight bytes are stored, one for each
        // unit read.
        _mm_storel_epi64(reinterpret_cast<__m128i*>(p), _mm_packus_epi16(units, units));
    }
#endif
    return i;
}

// The UTF-8 of the text written from p on, with the given bytes for each lone surrogate; returns the end.
// A unit takes at most three bytes (a pair four).
char* EncodeUtf8(std::u16string_view text, std::string_view loneSurrogate, char* p)
{
    for (std::size_t i = 0; i < text.size(); ++i) {
        // The run may stop at an ASCII unit whose block holds another character later; that unit
        // is written singly below and the next one tries again. The size test keeps text[i] from
        // being read past the end.
        if (text[i] < 0x80 && (i = CopyAsciiRun(text, i, p)) == text.size())
            break;
        char32_t c = text[i];
        if (c < 0x80) {
            *p++ = static_cast<char>(c);
        } else if (c < 0x800) {
            *p++ = static_cast<char>(0xC0 | (c >> 6));
            *p++ = static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0xD800 || c > 0xDFFF) {
            *p++ = static_cast<char>(0xE0 | (c >> 12));
            *p++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            *p++ = static_cast<char>(0x80 | (c & 0x3F));
        } else if (IsHighSurrogate(static_cast<char16_t>(c)) && i + 1 < text.size() && IsLowSurrogate(text[i + 1])) {
            // D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600; ++i takes the low half so that
            // the loop does not meet it again.
            c = 0x10000 + ((c - 0xD800) << 10) + (text[++i] - 0xDC00);
            *p++ = static_cast<char>(0xF0 | (c >> 18));
            *p++ = static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            *p++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            *p++ = static_cast<char>(0x80 | (c & 0x3F));
        } else {
            p = std::copy(loneSurrogate.begin(), loneSurrogate.end(), p);
        }
    }
    return p;
}
} // namespace

void AppendUtf8(std::string& out, std::u16string_view text, std::string_view loneSurrogate)
{
    const std::size_t start = out.size();
    const std::size_t longest = text.size() * std::max<std::size_t>(3, loneSurrogate.size());
    if (out.capacity() - start >= longest) {
        out.resize(start + longest);
        out.resize(static_cast<std::size_t>(EncodeUtf8(text, loneSurrogate, out.data() + start) - out.data()));
        return;
    }
    // The string grows by the bytes written only, not by room for the longest form, so that a string
    // texts are appended to grows no further than they take it.
    constexpr std::size_t kShort = 256;
    // Up to 85 units with a three-byte replacement fit the stack buffer, which spares a temporary
    // string.
    if (longest <= kShort) {
        char bytes[kShort];
        out.append(bytes, EncodeUtf8(text, loneSurrogate, bytes));
        return;
    }
    std::string encoded(longest, '\0');
    encoded.resize(static_cast<std::size_t>(EncodeUtf8(text, loneSurrogate, encoded.data()) - encoded.data()));
    out += encoded;
}

void AssignUtf8(std::string& out, std::u16string_view text)
{
    out.clear();
    AppendUtf8(out, text, "\xEF\xBF\xBD");
}

std::string Utf16ToUtf8(std::u16string_view text)
{
    std::string out;
    AssignUtf8(out, text);
    return out;
}

void AssignUtf16(std::u16string& out, std::string_view bytes)
{
    // never more units than bytes
    out.resize(bytes.size());
    char16_t* p = out.data();
    std::size_t i = 0;
    while (i < bytes.size()) {
        const auto byte = static_cast<unsigned char>(bytes[i]);
        if (byte < 0x80) {
            *p++ = byte;
            ++i;
            continue;
        }
        const TSequence sequence = DecodeUtf8At(bytes, i);
        if (!sequence.valid) {
            *p++ = static_cast<char16_t>(kReplacement);
        } else if (sequence.code < 0x10000) {
            *p++ = static_cast<char16_t>(sequence.code);
        } else {
            *p++ = static_cast<char16_t>(0xD800 + ((sequence.code - 0x10000) >> 10));
            *p++ = static_cast<char16_t>(0xDC00 + ((sequence.code - 0x10000) & 0x3FF));
        }
        // The length is at least 1 even for a broken part, so the loop ends; a whole broken part
        // yields one U+FFFD.
        i += sequence.length;
    }
    out.resize(static_cast<std::size_t>(p - out.data()));
}

std::u16string Utf8ToUtf16(std::string_view bytes)
{
    std::u16string out;
    AssignUtf16(out, bytes);
    return out;
}

std::u16string BytesToUtf16(std::string_view bytes)
{
    std::u16string out;
    out.reserve(bytes.size());
    std::size_t i = 0;
    while (i < bytes.size()) {
        const TSequence sequence = DecodeUtf8At(bytes, i);
        if (sequence.valid) {
            AppendCodePoint(out, sequence.code);
            i += sequence.length;
        } else {
            // An ASCII byte is a valid sequence, so the byte here is 0x80 or more: E9 becomes
            // U+DCE9. Moving on by one byte, not by the sequence length, gives each broken byte
            // its own unit.
            out += static_cast<char16_t>(kEscapedByteBase + static_cast<unsigned char>(bytes[i]));
            ++i;
        }
    }
    return out;
}

std::string Utf16ToBytes(std::u16string_view text)
{
    std::string out;
    out.reserve(text.size() * 3);
    for (std::size_t i = 0; i < text.size();) {
        const auto [cp, units] = CodePointAt(text, i);
        // The cast drops the high bits, so U+1DC80 would look like the escape DC80; the test for
        // one unit keeps such pairs out.
        if (IsEscapedByte(static_cast<char16_t>(cp)) && units == 1)
            out += static_cast<char>(cp - kEscapedByteBase);
        else
            AppendUtf8(out, cp >= 0xD800 && cp <= 0xDFFF ? kReplacement : cp);
        i += units;
    }
    return out;
}

bool IsValidUtf8(std::string_view bytes)
{
    for (std::size_t i = 0; i < bytes.size();) {
        const TSequence sequence = DecodeUtf8At(bytes, i);
        if (!sequence.valid)
            return false;
        i += sequence.length;
    }
    return true;
}
