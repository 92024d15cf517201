#pragma once

#include <string>
#include <string_view>

class TStream;

// The transfer encodings of mail and of stored text. All of them work on byte strings, one byte per
// character, with no code-page conversion; none raises on bad input of its own.
namespace TBase64 {
// Base64 of RFC 4648 with "=" filling the last group. With lineBreaks, CR LF follows every 76 letters,
// also after a last line of exactly 76.
std::string Encode(std::string_view bytes, bool lineBreaks);
// The whole stream from its start; the stream is left at its end.
std::string Encode(TStream& stream);

// Characters outside the alphabet and "=" are passed over wherever they stand. "=" in the third place of
// a group ends it after one byte, in the fourth after two; a last group of two or three letters gives the
// one or two bytes that it holds, a lone letter nothing.
std::string Decode(std::string_view text);
// Appends the decoded bytes at the output's position.
void Decode(TStream& output, std::string_view text);
// Base64 letters are ASCII: every other code unit is passed over like any foreign character.
std::string Decode(std::u16string_view text);
} // namespace TBase64

namespace TQuotedPrintable {
// "=" and two hex digits give one byte (but for a CR, which is dropped); "=" before the end of its line,
// blanks and tabs between them allowed, is a soft line break; any other "=" stands for itself.
std::string Decode(std::string_view text);
} // namespace TQuotedPrintable

namespace TUUEncode {
// Decodes one uuencoded line and appends its bytes at the output's position. The length character says
// how many bytes the line carries; a line that holds fewer gives those it holds, extra characters are
// passed over, the content ends at the first character that is not a uuencode letter, and a line whose
// first character is not one gives nothing. A line break at the end is passed over.
void Decode(TStream& output, std::string_view line);
} // namespace TUUEncode
