/*
 * Carries the four style flags of a font between QFont, a set of styles and an integer. The
 * position of a style in the enum is its bit number, so reordering the enum would change the
 * meaning of stored integers.
 */
#include "common/gui/Font.h"

TFontStyles TFont::GetStyle() const
{
    TFontStyles styles;
    if (Font.bold())
        styles.insert(TFontStyle::fsBold);
    if (Font.italic())
        styles.insert(TFontStyle::fsItalic);
    if (Font.underline())
        styles.insert(TFontStyle::fsUnderline);
    if (Font.strikeOut())
        styles.insert(TFontStyle::fsStrikeOut);
    return styles;
}

// A style missing from the set is switched off, not left as it was.
void TFont::SetStyle(const TFontStyles& styles)
{
    Font.setBold(styles.count(TFontStyle::fsBold) != 0);
    Font.setItalic(styles.count(TFontStyle::fsItalic) != 0);
    Font.setUnderline(styles.count(TFontStyle::fsUnderline) != 0);
    Font.setStrikeOut(styles.count(TFontStyle::fsStrikeOut) != 0);
}

int StylesToInt(const TFontStyles& styles)
{
    int value = 0;
    for (TFontStyle style : styles)
        value |= 1 << static_cast<int>(style);
    return value;
}

// Higher bits are ignored: 21 is 16 + 4 + 1 and gives underline and bold.
TFontStyles IntToStyles(int value)
{
    TFontStyles styles;
    for (TFontStyle style :
         {TFontStyle::fsBold, TFontStyle::fsItalic, TFontStyle::fsUnderline, TFontStyle::fsStrikeOut})
        if ((value & (1 << static_cast<int>(style))) != 0)
            styles.insert(style);
    return styles;
}
