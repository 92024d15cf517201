#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>

// Plain UTF-8 <-> UTF-16 without any mapping fix. A broken sequence becomes U+FFFD; a lone surrogate
// becomes the UTF-8 of U+FFFD.
std::string Utf16ToUtf8(std::u16string_view text);
std::u16string Utf8ToUtf16(std::string_view bytes);
// The same into a string of the caller's, whose storage is reused.
void AssignUtf8(std::string& out, std::u16string_view text);
// The UTF-8 of the text appended to out, with the given bytes for each surrogate half without its partner.
void AppendUtf8(std::string& out, std::u16string_view text, std::string_view loneSurrogate);
void AssignUtf16(std::u16string& out, std::string_view bytes);
// Whether the bytes are UTF-8 by RFC 3629: no overlong forms, no surrogates, nothing above U+10FFFF.
bool IsValidUtf8(std::string_view bytes);

// Bytes that are mostly UTF-8 but need not be, such as a Linux file name, kept reversibly: each byte that
// is no part of a valid sequence becomes the lone surrogate U+DC80-U+DCFF of its value, which
// Utf16ToBytes turns back into the byte. Other lone surrogates become the UTF-8 of U+FFFD.
std::u16string BytesToUtf16(std::string_view bytes);
std::string Utf16ToBytes(std::u16string_view text);
inline constexpr char16_t kEscapedByteBase = 0xDC00;
// Whether the unit stands for a byte of BytesToUtf16 (a byte from 0x80 up).
constexpr bool IsEscapedByte(char16_t unit)
{
    return unit >= 0xDC80 && unit <= 0xDCFF;
}
// Each byte as the character of the same number (ISO 8859-1).
inline std::u16string Latin1ToUtf16(std::string_view bytes)
{
    std::u16string text(bytes.size(), u'\0');
    for (std::size_t i = 0; i < bytes.size(); ++i)
        text[i] = static_cast<unsigned char>(bytes[i]);
    return text;
}

constexpr bool IsHighSurrogate(char16_t unit)
{
    return unit >= 0xD800 && unit <= 0xDBFF;
}

constexpr bool IsLowSurrogate(char16_t unit)
{
    return unit >= 0xDC00 && unit <= 0xDFFF;
}

// The code point at text[i] and the number of units it takes; a lone surrogate is a character of its own.
constexpr std::pair<char32_t, std::size_t> CodePointAt(std::u16string_view text, std::size_t i)
{
    const char16_t unit = text[i];
    if (IsHighSurrogate(unit) && i + 1 < text.size() && IsLowSurrogate(text[i + 1]))
        return {0x10000 + ((char32_t(unit) - 0xD800) << 10) + (char32_t(text[i + 1]) - 0xDC00), 2};
    return {unit, 1};
}

inline void AppendCodePoint(std::u16string& text, char32_t code)
{
    if (code < 0x10000) {
        text += static_cast<char16_t>(code);
    } else {
        code -= 0x10000;
        text += static_cast<char16_t>(0xD800 + (code >> 10));
        text += static_cast<char16_t>(0xDC00 + (code & 0x3FF));
    }
}
