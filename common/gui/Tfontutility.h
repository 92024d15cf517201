#pragma once

#include "common/gui/Font.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

// Text forms of fonts, as settings keep them.
namespace TFontUtility {
// "-charset:1,-color:clWindowText,-name:Arial,-size:9,-style:0" as comma text; no font gives an empty text.
std::u16string FontToStr(const TFont* font);
// A new font from that text; keys without a value keep the font's defaults. Raises EConvertError for a
// value that does not read.
std::unique_ptr<TFont> StrToFont(std::u16string_view s);
// "太字", "斜体", "下線", "打ち消し線"; raises EArgumentException for any other value.
std::u16string GetStyleText(TFontStyle style);
// The names of the styles as comma text, in the order bold, italic, underline, strike-out.
std::u16string GetStylesText(const TFontStyles& styles);
// The name of a font charset (TFontCharsetUtility).
std::u16string GetCharsetText(std::uint8_t charset);
} // namespace TFontUtility
