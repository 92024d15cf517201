#include "mail/Tattachedfileparser.h"

#include "common/TutilityConversion.h"
#include "common/Tcodepage.h"
#include "common/TutilityText.h"
#include "mail/MailText.h"

#include <algorithm>
#include <map>
#include <optional>

namespace {
constexpr TCodePageNumber kEscapeCodePage = 437;

// A parameter value runs to the first semicolon; blanks and the enclosing double quotes go.
std::u16string ParameterValue(std::u16string_view text)
{
    return TUtility::DequotedStr(TMailText::Trim(text.substr(0, text.find(u';'))), u'"');
}

int HexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// The escapes of RFC 2231: "%" and two hexadecimal digits give one byte; a "%" without them stays as it
// is, so that a sloppy name does not cost the whole mail. The plus sign stands for itself.
std::string PercentDecode(std::string_view text)
{
    std::string bytes;
    bytes.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const int high = text[i] == '%' && i + 2 < text.size() ? HexDigit(text[i + 1]) : -1;
        const int low = high >= 0 ? HexDigit(text[i + 2]) : -1;
        if (low < 0) {
            bytes += text[i];
            continue;
        }
        bytes += static_cast<char>(high * 16 + low);
        i += 2;
    }
    return bytes;
}

// charset'language'text is decoded; anything else is the name as it stands.
std::u16string DecodeExtendedValue(const std::u16string& value)
{
    const std::size_t first = value.find(u'\'');
    const std::size_t second = first == value.npos ? value.npos : value.find(u'\'', first + 1);
    if (second == value.npos)
        return value;
    const std::u16string charset = TMailText::AnsiUpperCase(std::u16string_view(value).substr(0, first));
    const std::string bytes
        = PercentDecode(TUtility::UnicodeToAnsi(std::u16string_view(value).substr(second + 1), kEscapeCodePage));
    return TUtility::ToUnicode(bytes, TCodePage::GetInstance().GetCodePage(charset));
}

// Where "filename*<n>=" and "filename*<n>*=" first occur in the lower-cased text, by n.
struct TSegmentPositions
{
    std::map<std::size_t, std::size_t> plain;
    std::map<std::size_t, std::size_t> extended;
};

TSegmentPositions FindSegments(std::u16string_view lower)
{
    static constexpr std::u16string_view kStem = u"filename*";
    TSegmentPositions found;
    for (std::size_t at = lower.find(kStem); at != lower.npos; at = lower.find(kStem, at + 1)) {
        std::size_t end = at + kStem.size();
        std::size_t number = 0;
        const std::size_t digitsStart = end;
        while (end < lower.size() && lower[end] >= u'0' && lower[end] <= u'9' && end - digitsStart < 9)
            number = number * 10 + (lower[end++] - u'0');
        const std::size_t digits = end - digitsStart;
        // decimal without leading zeros, as the walk writes them
        if (digits == 0 || (digits > 1 && lower[digitsStart] == u'0'))
            continue;
        if (end < lower.size() && lower[end] == u'=')
            found.plain.try_emplace(number, end + 1);
        else if (lower.substr(end).starts_with(u"*="))
            found.extended.try_emplace(number, end + 2);
    }
    return found;
}

std::optional<std::size_t> SegmentStart(const TSegmentPositions& segments, std::size_t number)
{
    if (const auto plain = segments.plain.find(number); plain != segments.plain.end())
        return plain->second;
    if (const auto extended = segments.extended.find(number); extended != segments.extended.end())
        return extended->second;
    return std::nullopt;
}
} // namespace

std::u16string GetDispositionFileName(const std::vector<std::u16string>& values)
{
    const std::u16string text = TUtility::Join(values, u"");
    const std::u16string lower = TMailText::AnsiLowerCase(text);
    for (const std::u16string_view pattern : {std::u16string_view(u"filename="), std::u16string_view(u"filename*=")}) {
        const std::size_t at = lower.find(pattern);
        if (at != lower.npos)
            return DecodeExtendedValue(ParameterValue(std::u16string_view(text).substr(at + pattern.size())));
    }

    const TSegmentPositions segments = FindSegments(lower);
    std::u16string joined;
    for (std::size_t number = 0;; ++number) {
        const std::optional<std::size_t> start = SegmentStart(segments, number);
        // a segment without a semicolon runs to the end of the text; more than the text is never a name
        if (!start || joined.size() > text.size())
            break;
        joined += ParameterValue(std::u16string_view(text).substr(*start));
    }
    return DecodeExtendedValue(ParameterValue(joined));
}
