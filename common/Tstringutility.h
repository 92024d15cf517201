#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

class TStream;

// Cutting text into pieces. Every split exists for UTF-16 text and for byte strings; both behave alike.
// Matching is exact and case-sensitive; an empty delimiter is never found.
namespace TStringUtility {
// One piece more than the text has occurrences of the delimiter: a text that ends with the delimiter,
// and an empty text, end with an empty piece. With keepDelimiter each piece but the last keeps its delimiter.
std::vector<std::u16string> Split(std::u16string_view text, std::u16string_view delimiter, bool keepDelimiter);
std::vector<std::string> Split(std::string_view text, std::string_view delimiter, bool keepDelimiter);
// Split at whichever delimiter comes first (the earlier in the list at the same position). Unlike the
// split at one delimiter no empty last piece is added, but for a list of exactly one delimiter.
std::vector<std::u16string> Split(std::u16string_view text, const std::vector<std::u16string>& delimiters,
                                  bool keepDelimiter);
std::vector<std::string> Split(std::string_view text, const std::vector<std::string>& delimiters, bool keepDelimiter);
// Lines ended by CR LF, CR or LF; no empty line follows a last line break.
std::vector<std::u16string> SplitLines(std::u16string_view text);
std::vector<std::string> SplitLines(std::string_view text);
// The whole stream from its start, cut at CR LF only; the stream is left at its end.
std::vector<std::string> StreamToLines(TStream& stream);
// Capture groups 1 to n of the first match; empty when nothing matches or either text is empty.
std::vector<std::u16string> GetRegexTextList(std::u16string_view text, std::u16string_view pattern);
// The bytes decoded in the code page detected from them.
std::u16string ToUnicode(std::string_view bytes);

// Opens a file or web address with the desktop; the outcome is not looked at and nothing is raised.
// A GUI program installs its opener at start; without one "xdg-open" is started.
void OpenFile(std::u16string_view pathOrUrl);
using TFileOpener = std::function<void(const std::u16string& pathOrUrl)>;
void SetFileOpener(TFileOpener opener);
} // namespace TStringUtility
