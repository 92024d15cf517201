#pragma once

#include "platform/codepage/CodePageNumber.h"
#include "platform/regex/Tregex.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The line break that a text mostly uses.
enum class TReturnCode
{
    IS_RETURN_CRLF,
    IS_RETURN_CR,
    IS_RETURN_LF
};

// Text helpers. Positions are 1-based, 0 meaning "not found". Texts are UTF-16, byte strings one char
// per byte. "Blank" means a character from U+0000 to U+0020 or the ideographic space U+3000.
namespace TUtility {
// Regular expressions (PCRE). A pattern that does not compile raises ERegularExpressionError.
// Capture group 1 of the first match; empty when either text is empty, nothing matches or there is no group.
std::u16string GetRegexText(std::u16string_view s, std::u16string_view regex, const TRegExOptions& options = {});
// Capture groups 1 to n of the first match; empty when either text is empty or nothing matches.
std::vector<std::u16string> GetRegexTextList(std::u16string_view s, std::u16string_view regex);
bool IsMatchRegex(std::u16string_view s, std::u16string_view regex);
bool ValidateRegexp(std::u16string_view regex);
bool IsUrl(std::u16string_view s);
// Thousands separators in every run of digits: 1234.5678 gives 1,234.5,678.
std::u16string ToCommaText(std::u16string_view s);
// Every run of line ends (CR LF or LF) becomes its first line end.
std::u16string DeleteBlankLine(std::u16string_view s);

// Joining: the separator goes between the elements only.
std::u16string Join(const std::vector<std::u16string>& strings, std::u16string_view sep);
std::string Join(const std::vector<std::string>& strings, std::string_view sep);

// Searching and counting.
std::int32_t PosEx(std::u16string_view subStr, std::u16string_view s, std::int32_t offset = 1);
std::int32_t PosEx(std::string_view subStr, std::string_view s, std::int32_t offset = 1);
std::int32_t RightPos(std::u16string_view subStr, std::u16string_view str);
std::int32_t RPos(std::u16string_view str, std::u16string_view subStr);
// Non-overlapping occurrences, counted from the left; an empty subStr gives 0.
std::int32_t CountString(std::u16string_view str, std::u16string_view subStr);
std::int32_t CountString(std::string_view str, std::string_view subStr);
// The part after the first fromStr and before the first toStr behind it; a missing or empty fromStr
// starts at the beginning, a missing or empty toStr runs to the end.
std::u16string GetRangeText(std::u16string_view s, std::u16string_view fromStr, std::u16string_view toStr);
bool Has(const std::vector<std::int32_t>& ids, std::int32_t id);

// Trimming and line ends.
std::u16string TrimLeft(std::u16string_view s);
std::u16string TrimRight(std::u16string_view s);
std::u16string Trim(std::u16string_view s);
// Each line trimmed; every CR and LF stays where it was.
std::u16string TrimMultiLine(std::u16string_view s);
std::u16string TrimNullText(std::u16string_view s);
std::u16string DeleteLastReturn(std::u16string_view s);
std::u16string DeleteReturn(std::u16string_view text);
std::u16string Crlf2Br(std::u16string_view s);
TReturnCode CheckReturn(std::u16string_view s);
TReturnCode CheckReturn(std::string_view s);

// Quoting, case and width.
// The text between two quotes, each quote inside doubled.
std::u16string QuotedStr(std::u16string_view s, char16_t quote);
std::u16string DequotedStr(std::u16string_view s, char16_t quote);
// The double-quoted string at the start of src, doubled quotes read as one; empty when src does not
// begin with a double quote. The quote argument is not used.
std::u16string ExtractQuoted(std::u16string_view src, char16_t quote);
std::u16string Capitalize(std::u16string_view str);
std::string UpperCase(std::string_view s);
std::string LowerCase(std::string_view s);
bool IsInt(std::u16string_view text);
bool IsAsciiOnly(std::string_view text);
bool IsAsciiOnly(std::u16string_view text);
bool IsSingleLengthChar(char16_t c);
// The longest start of s that is at most count columns wide (2 for a full-width character). A
// surrogate pair is one character and never cut.
std::u16string SetByteLength(std::u16string_view s, std::int32_t count);
// Half-width katakana to full-width; a katakana with a sound mark becomes one precomposed character.
std::u16string ToZenkaku(std::u16string_view str);
std::u16string WordRap(std::u16string_view s, std::int32_t lineLength, std::u16string_view lineFeed);
std::u16string WordRapSingleLine(std::u16string_view s, std::int32_t lineLength, std::u16string_view lineFeed);

// HTML and URL.
std::u16string HtmlEscape(std::u16string_view str);
std::u16string HTMLUnescape(std::u16string_view str);
std::u16string RemoveHtmlTag(std::u16string_view text);
std::string HTTPEncode(std::string_view str);
std::u16string UrlEncode(std::u16string_view str, TCodePageNumber codePage);
// "+" becomes a blank, "%%" a percent sign, "%" with two hexadecimal digits their byte; anything else
// after "%" raises EConvertError. Decoding stops at a zero byte.
std::string UrlDecode(std::string_view str);
std::string UrlDecode(std::u16string_view str, TCodePageNumber codePage);

// File names.
// The characters that a Windows file name cannot hold become full-width; TAB, LF and CR are removed.
std::u16string ConvertFileSystemName(std::u16string_view path);
std::u16string ExtractFileBaseName(std::u16string_view fileName);
} // namespace TUtility
