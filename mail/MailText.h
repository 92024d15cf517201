#pragma once

#include <string>
#include <string_view>
#include <vector>

// Small text helpers of the mail decoders.
namespace TMailText {
// The locale's upper or lower case of every UTF-16 unit; the length never changes, so positions found in
// the converted text hold in the original.
std::u16string AnsiUpperCase(std::u16string_view text);
std::u16string AnsiLowerCase(std::u16string_view text);
void AnsiUpperCaseInPlace(std::u16string& text);
// The characters up to U+0020 removed at both ends (the plain trim; the ideographic space stays).
std::u16string Trim(std::u16string_view text);
// The same, as the part of the text where it stands.
std::u16string_view Trimmed(std::u16string_view text);
// The lines of a text as a string list takes them: cut at CR LF, CR or LF, no empty line after a final
// line break, and a NUL character ends the text.
std::vector<std::u16string> SplitListText(std::u16string_view text);
// True when the byte string, each byte widened to one UTF-16 unit, equals the text.
bool WidenedEquals(std::string_view bytes, std::u16string_view text);
// MIME delimiter lines: "--" + boundary and "--" + boundary + "--", compared byte for byte widened, blanks
// and tabs after them allowed.
bool IsOpenDelimiter(std::string_view line, std::u16string_view boundary);
bool IsCloseDelimiter(std::string_view line, std::u16string_view boundary);
} // namespace TMailText
