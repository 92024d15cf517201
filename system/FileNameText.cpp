/*
 * Turns the bytes of a file name into text for messages. The name is cut at each "/" and every
 * part is decoded by itself: as UTF-8 first, then as CP932, and with hex escapes as the last
 * resort. The overload for text converts back to bytes and takes the same path.
 */
#include "system/FileNameText.h"

#include "base/Utf.h"

#include <iconv.h>

namespace {
// The bytes as CP932 when every one of them reads as that; empty otherwise.
std::u16string FromCp932(std::string_view bytes)
{
    const iconv_t converter = ::iconv_open("UTF-16LE", "CP932");
    if (converter == reinterpret_cast<iconv_t>(-1))
        return {};
    std::string in(bytes);
    std::u16string out(bytes.size() + 1, u'\0');
    char* inPointer = in.data();
    std::size_t inLeft = in.size();
    auto* outPointer = reinterpret_cast<char*>(out.data());
    std::size_t outLeft = out.size() * sizeof(char16_t);
    const std::size_t result = ::iconv(converter, &inPointer, &inLeft, &outPointer, &outLeft);
    ::iconv_close(converter);
    if (result == static_cast<std::size_t>(-1) || inLeft != 0)
        return {};
    // outLeft counts bytes: two bytes that make one character start with 3 units (6 bytes) of
    // room, leave 4 bytes, and 3 - 2 gives length 1.
    out.resize(out.size() - outLeft / sizeof(char16_t));
    return out;
}

std::u16string PartForDisplay(std::string_view part)
{
    const std::u16string text = BytesToUtf16(part);
    bool escaped = false;
    for (const char16_t unit : text)
        escaped = escaped || IsEscapedByte(unit);
    if (!escaped)
        return text;
    if (std::u16string cp932 = FromCp932(part); !cp932.empty())
        return cp932;
    static constexpr char16_t kHex[] = u"0123456789ABCDEF";
    std::u16string shown;
    for (const char16_t unit : text) {
        if (IsEscapedByte(unit)) {
            const unsigned byte = unit - kEscapedByteBase;
            shown += u"\\x";
            shown += kHex[byte >> 4];
            // The two halves of the byte pick the digits: 0x8F gives 8 and F, shown as \x8F.
            shown += kHex[byte & 0xF];
        } else {
            shown += unit;
        }
    }
    return shown;
}
} // namespace

std::u16string FileNameForDisplay(std::string_view bytes)
{
    std::u16string shown;
    for (std::size_t start = 0;;) {
        const std::size_t end = bytes.find('/', start);
        // npos as the length takes the rest of the name; "a//b" has an empty part in the middle,
        // so both slashes stay.
        shown += PartForDisplay(bytes.substr(start, end == std::string_view::npos ? end : end - start));
        if (end == std::string_view::npos)
            return shown;
        shown += u'/';
        start = end + 1;
    }
}

std::u16string FileNameForDisplay(std::u16string_view text)
{
    return FileNameForDisplay(Utf16ToBytes(text));
}
