#pragma once

#include "common/gui/Color.h"

#include <QFont>

#include <cstdint>
#include <set>

inline constexpr std::uint8_t DEFAULT_CHARSET = 1;

enum class TFontStyle
{
    fsBold,
    fsItalic,
    fsUnderline,
    fsStrikeOut
};
using TFontStyles = std::set<TFontStyle>;

// A font as Windows programs keep it: face, size and styles, with the colour and charset beside them.
class TFont
{
public:
    QFont Font;
    TColor Color = clWindowText;
    std::uint8_t Charset = DEFAULT_CHARSET;

    TFontStyles GetStyle() const;
    void SetStyle(const TFontStyles& styles);
};

// The style set as an integer: bold 1, italic 2, underline 4, strike-out 8.
int StylesToInt(const TFontStyles& styles);
TFontStyles IntToStyles(int value);
