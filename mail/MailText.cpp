/*
 * Case mapping, trimming, line splitting and MIME delimiter tests on plain text, with no state
 * kept between calls. The case functions share one loop that rewrites each UTF-16 unit on its own
 * and leaves a unit alone when its mapping does not fit. The delimiter tests work on raw bytes:
 * both check "--" and the boundary first, then differ in what may follow.
 */
#include "mail/MailText.h"

#include "common/Tstringutility.h"

#include <unicode/uchar.h>

#include <algorithm>

namespace TMailText {
namespace {
bool IsSurrogate(char16_t c)
{
    return c >= 0xD800 && c <= 0xDFFF;
}

void MapUnitsInPlace(std::u16string& result, UChar32 (*map)(UChar32), char16_t from, char16_t to)
{
    for (char16_t& c : result) {
        // ASCII, most of what a mail's headers hold, maps as the locale maps it
        if (c < 0x80) {
            // Within the range, bit 0x20 is the whole difference between the cases: u'a' (0x61)
            // becomes 0x41 and u'A' (0x41) becomes 0x61. The range test keeps digits and signs
            // from being flipped.
            if (c >= from && c <= to)
                c = static_cast<char16_t>(c ^ 0x20);
            continue;
        }
        // Halves of a surrogate pair pass unchanged, so letters beyond the basic plane keep their
        // case.
        if (IsSurrogate(c))
            continue;
        const UChar32 mapped = map(c);
        // a mapping that leaves the basic plane would change the length
        if (mapped <= 0xFFFF && !IsSurrogate(static_cast<char16_t>(mapped)))
            c = static_cast<char16_t>(mapped);
    }
}

std::u16string MapUnits(std::u16string_view text, UChar32 (*map)(UChar32), char16_t from, char16_t to)
{
    std::u16string result(text);
    MapUnitsInPlace(result, map, from, to);
    return result;
}

// Blanks and tabs after a delimiter are transport padding (RFC 2046 5.1.1).
bool IsPadding(std::string_view rest)
{
    return rest.find_first_not_of(" \t") == rest.npos;
}

bool StartsWithDelimiter(std::string_view line, std::u16string_view boundary)
{
    return line.size() >= boundary.size() + 2 && line.starts_with("--")
        && WidenedEquals(line.substr(2, boundary.size()), boundary);
}
} // namespace

std::u16string AnsiUpperCase(std::u16string_view text)
{
    return MapUnits(text, &u_toupper, u'a', u'z');
}

std::u16string AnsiLowerCase(std::u16string_view text)
{
    return MapUnits(text, &u_tolower, u'A', u'Z');
}

void AnsiUpperCaseInPlace(std::u16string& text)
{
    MapUnitsInPlace(text, &u_toupper, u'a', u'z');
}

std::u16string Trim(std::u16string_view text)
{
    return std::u16string(Trimmed(text));
}

std::u16string_view Trimmed(std::u16string_view text)
{
    std::size_t start = 0;
    std::size_t end = text.size();
    while (start < end && text[start] <= 0x20)
        ++start;
    // The bound is start, not 0, so a text of blanks alone ends as an empty view.
    while (end > start && text[end - 1] <= 0x20)
        --end;
    return text.substr(start, end - start);
}

std::vector<std::u16string> SplitListText(std::u16string_view text)
{
    const std::size_t nul = text.find(u'\0');
    if (nul != text.npos)
        text = text.substr(0, nul);
    return TStringUtility::SplitLines(text);
}

bool WidenedEquals(std::string_view bytes, std::u16string_view text)
{
    return bytes.size() == text.size() && std::equal(bytes.begin(), bytes.end(), text.begin(), [](char b, char16_t c) {
               // Without the step through unsigned char, byte 0xE9 would widen to 0xFFE9 where
               // char is signed and miss U+00E9.
               return static_cast<char16_t>(static_cast<unsigned char>(b)) == c;
           });
}

bool IsOpenDelimiter(std::string_view line, std::u16string_view boundary)
{
    // With the boundary "ab", "--abc" is refused because "c" is no padding, and so is the closing
    // "--ab--". A line break left on the line would make it fail too.
    return StartsWithDelimiter(line, boundary) && IsPadding(line.substr(boundary.size() + 2));
}

bool IsCloseDelimiter(std::string_view line, std::u16string_view boundary)
{
    if (!StartsWithDelimiter(line, boundary))
        return false;
    const std::string_view rest = line.substr(boundary.size() + 2);
    return rest.starts_with("--") && IsPadding(rest.substr(2));
}
} // namespace TMailText
