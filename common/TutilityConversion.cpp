#include "common/TutilityConversion.h"

#include "common/EncodeDetect.h"
#include "base/Exception.h"
#include "common/Tcodepage.h"
#include "base/Utf.h"
#include "platform/codepage/CodePageConverter.h"
#include "platform/codepage/KanaWidth.h"
#include "platform/stream/MemoryStream.h"

#include <algorithm>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {
constexpr TCodePageNumber cpShiftJis = 932;
constexpr TCodePageNumber cpUtf16LE = 1200;
constexpr TCodePageNumber cpUtf16BE = 1201;
constexpr TCodePageNumber cpUtf32LE = 12000;
constexpr TCodePageNumber cpUtf32BE = 12001;
constexpr TCodePageNumber cpEucJp = 20932;
constexpr TCodePageNumber cpIso2022Jp = 50220;
constexpr TCodePageNumber cpIso2022JpEsc = 50221;
constexpr TCodePageNumber cpIso2022JpSio = 50222;
constexpr TCodePageNumber cpEucJpWeb = 51932;
constexpr TCodePageNumber cpUtf7 = 65000;
constexpr TCodePageNumber cpUtf8 = 65001;
constexpr std::int32_t kDetectionBytes = 102400;

using namespace std::string_view_literals;

std::string_view AsBytes(const std::vector<std::uint8_t>& bytes)
{
    return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

std::string_view Head(std::string_view bytes, std::int32_t count)
{
    return bytes.substr(0, static_cast<std::size_t>(std::max(count, 0)));
}

// the last character that FixInJisX0208 changes
constexpr char16_t kLastFixedInJisX0208 = 0x301C;

// the Unicode forms that the JIS X 0208 tables give, turned into those that the CP932 tables use
char16_t FixInJisX0208(char16_t c)
{
    // most of a text is ASCII, which no fix touches
    if (c < 0x00A2)
        return c;
    switch (c) {
    case 0x00A2:
        return 0xFFE0;
    case 0x00A3:
        return 0xFFE1;
    case 0x00AC:
        return 0xFFE2;
    case 0x2014:
        return 0x2015;
    case 0x2016:
        return 0x2225;
    case 0x203E:
        return 0xFFE3;
    case 0x2212:
        return 0xFF0D;
    case kLastFixedInJisX0208:
        return 0xFF5E;
    default:
        return c;
    }
}

// the dashes and the overline, which both output fixes write alike
char16_t FixOutDashes(char16_t c)
{
    switch (c) {
    case 0x2011:
    case 0x2012:
    case 0x2013:
        return 0x002D;
    case 0x2014:
        return 0x2015;
    case 0x203E:
        return 0xFFE3;
    default:
        return c;
    }
}

// the Japanese code pages: their texts get a mapping fix on the way out
bool IsJapaneseCodePage(TCodePageNumber codePage)
{
    switch (codePage) {
    case cpShiftJis:
    case cpEucJp:
    case cpIso2022Jp:
    case cpIso2022JpEsc:
    case cpIso2022JpSio:
    case cpEucJpWeb:
        return true;
    default:
        return false;
    }
}

char16_t FixOutCp932(char16_t c)
{
    switch (c) {
    case 0x2212:
    case 0xFE58:
    case 0xFE63:
        return 0xFF0D;
    default:
        return FixOutDashes(c);
    }
}

char16_t FixOutJisX0208(char16_t c)
{
    switch (c) {
    case 0x2225:
        return 0x2016;
    case 0xFE58:
    case 0xFE63:
    case 0xFF0D:
        return 0x2212;
    case 0xFF5E:
        return 0x301C;
    case 0xFFE0:
        return 0x00A2;
    case 0xFFE1:
        return 0x00A3;
    case 0xFFE2:
        return 0x00AC;
    default:
        return FixOutDashes(c);
    }
}

char32_t FixOutJisX0213(char32_t c)
{
    switch (c) {
    case 0x525D:
        return 0x5265;
    case 0x5861:
        return 0x586B;
    case 0x9830:
        return 0x982C;
    case 0x20B9F:
        return 0x53F1;
    default:
        return c;
    }
}

// On code points; a surrogate half without its partner does not survive.
std::u16string ApplyJisX0213Step(std::u16string_view text)
{
    std::u16string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const auto [c, units] = CodePointAt(text, i);
        i += units;
        if (c < 0xD800 || c > 0xDFFF)
            AppendCodePoint(out, FixOutJisX0213(c));
    }
    return out;
}

bool TakesJisX0208FixIn(TCodePageNumber codePage)
{
    switch (codePage) {
    case cpUtf16LE:
    case cpUtf16BE:
    case cpEucJp:
    case cpIso2022Jp:
    case cpIso2022JpEsc:
    case cpIso2022JpSio:
    case cpEucJpWeb:
    case cpUtf8:
        return true;
    default:
        return false;
    }
}

void FixInPlace(std::u16string& text, TCodePageNumber codePage)
{
    if (TakesJisX0208FixIn(codePage)) {
        // kana and kanji come after every character the fix touches
        for (char16_t& c : text) {
            if (c >= 0x00A2 && c <= kLastFixedInJisX0208)
                c = FixInJisX0208(c);
        }
    }
}

// The byte-order mark that decoding drops: UTF-8 for 65001, and for the UTF-16 and UTF-32 forms the mark
// of their own byte order only (one of the other order is data).
std::string_view OwnMark(TCodePageNumber codePage)
{
    switch (codePage) {
    case cpUtf8:
        return "\xEF\xBB\xBF"sv;
    case cpUtf16LE:
        return "\xFF\xFE"sv;
    case cpUtf16BE:
        return "\xFE\xFF"sv;
    case cpUtf32LE:
        return "\xFF\xFE\x00\x00"sv;
    case cpUtf32BE:
        return "\x00\x00\xFE\xFF"sv;
    default:
        return {};
    }
}

// Code pages whose decoder keeps no state across a line feed, decodes it as itself and never takes it as
// part of a multi-byte character, so that a text reads the same line by line as joined by line feeds.
bool ReadsAlikeJoined(TCodePageNumber codePage)
{
    return codePage == cpUtf8 || IsJapaneseCodePage(codePage);
}

bool EndsLineOrTakesFix(char16_t c, bool fix)
{
    return c == u'\n' || (fix && c >= 0x00A2 && c <= kLastFixedInJisX0208);
}

// The first unit from at on that ends a line or, with fix, that the JIS X 0208 fix may change; end for none.
// Eight units at a time where it can: kana and kanji, the bulk of a Japanese text, are neither.
char16_t* NextLineEndOrFix(char16_t* at, char16_t* end, bool fix)
{
#if defined(__SSE2__)
    const __m128i lineFeed = _mm_set1_epi16(u'\n');
    const __m128i first = _mm_set1_epi16(static_cast<short>(0x00A2));
    const __m128i span = _mm_set1_epi16(static_cast<short>(kLastFixedInJisX0208 - 0x00A2));
    const __m128i zero = _mm_setzero_si128();
    for (; end - at >= 8; at += 8) {
        const __m128i units = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
        __m128i stops = _mm_cmpeq_epi16(units, lineFeed);
        if (fix) {
            // unit - 0xA2 <= span as unsigned numbers: nothing is left of it less span, saturated at 0
            const __m128i above = _mm_subs_epu16(_mm_sub_epi16(units, first), span);
            stops = _mm_or_si128(stops, _mm_cmpeq_epi16(above, zero));
        }
        if (const int mask = _mm_movemask_epi8(stops); mask != 0)
            return at + __builtin_ctz(static_cast<unsigned>(mask)) / 2;
    }
#endif
    while (at != end && !EndsLineOrTakesFix(*at, fix))
        ++at;
    return at;
}

// Whether the bytes read as the characters of their values: ASCII but for the bytes that switch the
// character sets of ISO-2022-JP, in a code page that reads ASCII so.
bool ReadsAsciiAsItself(TCodePageNumber codePage, std::string_view bytes)
{
    return ReadsAlikeJoined(codePage) && std::ranges::all_of(bytes, [](char byte) {
               return static_cast<unsigned char>(byte) < 0x80 && byte != '\x1B' && byte != '\x0E' && byte != '\x0F';
           });
}

char16_t FullWidthOf(char16_t c)
{
    if (c == u' ') {
        return 0x3000;
    }
    if (c >= 0x21 && c <= 0x7E) {
        return static_cast<char16_t>(c - 0x21 + 0xFF01);
    }
    switch (c) {
    case 0x00A2:
        return 0xFFE0;
    case 0x00A3:
        return 0xFFE1;
    case 0x00AC:
        return 0xFFE2;
    case 0x00AF:
        return 0xFFE3;
    case 0x00A6:
        return 0xFFE4;
    case 0x00A5:
        return 0xFFE5;
    case 0x20A9:
        return 0xFFE6;
    default:
        return c;
    }
}

std::u16string ToFullWidth(std::u16string_view text)
{
    std::u16string out;
    out.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        std::size_t consumed = 0;
        if (const char16_t kana = TKanaWidth::FullWidthKatakana(text, i, consumed); kana != 0) {
            out += kana;
            i += consumed;
        } else {
            out += FullWidthOf(text[i]);
            ++i;
        }
    }
    return out;
}
} // namespace

namespace TUtility {
std::u16string ToUnicode(std::string_view bytes, TCodePageNumber codePage)
{
    if (codePage == cpUndetermined || ReadsAsciiAsItself(codePage, bytes)) {
        return Latin1ToUtf16(bytes);
    }
    if (const std::string_view mark = OwnMark(codePage); !mark.empty() && bytes.starts_with(mark)) {
        bytes.remove_prefix(mark.size());
    }
    std::u16string text = TCodePageConverter::AnsiToUTF16(bytes, codePage);
    FixInPlace(text, codePage);
    return text;
}

std::vector<std::u16string> ToUnicodeLines(std::span<const std::string> lines, TCodePageNumber codePage)
{
    return ToUnicodeLines(std::vector<std::string_view>(lines.begin(), lines.end()), codePage);
}

std::vector<std::u16string> ToUnicodeLines(std::span<const std::string_view> lines, TCodePageNumber codePage)
{
    std::vector<std::u16string> converted;
    converted.reserve(lines.size());
    if (lines.empty())
        return converted;
    if (ReadsAlikeJoined(codePage)) {
        const std::string_view mark = OwnMark(codePage);
        std::size_t size = 0;
        for (const std::string_view line : lines)
            size += line.size() + 1;
        std::string joined;
        joined.reserve(size);
        for (const std::string_view line : lines) {
            // a line of its own would lose its byte-order mark
            const std::string_view bytes = !mark.empty() && line.starts_with(mark) ? line.substr(mark.size()) : line;
            joined += bytes;
            joined += '\n';
        }
        joined.pop_back();
        std::u16string text = TCodePageConverter::AnsiToUTF16(joined, codePage);
        // the lines cut and fixed in one pass over the text
        const bool fix = TakesJisX0208FixIn(codePage);
        char16_t* start = text.data();
        char16_t* const end = start + text.size();
        for (char16_t* at = start; (at = NextLineEndOrFix(at, end, fix)) != end; ++at) {
            if (*at == u'\n') {
                converted.emplace_back(start, at);
                start = at + 1;
            } else {
                *at = FixInJisX0208(*at);
            }
        }
        converted.emplace_back(start, end);
        if (converted.size() == lines.size())
            return converted;
        // a converter that is missing gives nothing for the joined text as for each line
        converted.clear();
    }
    for (const std::string_view line : lines)
        converted.push_back(ToUnicode(line, codePage));
    return converted;
}

std::u16string ToUnicode(std::string_view bytes)
{
    return ToUnicode(bytes, CheckCharset(bytes, kDetectionBytes));
}

std::u16string ToUnicode(TStream& stream)
{
    const TCodePageNumber codePage = CheckCharset(stream, kDetectionBytes);
    return ToUnicode(ReadByteFromStream(stream), codePage);
}

std::string UnicodeToAnsi(std::u16string_view text, TCodePageNumber codePage)
{
    std::string bytes;
    AppendAnsi(bytes, text, codePage);
    return bytes;
}

void AppendAnsi(std::string& out, std::u16string_view text, TCodePageNumber codePage)
{
    TCodePageNumber target = codePage;
    if (codePage == 0) {
        target = cpAnsi;
    } else if (codePage == cpEucJpWeb) {
        target = cpEucJp;
    }
    // the fix follows the code page the caller named: none for 0, the JIS X 0208 fix for 51932
    if (IsJapaneseCodePage(codePage))
        TCodePageConverter::AppendUTF16ToAnsi(out, MappingFixOut(text, codePage), target);
    else
        TCodePageConverter::AppendUTF16ToAnsi(out, text, target);
}

std::string UnicodeToUTF16LE(std::u16string_view text)
{
    return TCodePageConverter::UTF16ToAnsi(text, cpUtf16LE);
}

std::string UnicodeToUTF16BE(std::u16string_view text)
{
    return TCodePageConverter::UTF16ToAnsi(text, cpUtf16BE);
}

std::string UniToRaw(std::u16string_view text)
{
    std::string bytes(text.size(), '\0');
    std::ranges::transform(text, bytes.begin(), [](char16_t c) { return static_cast<char>(c & 0xFF); });
    return bytes;
}

std::u16string MappingFixIn(std::u16string_view text, TCodePageNumber codePage)
{
    std::u16string fixed(text);
    FixInPlace(fixed, codePage);
    return fixed;
}

std::u16string MappingFixOut(std::u16string_view text, TCodePageNumber codePage)
{
    std::u16string fixed(text);
    if (!IsJapaneseCodePage(codePage))
        return fixed;
    std::ranges::transform(fixed, fixed.begin(), codePage == cpShiftJis ? FixOutCp932 : FixOutJisX0208);
    return ApplyJisX0213Step(fixed);
}

std::string ToIEConv(std::string_view bytes, TCodePageNumber fromCodePage, TCodePageNumber toCodePage)
{
    if (fromCodePage == toCodePage) {
        return std::string(bytes);
    }
    if (fromCodePage == cpUtf8 && HasUtf8Bom(bytes)) {
        bytes.remove_prefix(3);
    }
    if (!TCodePageConverter::IsKnownCodePage(fromCodePage) || !TCodePageConverter::IsKnownCodePage(toCodePage)) {
        throw Exception(u"IEコンポーネントの初期化に失敗しました。(2)");
    }
    std::string converted
        = TCodePageConverter::UTF16ToAnsi(TCodePageConverter::AnsiToUTF16(bytes, fromCodePage), toCodePage);
    if (converted.empty()) {
        throw Exception(u"IEコンポーネントによる変換に失敗しました。");
    }
    return converted;
}

std::u16string Convert(std::u16string_view text, std::uint32_t mapFlags)
{
    if ((mapFlags & LCMAP_FULLWIDTH) == 0) {
        return std::u16string(text);
    }
    return ToFullWidth(text);
}

TCodePageNumber CheckCharset(std::string_view bytes, std::int32_t bufferSize)
{
    return EncodingToCodePage(::CheckEncoding(Head(bytes, bufferSize), {ieUTF7}));
}

TCodePageNumber CheckCharset(TStream& stream, std::int32_t bufferSize)
{
    return EncodingToCodePage(::CheckEncoding(stream, bufferSize, {ieUTF7}));
}

TCodePageNumber CheckEncoding(std::string_view bytes, std::int32_t size)
{
    return EncodingToCodePage(::CheckEncoding(Head(bytes, size)));
}

TCodePageNumber CheckEncoding(TStream& stream, std::int32_t size)
{
    stream.SetPosition(0);
    return CheckCharset(stream, size);
}

TCodePageNumber EncodingToCodePage(std::int32_t encodeDetectIndex)
{
    switch (encodeDetectIndex) {
    case edShiftJIS:
        return cpShiftJis;
    case edEUCJP:
        return cpEucJp;
    case edISO2022JP:
        return cpIso2022Jp;
    case edUTF16LE:
        return cpUtf16LE;
    case edUTF16BE:
        return cpUtf16BE;
    case edUTF8:
    case edUTF8BOM:
        return cpUtf8;
    case edUTF32LE:
        return cpUtf32LE;
    case edUTF32BE:
        return cpUtf32BE;
    case edUTF7:
        return cpUtf7;
    default:
        return cpUndetermined;
    }
}

bool HasUtf8Bom(std::string_view bytes)
{
    return bytes.starts_with("\xEF\xBB\xBF"sv);
}

bool HasUtf8Bom(const std::vector<std::uint8_t>& bytes)
{
    return HasUtf8Bom(AsBytes(bytes));
}

bool HasUtf16LEBom(std::string_view bytes)
{
    return bytes.starts_with("\xFF\xFE"sv);
}

bool HasUtf16LEBom(const std::vector<std::uint8_t>& bytes)
{
    return HasUtf16LEBom(AsBytes(bytes));
}

bool HasUtf16BEBom(std::string_view bytes)
{
    return bytes.starts_with("\xFE\xFF"sv);
}

bool HasUtf16BEBom(const std::vector<std::uint8_t>& bytes)
{
    return HasUtf16BEBom(AsBytes(bytes));
}

TCodePageNumber CheckFileBom(std::string_view text)
{
    for (const TCodePageNumber codePage : {cpUtf8, cpUtf16LE, cpUtf16BE}) {
        if (text.starts_with(TCodePage::GetPreamble(codePage))) {
            return codePage;
        }
    }
    return 0;
}

std::string GetPreamble(TCodePageNumber codePage)
{
    return TCodePage::GetPreamble(codePage);
}

std::string BytesToRawByteString(const std::vector<std::uint8_t>& bytes)
{
    return std::string(AsBytes(bytes));
}

std::vector<std::uint8_t> RawByteStringToBytes(std::string_view bytes, std::int32_t size)
{
    const std::string_view head = Head(bytes, size);
    return {head.begin(), head.end()};
}

std::string ReadByteFromStream(TStream& stream)
{
    stream.SetPosition(0);
    std::string bytes(static_cast<std::size_t>(std::max<std::int64_t>(stream.GetSize(), 0)), '\0');
    std::size_t filled = 0;
    while (filled < bytes.size()) {
        const std::size_t count = stream.Read(bytes.data() + filled, bytes.size() - filled);
        if (count == 0) {
            break;
        }
        filled += count;
    }
    return bytes;
}

std::string StreamToRawByteString(const TMemoryStream& stream)
{
    return stream.Memory();
}
} // namespace TUtility
