/*
 * Turns the raw lines of a mail header into decoded values by header name, and reads the code
 * page, boundary, media type and transfer encoding out of such values. ParseHeaders first groups
 * the undecoded lines by name, then takes the code page from the Content-Type among them, and only
 * then decodes the values, because the decoding needs that code page. Header keys are upper-case
 * and end in their colon throughout. The one state kept between calls is a small cache of
 * Content-Type results for each thread.
 */
#include "mail/MailHeaders.h"

#include "base/Exception.h"
#include "common/TutilityText.h"
#include "common/Tcodepage.h"
#include "mail/MailText.h"
#include "mail/MailWarning.h"
#include "mail/Tcharnkfconv.h"
#include "platform/regex/Tregex.h"

#include <algorithm>
#include <array>
#include <functional>
#include <map>
#include <utility>

namespace {
constexpr TCodePageNumber kHeaderNameCodePage = 932;
constexpr TCodePageNumber kUtf16Le = 1200;
constexpr TCodePageNumber kUtf16Be = 1201;
constexpr TCodePageNumber kUtf32Le = 12000;
constexpr TCodePageNumber kUtf32Be = 12001;
constexpr TCodePageNumber kUtf7 = 65000;
constexpr TCodePageNumber kUsAscii = 20127;

// The raw values of a header block by header name (upper-case with its colon), in the order of the names
// as a THeaderMap orders them; the values point into the lines.
using TRawValues = std::vector<std::string_view>;
using TRawHeaders = std::vector<std::pair<std::u16string, TRawValues>>;

TCodePageNumber ReadCodePageOfContentType(std::u16string_view contentType);

// Binary search for the first entry not less than the key. That may be a different key or the end,
// so callers have to compare before they use it.
TRawHeaders::iterator FindRaw(TRawHeaders& raw, std::u16string_view key)
{
    return std::ranges::lower_bound(raw, key, std::less<std::u16string_view>(),
                                    [](const auto& entry) { return std::u16string_view(entry.first); });
}

TRawValues& RawValues(TRawHeaders& raw, std::u16string key)
{
    auto at = FindRaw(raw, key);
    // Inserting at the position found keeps the entries sorted, which FindRaw relies on. It can
    // also move the entries, so references from earlier calls are no longer valid afterwards.
    if (at == raw.end() || at->first != key)
        at = raw.emplace(at, std::move(key), TRawValues());
    return at->second;
}

// The name with its colon, upper-case, as the key of its values. A name of printable ASCII, as nearly
// every name is, reads the same in the names' code page.
std::u16string HeaderKey(std::string_view name)
{
    // Where char is signed, bytes from 0x80 up are negative and fail the first test; where it is
    // unsigned, they fail the second.
    const bool printable = std::ranges::all_of(name, [](char c) { return c >= 0x20 && c <= 0x7E; });
    if (printable && !TCharNkfConv::IsUseNkf()) {
        std::u16string key(name.size(), u'\0');
        std::ranges::transform(name, key.begin(),
                               [](char c) { return static_cast<char16_t>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c); });
        return key;
    }
    std::u16string key = TCharNkfConv::ToUnicode(name, kHeaderNameCodePage);
    TMailText::AnsiUpperCaseInPlace(key);
    return key;
}

// Repeated headers and folded lines all go under one name in their order: "Received: a", a line
// with a tab and "b", and "Received: c" give three values under "RECEIVED:". The values keep their
// leading blanks and point into the lines, which must outlive the result.
template <typename TLine> TRawHeaders GroupHeaderLines(std::span<const TLine> lines)
{
    TRawHeaders raw;
    // the values of the header line before, which its folded lines continue; lines before any header
    // and lines without a colon go under the empty name. Only a header line adds names, so this stays
    // valid until the next.
    TRawValues* current = nullptr;
    for (const TLine& whole : lines) {
        // A line counts only up to its first NUL character; without one, find returns npos and the
        // whole line is taken.
        const std::string_view line = std::string_view(whole).substr(0, std::string_view(whole).find('\0'));
        // Tested before the colon search, since a folded line may well contain a colon that starts
        // no header.
        if (!line.empty() && (line.front() == ' ' || line.front() == '\t')) {
            if (current == nullptr)
                current = &RawValues(raw, {});
            current->push_back(line);
            continue;
        }
        const std::size_t colon = line.find(':');
        if (colon == line.npos) {
            current = &RawValues(raw, {});
            current->push_back(line);
            continue;
        }
        // The colon stays in the key, so even a line that begins with a colon does not share the
        // empty name.
        current = &RawValues(raw, HeaderKey(line.substr(0, colon + 1)));
        current->push_back(line.substr(colon + 1));
    }
    return raw;
}

// Undetermined without a Content-Type header. Its values are converted without a code page, as
// none is known yet.
TCodePageNumber BlockCodePage(TRawHeaders& raw)
{
    const auto contentType = FindRaw(raw, u"CONTENT-TYPE:");
    if (contentType == raw.end() || contentType->first != u"CONTENT-TYPE:")
        return cpUndetermined;
    std::vector<std::u16string> values;
    for (const std::string_view value : contentType->second)
        values.push_back(TCharNkfConv::ToUnicode(value));
    return GetHeaderCodePage(GetContentTypeCodePage(values));
}

// A decoded value without the characters up to U+0020 at either end, as TMailText::Trim gives it.
std::u16string Trimmed(std::u16string text)
{
    const auto kept = [](char16_t c) { return c > 0x20; };
    // base() turns the reverse position into the one just after the last character kept. If none
    // is kept, that is the start, and the whole text goes.
    text.erase(std::find_if(text.rbegin(), text.rend(), kept).base(), text.end());
    text.erase(text.begin(), std::ranges::find_if(text, kept));
    return text;
}

bool IsBlank(char16_t c)
{
    return c == u' ' || c == u'\t';
}

// May return the size of the text, so callers check the result before they index with it.
std::size_t SkipBlanks(std::u16string_view text, std::size_t at)
{
    while (at < text.size() && IsBlank(text[at]))
        ++at;
    return at;
}

// A parameter value from its first character: a quoted one up to its closing quote, a plain one up to the
// next semicolon without the blanks before it; a semicolon ends either.
std::u16string ParameterValue(std::u16string_view text, std::size_t start)
{
    // A value that starts at the end of the text is treated as a plain, empty one.
    const bool quoted = start < text.size() && text[start] == u'"';
    std::u16string value;
    for (std::size_t i = quoted ? start + 1 : start; i < text.size(); ++i) {
        const char16_t c = text[i];
        if (c == u'"' || c == u';')
            break;
        value += c;
    }
    // From "abc ; x" the loop takes "abc " and this leaves "abc". In a quoted value, blanks belong
    // to the value.
    if (!quoted) {
        while (!value.empty() && IsBlank(value.back()))
            value.pop_back();
    }
    return value;
}

// A folded or repeated subject is one value: the later pieces lose the byte that folded them.
std::string JoinSubject(const TRawValues& pieces)
{
    std::string subject(pieces.front());
    // The pieces " Hel" and " lo" give " Hello". The min is for empty pieces, as from a repeated
    // header with nothing after its colon: substr throws when it starts beyond the end.
    for (std::size_t i = 1; i < pieces.size(); ++i)
        subject.append(pieces[i].substr(std::min<std::size_t>(1, pieces[i].size())));
    return subject;
}

// The word must be upper-case, because the values are upper-cased before the search. It may stand
// anywhere in a value.
bool SomeValueContains(const std::vector<std::u16string>& values, std::u16string_view word)
{
    return std::ranges::any_of(values, [word](const std::u16string& value) {
        return TMailText::AnsiUpperCase(value).find(word) != std::u16string::npos;
    });
}
} // namespace

THeaderMap ParseHeaders(std::span<const std::string> lines)
{
    // The temporary vector lives until the call returns, and the result holds decoded copies, so
    // no view outlasts its line.
    return ParseHeaders(std::vector<std::string_view>(lines.begin(), lines.end()));
}

THeaderMap ParseHeaders(std::span<const std::string_view> lines)
{
    THeaderMap headers;
    try {
        TRawHeaders raw = GroupHeaderLines(lines);
        const TCodePageNumber codePage = BlockCodePage(raw);
        for (auto& [key, values] : raw) {
            std::vector<std::u16string> decoded;
            if (key == u"SUBJECT:") {
                // The pieces are joined before decoding, so that text split by the folding is
                // decoded as a whole. For other headers each line is decoded by itself and stays a
                // separate value.
                decoded.push_back(Trimmed(TCharNkfConv::DecodeHeader(JoinSubject(values), codePage)));
            } else {
                decoded.reserve(values.size());
                for (const std::string_view value : values)
                    decoded.push_back(Trimmed(TCharNkfConv::DecodeHeader(value, codePage)));
            }
            // The raw entries come in the map's own order, so the end is the right hint for each
            // insertion.
            headers.emplace_hint(headers.end(), std::move(key), std::move(decoded));
        }
    } catch (const Exception& error) {
        // The headers decoded before the error are still returned.
        TMailWarning::Show(error.Message());
    }
    return headers;
}

TCodePageNumber GetContentTypeCodePage(const std::vector<std::u16string>& values)
{
    // Joining the values first also finds a charset that stands on a folded line.
    return GetCodePageOfContentType(TUtility::Join(values, u" "));
}

TCodePageNumber GetCodePageOfContentType(std::u16string_view contentType)
{
    if (contentType.empty())
        return cpUndetermined;
    // the mails of one sender carry the same Content-Type, and each mail asks for it as written and
    // lower-cased
    struct TKnown
    {
        std::u16string contentType;
        TCodePageNumber codePage = cpUndetermined;
    };
    // One cache for each thread, so no lock is needed. The texts are compared exactly, so the
    // written and the lower-cased form take an entry each.
    thread_local std::array<TKnown, 4> known;
    thread_local std::size_t next = 0;
    for (const TKnown& entry : known) {
        if (entry.contentType == contentType)
            return entry.codePage;
    }
    // Entries are replaced in turn: the fifth different text overwrites the first. The text is
    // stored only after the code page was found, so an exception while reading leaves the old pair
    // intact.
    TKnown& entry = known[next++ % known.size()];
    entry.codePage = ReadCodePageOfContentType(contentType);
    entry.contentType = contentType;
    return entry.codePage;
}

namespace {
TCodePageNumber ReadCodePageOfContentType(std::u16string_view contentType)
{
    // Matches lower-case only, hence the lower-cased input. From charset="utf-8" the group holds
    // utf-8, without the quotes.
    static const TRegEx charset(u"charset=\"?([-_\\w]+)\"?");
    const TRegExMatch match = charset.Match(TMailText::AnsiLowerCase(contentType));
    if (!match.Success || match.Groups.size() < 2 || match.Groups[1].empty())
        return cpUndetermined;
    const TCodePageNumber codePage = TCodePage::GetInstance().GetCodePage(match.Groups[1]);
    // For a charset name that the table does not resolve, the whole Content-Type text is tried
    // instead.
    if (codePage == cpUndetermined)
        return TCodePage::GetCodePageFromString(contentType);
    // Both numbers stand for EUC-JP; 20932 is the one that INkfBinding lists as supported.
    return codePage == 51932 ? 20932 : codePage;
}
} // namespace

std::u16string ExtractBoundary(std::u16string_view contentType)
{
    static constexpr std::u16string_view kParameter = u"boundary";
    // The search runs on the lower-cased copy, but the value is cut from the original, because
    // boundaries are case-sensitive. This relies on lower-casing to keep every character at its
    // position.
    const std::u16string lower = TMailText::AnsiLowerCase(contentType);
    // An occurrence without an equals sign after it is not the parameter, so the search goes on
    // behind it.
    for (std::size_t at = lower.find(kParameter); at != lower.npos; at = lower.find(kParameter, at + 1)) {
        const std::size_t equals = SkipBlanks(lower, at + kParameter.size());
        if (equals < lower.size() && lower[equals] == u'=')
            return ParameterValue(contentType, SkipBlanks(contentType, equals + 1));
    }
    return {};
}

std::u16string GetMediaType(std::u16string_view contentType)
{
    // Trimmed before the cut below, which would otherwise stop at a leading blank. "Text/HTML
    // (note); charset=x" becomes "Text/HTML (note)" here and "text/html" at the end.
    std::u16string type = TMailText::Trim(contentType.substr(0, contentType.find(u';')));
    const auto end = std::ranges::find_if(type, [](char16_t c) { return c <= 0x20 || c == u'('; });
    type.erase(end, type.end());
    return TMailText::AnsiLowerCase(type);
}

// These encodings describe the body and say nothing useful about raw header bytes: UTF-16 and
// UTF-32 text is no plain byte text, and UTF-7 and US-ASCII are 7-bit.
TCodePageNumber GetHeaderCodePage(TCodePageNumber contentTypeCodePage)
{
    switch (contentTypeCodePage) {
    case kUtf16Le:
    case kUtf16Be:
    case kUtf32Le:
    case kUtf32Be:
    case kUtf7:
    case kUsAscii:
        return cpUndetermined;
    default:
        return contentTypeCodePage;
    }
}

// The key must be upper-case with its colon, as HeaderKey makes it. The values come back
// undecoded, with their leading blanks and one for each line, as copies that do not depend on the
// lines.
std::vector<std::string> RawHeaderValues(std::span<const std::string> lines, const std::u16string& key)
{
    TRawHeaders raw = GroupHeaderLines(lines);
    const auto found = FindRaw(raw, key);
    if (found == raw.end() || found->first != key)
        return {};
    return std::vector<std::string>(found->second.begin(), found->second.end());
}

// The tests run in a fixed order, so values that name several encodings yield Base64 first, then
// quoted-printable.
int GetTransferEncoding(const std::vector<std::u16string>& values)
{
    if (IsBase64Encoding(values))
        return teBase64;
    if (IsQuotedPrintableEncoding(values))
        return teQuotedPrintable;
    if (SomeValueContains(values, u"X-UUENCODE"))
        return teUUEncode;
    return teNone;
}

bool IsBase64Encoding(const std::vector<std::u16string>& values)
{
    return SomeValueContains(values, u"BASE64");
}

bool IsQuotedPrintableEncoding(const std::vector<std::u16string>& values)
{
    return SomeValueContains(values, u"QUOTED-PRINTABLE");
}

const std::vector<std::u16string>& HeaderValues(const THeaderMap& headers, const std::u16string& key)
{
    // Static, so that the reference returned for a missing header stays valid. Otherwise the
    // reference points into the map and lasts only as long as its entry.
    static const std::vector<std::u16string> kNone;
    const auto found = headers.find(key);
    return found == headers.end() ? kNone : found->second;
}
