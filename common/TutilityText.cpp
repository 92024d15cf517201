/*
 * Supplies free functions on UTF-16 and byte strings: pattern matching, searching, trimming,
 * quoting, cutting and wrapping by display width, HTML and URL coding, and file names. Inputs are
 * not modified and results are returned by value, so no result refers back into an argument.
 * Templates in the unnamed namespace hold the logic that UTF-16 and byte overloads share. Between
 * calls only a few regex objects remain, each built on first use. Loops that read with CodePointAt
 * advance by the units it reports, which keeps surrogate pairs together.
 */
#include "common/TutilityText.h"

#include "common/AsciiCase.h"
#include "base/Exception.h"
#include "base/Utf.h"
#include "platform/codepage/CodePageConverter.h"
#include "platform/unicode/EastAsianWidth.h"

#include <algorithm>
#include <array>
#include <cstdio>

namespace {
// Ambiguous characters are full-width where the system's ANSI code page is an East Asian one.
constexpr bool kEastAsianLocale = cpAnsi == 932 || cpAnsi == 936 || cpAnsi == 949 || cpAnsi == 950;

constexpr char16_t kCR = u'\r';
constexpr char16_t kLF = u'\n';

// Covers CR, LF and NUL as well, so the trimming functions also strip line ends at the edges of a
// text.
bool IsBlank(char16_t c)
{
    return c <= 0x20 || c == 0x3000;
}

bool IsLineEnd(char16_t c)
{
    return c == kCR || c == kLF;
}

// The offset only sets where the search begins; the result still counts from the start of s.
// Looking for "b" in "abcb" from offset 3 searches from index 2, finds index 3 and returns 4.
template <typename Char>
std::int32_t PosFrom(std::basic_string_view<Char> subStr, std::basic_string_view<Char> s, std::int32_t offset)
{
    if (subStr.empty() || offset < 1 || static_cast<std::size_t>(offset) > s.size())
        return 0;
    const std::size_t found = s.find(subStr, static_cast<std::size_t>(offset - 1));
    return found == s.npos ? 0 : static_cast<std::int32_t>(found + 1);
}

template <typename Char> std::int32_t Count(std::basic_string_view<Char> str, std::basic_string_view<Char> subStr)
{
    // An empty subStr would be found at the same place again and again, and the loop below would
    // not end.
    if (subStr.empty())
        return 0;
    std::int32_t count = 0;
    // Resumes behind the whole hit, so "aa" occurs once in "aaa".
    for (std::size_t at = str.find(subStr); at != str.npos; at = str.find(subStr, at + subStr.size()))
        ++count;
    return count;
}

// Each CR LF pair also counts as one CR and one LF, so the pairs are subtracted to leave the lone
// ones. With one pair and two lone LFs the counts are 1, 0 and 2, which gives LF. LF or CR wins a
// tie against the pairs, but a tie between LF and CR, or a text without line ends, gives CRLF.
template <typename Char> TReturnCode MostUsedReturn(std::basic_string_view<Char> s)
{
    static constexpr Char crlf[] = {Char('\r'), Char('\n')};
    const std::int32_t pairs = Count(s, std::basic_string_view<Char>(crlf, 2));
    const std::int32_t cr = Count(s, std::basic_string_view<Char>(crlf, 1)) - pairs;
    const std::int32_t lf = Count(s, std::basic_string_view<Char>(crlf + 1, 1)) - pairs;
    if (lf >= pairs && lf > cr)
        return TReturnCode::IS_RETURN_LF;
    if (cr >= pairs && cr > lf)
        return TReturnCode::IS_RETURN_CR;
    return TReturnCode::IS_RETURN_CRLF;
}

// Empty elements still get their separators: "a", "" and "b" joined with a comma give "a,,b".
template <typename Char>
std::basic_string<Char> JoinAll(const std::vector<std::basic_string<Char>>& strings, std::basic_string_view<Char> sep)
{
    std::basic_string<Char> result;
    for (std::size_t i = 0; i < strings.size(); ++i) {
        if (i > 0)
            result += sep;
        result += strings[i];
    }
    return result;
}

// Works in one pass over the source, so inserted text is not searched again. The text in from must
// not be empty, because start would then stop advancing.
std::u16string ReplaceAll(std::u16string_view s, std::u16string_view from, std::u16string_view to)
{
    std::u16string result;
    std::size_t start = 0;
    for (std::size_t at = s.find(from); at != s.npos; at = s.find(from, start)) {
        result.append(s.substr(start, at - start)).append(to);
        start = at + from.size();
    }
    result.append(s.substr(start));
    return result;
}

// Half-width katakana U+FF61 to U+FF9F, in block order, and their full-width forms.
constexpr std::u16string_view kHalfWidthKana = u"｡｢｣､･ｦｧｨｩｪｫｬｭｮｯｰｱｲｳｴｵｶｷｸｹｺｻｼｽｾｿﾀﾁﾂﾃﾄﾅﾆﾇﾈﾉﾊﾋﾌﾍﾎﾏﾐﾑﾒﾓﾔﾕﾖﾗﾘﾙﾚﾛﾜﾝﾞﾟ";
constexpr std::u16string_view kFullWidthKana = u"。「」、・ヲァィゥェォャュョッーアイウエオカキクケコサシスセソタチツテ"
                                               u"トナニヌネノハヒフヘホマミムメモヤユヨラリルレロワン゛゜";
// ToZenkaku uses an index found in the first table to read the second, so both need the same
// length and the same order. Only the length is checked here.
static_assert(kHalfWidthKana.size() == 63 && kFullWidthKana.size() == 63);

// A half-width katakana and the sound mark after it are two characters, while the composed
// full-width form is one.
struct TSoundMarkPair
{
    char16_t kana;
    char16_t mark;
    char16_t composed;
};
constexpr TSoundMarkPair kSoundMarkPairs[] = {
    {u'ｶ', u'ﾞ', u'ガ'}, {u'ｷ', u'ﾞ', u'ギ'}, {u'ｸ', u'ﾞ', u'グ'}, {u'ｹ', u'ﾞ', u'ゲ'}, {u'ｺ', u'ﾞ', u'ゴ'},
    {u'ｻ', u'ﾞ', u'ザ'}, {u'ｼ', u'ﾞ', u'ジ'}, {u'ｽ', u'ﾞ', u'ズ'}, {u'ｾ', u'ﾞ', u'ゼ'}, {u'ｿ', u'ﾞ', u'ゾ'},
    {u'ﾀ', u'ﾞ', u'ダ'}, {u'ﾁ', u'ﾞ', u'ヂ'}, {u'ﾂ', u'ﾞ', u'ヅ'}, {u'ﾃ', u'ﾞ', u'デ'}, {u'ﾄ', u'ﾞ', u'ド'},
    {u'ﾊ', u'ﾞ', u'バ'}, {u'ﾊ', u'ﾟ', u'パ'}, {u'ﾋ', u'ﾞ', u'ビ'}, {u'ﾋ', u'ﾟ', u'ピ'}, {u'ﾌ', u'ﾞ', u'ブ'},
    {u'ﾌ', u'ﾟ', u'プ'}, {u'ﾍ', u'ﾞ', u'ベ'}, {u'ﾍ', u'ﾟ', u'ペ'}, {u'ﾎ', u'ﾞ', u'ボ'}, {u'ﾎ', u'ﾟ', u'ポ'},
    {u'ｳ', u'ﾞ', u'ヴ'},
};

// Zero can stand for "no such pair" because no entry in the table composes to U+0000.
char16_t ComposedKana(char16_t kana, char16_t mark)
{
    for (const TSoundMarkPair& pair : kSoundMarkPairs)
        if (pair.kana == kana && pair.mark == mark)
            return pair.composed;
    return 0;
}

// The replacement is a view rather than a single character so that it can be empty, which removes
// the character.
struct TFileNameReplacement
{
    char16_t from;
    std::u16string_view to;
};
constexpr TFileNameReplacement kFileNameReplacements[] = {
    {u'\\', u"￥"}, {u'/', u"／"}, {u':', u"："}, {u'*', u"＊"}, {u'?', u"？"}, {u'"', u"”"},
    {u'<', u"＜"},  {u'>', u"＞"}, {u'|', u"｜"}, {u'\t', u""},  {u'\n', u""},  {u'\r', u""},
};
} // namespace

namespace TUtility {
std::u16string GetRegexText(std::u16string_view s, std::u16string_view regex, const TRegExOptions& options)
{
    if (s.empty() || regex.empty())
        return {};
    TRegExMatch match = TRegEx(regex, options).Match(s);
    // Element 0 is not a capture group, so fewer than two elements means that there is no group 1
    // to return.
    if (!match.Success || match.Groups.size() < 2)
        return {};
    return std::move(match.Groups[1]);
}

std::vector<std::u16string> GetRegexTextList(std::u16string_view s, std::u16string_view regex)
{
    if (s.empty() || regex.empty())
        return {};
    TRegExMatch match = TRegEx(regex).Match(s);
    if (!match.Success)
        return {};
    // Starts at the second element to leave out element 0; the strings are moved because match is
    // discarded afterwards.
    return std::vector<std::u16string>(std::make_move_iterator(match.Groups.begin() + 1),
                                       std::make_move_iterator(match.Groups.end()));
}

// Unlike the two functions above, this one hands an empty text or pattern to the regex instead of
// answering early.
bool IsMatchRegex(std::u16string_view s, std::u16string_view regex)
{
    return TRegEx(regex).IsMatch(s);
}

// The answer comes from constructing the regex and seeing whether it throws; the pattern is not
// run against a text.
bool ValidateRegexp(std::u16string_view regex)
{
    try {
        TRegEx compiled(regex, {TRegExOption::roCompiled});
        return true;
    } catch (const Exception&) {
        return false;
    }
}

bool IsUrl(std::u16string_view s)
{
    // Anchored at both ends, so the whole text has to fit: http or https, two slashes and at least
    // one character from the ASCII list. A blank or a Japanese letter inside makes it fail.
    static const TRegEx url(u"^https?(:\\/\\/[-\\_\\.!~\\*'\\(\\)a-zA-Z0-9;\\/\\?:\\@&=\\+\\$,%#]+)$");
    return url.IsMatch(s);
}

// The first group is greedy and leaves just three digits to the second, so each pass puts one
// comma into a run of four or more digits. 1234567 becomes 1234,567, then 1,234,567; the next pass
// changes nothing and ends the loop.
std::u16string ToCommaText(std::u16string_view s)
{
    static const TRegEx thousands(u"([-+]?\\d+)(\\d\\d\\d)");
    std::u16string text(s);
    for (;;) {
        std::u16string next = thousands.Replace(text, u"$1,$2");
        if (next == text)
            return text;
        text = std::move(next);
    }
}

std::u16string DeleteBlankLine(std::u16string_view s)
{
    // At least two line ends in a row are needed for a match, and $1 keeps the style of the first.
    // A line holding blanks interrupts the run and therefore stays, and a lone CR does not count
    // as a line end.
    static const TRegEx blankLines(u"(\\r\\n|\\n)(\\r\\n|\\n)+");
    if (s.empty())
        return {};
    return blankLines.Replace(s, u"$1");
}

std::u16string Join(const std::vector<std::u16string>& strings, std::u16string_view sep)
{
    return JoinAll(strings, sep);
}

std::string Join(const std::vector<std::string>& strings, std::string_view sep)
{
    return JoinAll(strings, sep);
}

std::int32_t PosEx(std::u16string_view subStr, std::u16string_view s, std::int32_t offset)
{
    return PosFrom(subStr, s, offset);
}

std::int32_t PosEx(std::string_view subStr, std::string_view s, std::int32_t offset)
{
    return PosFrom(subStr, s, offset);
}

std::int32_t RightPos(std::u16string_view subStr, std::u16string_view str)
{
    // searching again from one past each hit ends at the last start of an occurrence
    if (subStr.empty())
        return 0;
    const std::size_t found = str.rfind(subStr);
    return found == str.npos ? 0 : static_cast<std::int32_t>(found + 1);
}

// The same search as RightPos with the parameters in the opposite order; both have the same type,
// so the compiler does not notice a mix-up.
std::int32_t RPos(std::u16string_view str, std::u16string_view subStr)
{
    return RightPos(subStr, str);
}

std::int32_t CountString(std::u16string_view str, std::u16string_view subStr)
{
    return Count(str, subStr);
}

std::int32_t CountString(std::string_view str, std::string_view subStr)
{
    return Count(str, subStr);
}

// The end marker is searched for only behind the start marker, so an earlier one does no harm.
// With "a=1;b=2;", "b=" and ";" the start is 6, the rest is "2;" and the result is "2".
std::u16string GetRangeText(std::u16string_view s, std::u16string_view fromStr, std::u16string_view toStr)
{
    std::size_t start = 0;
    if (!fromStr.empty()) {
        const std::size_t from = s.find(fromStr);
        if (from != s.npos)
            start = from + fromStr.size();
    }
    std::u16string_view rest = s.substr(start);
    // When toStr is missing, find returns npos and substr keeps the whole rest, so that case needs
    // no branch.
    if (!toStr.empty())
        rest = rest.substr(0, rest.find(toStr));
    return std::u16string(rest);
}

bool Has(const std::vector<std::int32_t>& ids, std::int32_t id)
{
    return std::find(ids.begin(), ids.end(), id) != ids.end();
}

std::u16string TrimLeft(std::u16string_view s)
{
    std::size_t start = 0;
    while (start < s.size() && IsBlank(s[start]))
        ++start;
    return std::u16string(s.substr(start));
}

std::u16string TrimRight(std::u16string_view s)
{
    std::size_t end = s.size();
    while (end > 0 && IsBlank(s[end - 1]))
        --end;
    return std::u16string(s.substr(0, end));
}

std::u16string Trim(std::u16string_view s)
{
    // The temporary from TrimLeft lives until the end of the full expression, so the view
    // TrimRight takes of it stays valid.
    return TrimRight(TrimLeft(s));
}

// Lines are cut at the line ends before trimming, because Trim would treat CR and LF as blanks and
// remove them. Between the CR and LF of a pair lies an empty piece, which adds nothing.
std::u16string TrimMultiLine(std::u16string_view s)
{
    std::u16string result;
    std::size_t start = 0;
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (IsLineEnd(s[i])) {
            result += Trim(s.substr(start, i - start));
            result += s[i];
            start = i + 1;
        }
    }
    // The last line has no line end behind it, so the loop has not added it yet.
    result += Trim(s.substr(start));
    return result;
}

std::u16string TrimNullText(std::u16string_view s)
{
    std::u16string result(s);
    std::erase(result, u'\0');
    return result;
}

// Removes the whole run of line ends at the end, not just one: "a" followed by two CR LF pairs
// gives "a". A blank behind them stops the removal.
std::u16string DeleteLastReturn(std::u16string_view s)
{
    std::size_t end = s.size();
    while (end > 0 && IsLineEnd(s[end - 1]))
        --end;
    return std::u16string(s.substr(0, end));
}

std::u16string DeleteReturn(std::u16string_view text)
{
    std::u16string result(text);
    std::erase_if(result, IsLineEnd);
    return result;
}

std::u16string Crlf2Br(std::u16string_view s)
{
    // The pairs have to go first; otherwise a CR LF would turn into two tags.
    return ReplaceAll(ReplaceAll(ReplaceAll(s, u"\r\n", u"<br />"), u"\r", u"<br />"), u"\n", u"<br />");
}

TReturnCode CheckReturn(std::u16string_view s)
{
    return MostUsedReturn(s);
}

TReturnCode CheckReturn(std::string_view s)
{
    return MostUsedReturn(s);
}

// Strips every leading and trailing quote, however many there are, and leaves quotes inside as
// they stand, doubled ones included. A text of nothing but quotes gives an empty result.
std::u16string DequotedStr(std::u16string_view s, char16_t quote)
{
    const std::size_t start = s.find_first_not_of(quote);
    if (start == s.npos)
        return {};
    const std::size_t end = s.find_last_not_of(quote);
    return std::u16string(s.substr(start, end - start + 1));
}

std::u16string QuotedStr(std::u16string_view s, char16_t quote)
{
    std::u16string quoted(1, quote);
    for (const char16_t c : s) {
        quoted += c;
        if (c == quote)
            quoted += quote;
    }
    return quoted + quote;
}

// With "a""b"c as input, quotes included, the result is a"b and the c is ignored. Without a
// closing quote the rest of src is taken.
std::u16string ExtractQuoted(std::u16string_view src, char16_t /*quote*/)
{
    if (src.empty() || src[0] != u'"')
        return {};
    std::u16string result;
    for (std::size_t i = 1; i < src.size(); ++i) {
        if (src[i] == u'"') {
            // A quote at the end or before a different character closes the string; otherwise the
            // first of the two is skipped and the second is added.
            if (i + 1 >= src.size() || src[i + 1] != u'"')
                break;
            ++i;
        }
        result += src[i];
    }
    return result;
}

// Lowers all ASCII letters first and then raises only the first character, so "hELLO wORLD" gives
// "Hello world". Other letters keep their case.
std::u16string Capitalize(std::u16string_view str)
{
    std::u16string result(str);
    for (char16_t& c : result)
        if (c >= u'A' && c <= u'Z')
            c = static_cast<char16_t>(c - u'A' + u'a');
    if (!result.empty() && result[0] >= u'a' && result[0] <= u'z')
        result[0] = static_cast<char16_t>(result[0] - u'a' + u'A');
    return result;
}

std::string UpperCase(std::string_view s)
{
    std::string result(s);
    for (char& c : result)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return result;
}

std::string LowerCase(std::string_view s)
{
    std::string result(s);
    for (char& c : result)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return result;
}

// Accepts ASCII digits only, so "-5" and an empty text fail. The length is not limited, so a true
// result does not mean that the number fits an integer type.
bool IsInt(std::u16string_view text)
{
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char16_t c) { return c >= u'0' && c <= u'9'; });
}

bool IsAsciiOnly(std::string_view text)
{
    // Where char is signed, bytes from 0x80 up are negative and would pass the comparison without
    // the cast. An empty text counts as ASCII.
    return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

bool IsAsciiOnly(std::u16string_view text)
{
    return std::all_of(text.begin(), text.end(), [](char16_t c) { return c < 0x80; });
}

// Sees one UTF-16 unit, so it cannot judge a surrogate pair. Ambiguous characters count as single
// here whatever the code page, unlike in SetByteLength.
bool IsSingleLengthChar(char16_t c)
{
    const TEastAsianWidth width = GetEastAsianWidth(c);
    return width != TEastAsianWidth::eawFullwidth && width != TEastAsianWidth::eawWide;
}

std::u16string SetByteLength(std::u16string_view s, std::int32_t count)
{
    std::int32_t width = 0;
    std::size_t i = 0;
    while (i < s.size()) {
        const auto [code, units] = CodePointAt(s, i);
        const TEastAsianWidth eaw = GetEastAsianWidth(code);
        const bool full = eaw == TEastAsianWidth::eawFullwidth || eaw == TEastAsianWidth::eawWide
            || (kEastAsianLocale && eaw == TEastAsianWidth::eawAmbiguous);
        width += full ? 2 : 1;
        // The width is added before the test while i still stands at the character, so one that
        // does not fit is left out. For "aあb" and a count of 2 the width goes 1, then 3, and the
        // result is "a". A count of zero or less gives an empty text.
        if (width > count)
            break;
        i += units;
    }
    return std::u16string(s.substr(0, i));
}

// Only characters in the half-width table change; ASCII letters, digits and everything else pass
// through. ｶ followed by ﾞ gives ガ, while ｶ before another character gives カ.
std::u16string ToZenkaku(std::u16string_view str)
{
    std::u16string result;
    result.reserve(str.size());
    for (std::size_t i = 0; i < str.size(); ++i) {
        const char16_t c = str[i];
        const std::size_t index = kHalfWidthKana.find(c);
        if (index == kHalfWidthKana.npos) {
            result += c;
            continue;
        }
        const char16_t composed = i + 1 < str.size() ? ComposedKana(c, str[i + 1]) : 0;
        if (composed != 0) {
            result += composed;
            // The sound mark is already part of the composed character, so it is skipped.
            ++i;
        } else {
            result += kFullWidthKana[index];
        }
    }
    return result;
}

// Text with several lines needs no splitting here, since WordRapSingleLine starts its column again
// at each CR or LF.
std::u16string WordRap(std::u16string_view s, std::int32_t lineLength, std::u16string_view lineFeed)
{
    return WordRapSingleLine(s, lineLength, lineFeed);
}

// Inserts lineFeed before the character that would overflow, even within a word, and not after the
// last one. With a length of 3, "aああ" fills the columns 1 and 3, and the second あ would need 5, so
// the break falls before it. A length of zero or less returns the text unchanged.
std::u16string WordRapSingleLine(std::u16string_view s, std::int32_t lineLength, std::u16string_view lineFeed)
{
    if (s.empty() || lineLength <= 0)
        return std::u16string(s);
    std::u16string result;
    std::int32_t column = 0;
    for (std::size_t i = 0; i < s.size();) {
        const auto [code, units] = CodePointAt(s, i);
        switch (GetEastAsianWidth(code)) {
        case TEastAsianWidth::eawHalfwidth:
        case TEastAsianWidth::eawNarrow:
            if (column == lineLength) {
                result += lineFeed;
                column = 0;
            }
            column += 1;
            break;
        case TEastAsianWidth::eawFullwidth:
        case TEastAsianWidth::eawWide:
        // Ambiguous characters take two columns here on every code page.
        case TEastAsianWidth::eawAmbiguous:
            if (column + 2 > lineLength) {
                result += lineFeed;
                column = 0;
            }
            column += 2;
            break;
        // Neutral characters take no column, yet on a full line they move to the next one. CR and
        // LF only reset the column, so a line that is exactly full gets no second break before its
        // own line end.
        case TEastAsianWidth::eawNeutral:
            if (code == kCR || code == kLF) {
                column = 0;
            } else if (column == lineLength) {
                result += lineFeed;
                column = 0;
            }
            break;
        }
        result += s.substr(i, units);
        i += units;
    }
    return result;
}

std::u16string HtmlEscape(std::u16string_view str)
{
    std::u16string result;
    for (std::size_t i = 0; i < str.size();) {
        const auto [code, units] = CodePointAt(str, i);
        switch (code) {
        case u'"':
            result += u"&quot;";
            break;
        case u'&':
            result += u"&amp;";
            break;
        case u'<':
            result += u"&lt;";
            break;
        case u'>':
            result += u"&gt;";
            break;
        default:
            // Characters beyond the basic plane become hexadecimal references, such as &#x1F600;
            // for U+1F600. The longest, &#x10FFFF;, has 10 characters and fits the buffer with its
            // terminator.
            if (code > 0xFFFF) {
                char reference[16];
                std::snprintf(reference, sizeof reference, "&#x%X;", static_cast<unsigned>(code));
                result += Latin1ToUtf16(reference);
            } else {
                result += str.substr(i, units);
            }
        }
        i += units;
    }
    return result;
}

// Decodes in one pass and does not read its own output again, so "&amp;lt;" gives "&lt;" and not a
// less-than sign. References it does not recognise stay in the text.
std::u16string HTMLUnescape(std::u16string_view str)
{
    static constexpr std::pair<std::u16string_view, char16_t> kNamed[]
        = {{u"&amp;", u'&'}, {u"&lt;", u'<'}, {u"&gt;", u'>'}, {u"&quot;", u'"'}};
    std::u16string result;
    std::size_t i = 0;
    while (i < str.size()) {
        if (str[i] != u'&') {
            result += str[i++];
            continue;
        }
        const std::u16string_view rest = str.substr(i);
        bool done = false;
        for (const auto& [name, c] : kNamed) {
            const std::u16string_view head = rest.substr(0, name.size());
            // Only the letters of the input are lowered for the comparison, so names in kNamed
            // have to be written in lower case.
            const bool same = head.size() == name.size()
                && std::equal(head.begin(), head.end(), name.begin(),
                              [](char16_t a, char16_t b) { return (a >= u'A' && a <= u'Z' ? a + 0x20 : a) == b; });
            if (same) {
                result += c;
                i += name.size();
                done = true;
                break;
            }
        }
        if (!done && rest.size() > 2 && rest[1] == u'#') {
            const bool hex = rest[2] == u'x' || rest[2] == u'X';
            std::size_t j = hex ? 3 : 2;
            char32_t code = 0;
            const std::size_t digitsStart = j;
            // Eight digits keep the value within 32 bits, even in hexadecimal. With a ninth digit
            // the loop stops before the semicolon, and the reference is left as text.
            for (; j < rest.size() && j - digitsStart < 8; ++j) {
                const int digit = TAsciiCase::HexDigitValue(rest[j]);
                if (digit < 0 || (!hex && digit > 9))
                    break;
                code = code * (hex ? 16 : 10) + static_cast<char32_t>(digit);
            }
            // Zero, surrogates and values above U+10FFFF are refused, as are references without
            // digits or semicolon. For "&#65;" j ends at 4, the code is 65, and i moves on by 5.
            const bool valid = j > digitsStart && j < rest.size() && rest[j] == u';' && code > 0 && code <= 0x10FFFF
                && (code < 0xD800 || code > 0xDFFF);
            if (valid) {
                AppendCodePoint(result, code);
                i += j + 1;
                done = true;
            }
        }
        // Copies just the ampersand, so what follows it is scanned as ordinary text.
        if (!done)
            result += str[i++];
    }
    return result;
}

// Drops everything from a less-than sign to the next greater-than sign without checking that it is
// a tag, so "a<b>c</b>d" gives "acd". A greater-than sign outside such a pair stays, and entities
// are not decoded.
std::u16string RemoveHtmlTag(std::u16string_view text)
{
    std::u16string result;
    std::size_t start = 0;
    for (;;) {
        const std::size_t open = text.find(u'<', start);
        const std::size_t close = open == text.npos ? text.npos : text.find(u'>', open + 1);
        // a less-than sign without a closing sign keeps the rest as it is
        if (close == text.npos) {
            result.append(text.substr(start));
            return result;
        }
        result.append(text.substr(start, open - start));
        start = close + 1;
    }
}

// Works on bytes and stops at the first zero byte. A blank becomes %20, not a plus sign.
std::string HTTPEncode(std::string_view str)
{
    std::string result;
    for (const char c : str) {
        if (c == '\0')
            break;
        const bool kept = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-'
            || c == '.' || c == '_';
        if (kept) {
            result += c;
        } else {
            char escape[4];
            // Three characters and the terminator fill the buffer exactly. The cast keeps a byte
            // such as 0xE3 from being widened as a negative number and printed with more digits.
            std::snprintf(escape, sizeof escape, "%%%.2X", static_cast<unsigned char>(c));
            result += escape;
        }
    }
    return result;
}

// The code page decides which bytes are escaped: あ gives %E3%81%82 in UTF-8 and %82%A0 in code
// page 932. The encoded text is plain ASCII, so widening it loses nothing.
std::u16string UrlEncode(std::u16string_view str, TCodePageNumber codePage)
{
    if (str.empty())
        return {};
    return Latin1ToUtf16(HTTPEncode(TCodePageConverter::UTF16ToAnsi(str, codePage)));
}

std::string UrlDecode(std::string_view str)
{
    std::string result;
    for (std::size_t i = 0; i < str.size() && str[i] != '\0'; ++i) {
        if (str[i] == '+') {
            result += ' ';
        } else if (str[i] != '%') {
            result += str[i];
        } else if (i + 1 < str.size() && str[i + 1] == '%') {
            result += '%';
            ++i;
        } else {
            // A digit missing at the end of the text counts as -1, the same as an invalid one, so
            // a single test covers both. The position in the message is that of the percent sign,
            // counted from 1.
            const int high
                = i + 1 < str.size() ? TAsciiCase::HexDigitValue(static_cast<unsigned char>(str[i + 1])) : -1;
            const int low = i + 2 < str.size() ? TAsciiCase::HexDigitValue(static_cast<unsigned char>(str[i + 2])) : -1;
            if (high < 0 || low < 0)
                throw EConvertError(u"URL エンコードされた文字列を復号できません (位置 "
                                    + Utf8ToUtf16(std::to_string(i + 1)) + u")");
            result += static_cast<char>(high * 16 + low);
            // Skips the two digits; the loop itself steps past the percent sign. "%41" gives 4 *
            // 16 + 1 = 65, the letter A.
            i += 2;
        }
    }
    return result;
}

// The code page applies to the encoded input only. The result is raw bytes, which the caller still
// has to decode.
std::string UrlDecode(std::u16string_view str, TCodePageNumber codePage)
{
    if (str.empty())
        return {};
    return UrlDecode(TCodePageConverter::UTF16ToAnsi(str, codePage));
}

// Expects a single name rather than a path with folders, because separators are replaced too:
// "a/b:c.txt" becomes "a／b：c.txt".
std::u16string ConvertFileSystemName(std::u16string_view path)
{
    std::u16string result;
    result.reserve(path.size());
    for (const char16_t c : path) {
        const auto replacement = std::find_if(std::begin(kFileNameReplacements), std::end(kFileNameReplacements),
                                              [c](const TFileNameReplacement& r) { return r.from == c; });
        if (replacement == std::end(kFileNameReplacements))
            result += c;
        else
            result += replacement->to;
    }
    return result;
}

// Only a slash separates folders; a backslash belongs to the name. The dot is looked for behind
// the last slash, so one in a folder name does not matter. "/tmp/a.tar.gz" gives "a.tar", and
// ".profile" gives an empty text.
std::u16string ExtractFileBaseName(std::u16string_view fileName)
{
    const std::size_t slash = fileName.find_last_of(u'/');
    std::u16string_view name = slash == fileName.npos ? fileName : fileName.substr(slash + 1);
    const std::size_t dot = name.rfind(u'.');
    if (dot != name.npos)
        name = name.substr(0, dot);
    return std::u16string(name);
}
} // namespace TUtility
