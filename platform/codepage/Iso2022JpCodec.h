#pragma once

#include "platform/codepage/CodePageNumber.h"

#include <cstddef>
#include <string>
#include <string_view>

// ISO-2022-JP (code pages 50220, 50221, 50222) with the characters that Windows mailers put into it: the
// JIS X 0208 rows as CP932 maps them, so the NEC special row 13 (①, Ⅰ, ㈱, ㍉) and the NEC-selected IBM
// extension rows 89-92 (the IBM extensions 0xFA40-0xFC4B of CP932 go out there too).
//
// Decoding understands ESC ( B, ESC ( J and ESC ( H (all read as ASCII), ESC ( I and SO/SI (half-width
// katakana), ESC $ @, ESC $ B, ESC $ ( B, ESC $ ( O and ESC $ ( Q (two-byte JIS), ESC $ ( D (JIS X 0212) and
// ignores ESC & @. A line end returns to ASCII, as every line of the standard does anyway. Eight-bit bytes
// 0xA1-0xDF are half-width katakana. A pair that names no character, a two-byte lead cut off by the end and
// other eight-bit bytes give U+FFFD; an escape sequence it does not know stays in the text.
//
// Encoding writes ASCII, ESC $ B for JIS X 0208 and "?" for anything else (ESC, SO and SI included, which
// would switch the reader), and returns to ASCII at the end.
// Half-width katakana: 50220 writes the full-width form (a following sound mark joined to its kana), 50221
// writes them under ESC ( I, 50222 between SO and SI.
namespace TIso2022JpCodec {
std::u16string Decode(std::string_view bytes);
std::string Encode(std::u16string_view text, TCodePageNumber codePage);
} // namespace TIso2022JpCodec
