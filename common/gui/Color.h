#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// Colours as Windows programs store them: 0x00BBGGRR, or 0xFF0000nn for the system colour nn.
using TColor = std::int32_t;

inline constexpr TColor clBlack = 0x000000;
inline constexpr TColor clWhite = 0xFFFFFF;
inline constexpr TColor clRed = 0x0000FF;
inline constexpr TColor clBlue = 0xFF0000;
inline constexpr TColor clWindowText = static_cast<TColor>(0xFF000008);

// The name of the colour ("clRed", "clWindowText"), else "$" and eight hexadecimal digits.
std::u16string ColorToString(TColor color);
// A colour name (without regard to case) or an integer ("$00FF8000", "0xFF", "255"); raises
// EConvertError for anything else.
TColor StringToColor(std::u16string_view text);
// A decimal integer, or a hexadecimal one after "$" or "0x"; raises EConvertError
// "'<text>' は有効な整数値ではありません".
std::int32_t StrToInt(std::u16string_view text);
