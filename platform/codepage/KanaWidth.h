#pragma once

#include <cstddef>
#include <string_view>

// Half-width katakana (U+FF61..U+FF9F) and their full-width forms, as the Japanese locale maps them.
namespace TKanaWidth {
constexpr bool IsHalfWidthKatakana(char16_t c)
{
    return c >= 0xFF61 && c <= 0xFF9F;
}

// The full-width form of the half-width katakana at text[position]; a following sound mark (U+FF9E,
// U+FF9F) is joined to a kana that has a voiced or semi-voiced form. consumed is set to 1 or 2.
// Gives 0 (consumed 0) when text[position] is not half-width katakana.
char16_t FullWidthKatakana(std::u16string_view text, std::size_t position, std::size_t& consumed);
} // namespace TKanaWidth
