#pragma once

#include "platform/codepage/CodePageNumber.h"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

class TStream;
class TMemoryStream;

// Mapping flags of TUtility::Convert, with the values of the Windows locale mapping.
inline constexpr std::uint32_t LCMAP_FULLWIDTH = 0x00800000;

// Text between the bytes of a code page and UTF-16, with the JIS mapping fix on both sides. No state:
// every member may run on any thread (a stream passed in must not be used elsewhere meanwhile).
namespace TUtility {
// Decoding. Code page 0xFFFF widens each byte to one character; a code page the converter does not know
// gives an empty text.
std::u16string ToUnicode(std::string_view bytes, TCodePageNumber codePage);
// Each line as ToUnicode converts it. The code pages whose lines read the same alone and joined (the
// Japanese ones, UTF-8 and single-byte ones) are converted in one go.
std::vector<std::u16string> ToUnicodeLines(std::span<const std::string> lines, TCodePageNumber codePage);
std::vector<std::u16string> ToUnicodeLines(std::span<const std::string_view> lines, TCodePageNumber codePage);
// Detects the code page from the first 102,400 bytes first.
std::u16string ToUnicode(std::string_view bytes);
// Detects the code page of the stream and decodes all of it; the stream is left after its last byte.
std::u16string ToUnicode(TStream& stream);

// Encoding. Code page 0 is the ANSI code page without any mapping fix; 51932 is written as 20932.
// No byte-order mark is written.
std::string UnicodeToAnsi(std::u16string_view text, TCodePageNumber codePage);
// The same, appended to out.
void AppendAnsi(std::string& out, std::u16string_view text, TCodePageNumber codePage);
std::string UnicodeToUTF16LE(std::u16string_view text);
std::string UnicodeToUTF16BE(std::u16string_view text);
// Each UTF-16 unit narrowed to its low byte: the inverse of widening.
std::string UniToRaw(std::u16string_view text);

std::u16string MappingFixIn(std::u16string_view text, TCodePageNumber codePage);
std::u16string MappingFixOut(std::u16string_view text, TCodePageNumber codePage);

// Bytes of one code page to bytes of another. Raises Exception when a code page is unknown or nothing
// comes out (an empty input included).
std::string ToIEConv(std::string_view bytes, TCodePageNumber fromCodePage, TCodePageNumber toCodePage);
// The text mapped as the locale mapping flags say. Only LCMAP_FULLWIDTH is honoured (ASCII and the
// half-width forms to full width, half-width katakana to full-width katakana); other flags leave the
// text as it is.
std::u16string Convert(std::u16string_view text, std::uint32_t mapFlags);

// Detection; each gives the code page, 0xFFFF when nothing was recognised. CheckCharset never tests UTF-7.
TCodePageNumber CheckCharset(std::string_view bytes, std::int32_t bufferSize);
TCodePageNumber CheckCharset(TStream& stream, std::int32_t bufferSize);
TCodePageNumber CheckEncoding(std::string_view bytes, std::int32_t size);
TCodePageNumber CheckEncoding(TStream& stream, std::int32_t size);
TCodePageNumber EncodingToCodePage(std::int32_t encodeDetectIndex);

bool HasUtf8Bom(std::string_view bytes);
bool HasUtf8Bom(const std::vector<std::uint8_t>& bytes);
bool HasUtf16LEBom(std::string_view bytes);
bool HasUtf16LEBom(const std::vector<std::uint8_t>& bytes);
bool HasUtf16BEBom(std::string_view bytes);
bool HasUtf16BEBom(const std::vector<std::uint8_t>& bytes);
// 65001, 1200 or 1201 for a text that begins with that code page's byte-order mark; 0 for none.
TCodePageNumber CheckFileBom(std::string_view text);
// The byte-order mark of a code page (empty for most); raises EEncodingError for an unknown code page.
std::string GetPreamble(TCodePageNumber codePage);

std::string BytesToRawByteString(const std::vector<std::uint8_t>& bytes);
// The first min(size, length) bytes.
std::vector<std::uint8_t> RawByteStringToBytes(std::string_view bytes, std::int32_t size);
// The whole stream from position 0, as many bytes as its size says; bytes it fails to deliver are zeros.
std::string ReadByteFromStream(TStream& stream);
// All bytes of the memory stream, whatever its position, which does not move.
std::string StreamToRawByteString(const TMemoryStream& stream);
} // namespace TUtility
