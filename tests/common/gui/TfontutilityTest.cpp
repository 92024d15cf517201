/*
 * Checks the text form in which a font is stored, together with the colour, number, style and
 * charset conversions behind it. FontToStr writes the parts as a comma-separated list and
 * StrToFont reads it back into a new font. Parts that are absent fall back to defaults, while a
 * value that cannot be read raises an error.
 */
#include "common/gui/Tfontutility.h"

#include "base/Exception.h"
#include "common/gui/Color.h"
#include "support/QtApplicationEnvironment.h"

#include <QFontDatabase>

namespace {
using TFontUtility::FontToStr;
using TFontUtility::StrToFont;

TEST(FontText, RoundTripKeepsEveryPart)
{
    TFont font;
    font.Font.setFamily(QStringLiteral("Noto Sans CJK JP"));
    font.Font.setPointSize(11);
    font.Charset = 128;
    font.Color = 0x00FF8000;
    font.SetStyle({TFontStyle::fsBold, TFontStyle::fsUnderline});
    const std::u16string text = FontToStr(&font);
    // The style is a bit sum: bold 1 plus underline 4 gives 5. The name item is quoted because of
    // its blanks.
    EXPECT_EQ(text, u"-charset:128,-color:$00FF8000,\"-name:Noto Sans CJK JP\",-size:11,-style:5");

    const std::unique_ptr<TFont> back = StrToFont(text);
    EXPECT_EQ(back->Charset, 128);
    EXPECT_EQ(back->Color, 0x00FF8000);
    EXPECT_EQ(back->Font.family(), QStringLiteral("Noto Sans CJK JP"));
    EXPECT_EQ(back->Font.pointSize(), 11);
    EXPECT_EQ(back->GetStyle(), (TFontStyles{TFontStyle::fsBold, TFontStyle::fsUnderline}));
}

TEST(FontText, NamedColorsAndMissingParts)
{
    EXPECT_EQ(FontToStr(nullptr), u"");
    // Style 10 is 2 plus 8, italic and strike-out. The colour name is read without regard to case,
    // and an empty name is accepted.
    const std::unique_ptr<TFont> font = StrToFont(u"-color:clred,-style:10,-name:");
    EXPECT_EQ(font->Color, clRed);
    EXPECT_EQ(font->Charset, DEFAULT_CHARSET);
    EXPECT_EQ(font->GetStyle(), (TFontStyles{TFontStyle::fsItalic, TFontStyle::fsStrikeOut}));
    EXPECT_EQ(ColorToString(clWindowText), u"clWindowText");
    EXPECT_EQ(StringToColor(u"clWindowText"), clWindowText);
    EXPECT_EQ(StringToColor(u"$FF000008"), clWindowText);
    // Red sits in the lowest byte, so 255 is pure red and not blue.
    EXPECT_EQ(StringToColor(u"255"), clRed);
    EXPECT_EQ(ColorToString(0x123456), u"$00123456");
}

TEST(FontText, ValueThatDoesNotReadRaises)
{
    EXPECT_THROW(StrToFont(u"-size:large"), EConvertError);
    EXPECT_THROW(StrToFont(u"-color:clNoSuchColor"), EConvertError);
    // All digits, but too large for a 32-bit integer, so overflow counts as unreadable too.
    EXPECT_THROW(StrToFont(u"-charset:99999999999"), EConvertError);
    try {
        StrToInt(u"12a");
        FAIL() << "no exception";
    } catch (const EConvertError& e) {
        EXPECT_EQ(e.Message(), u"'12a' は有効な整数値ではありません");
    }
}

TEST(FontText, StyleNames)
{
    EXPECT_EQ(TFontUtility::GetStyleText(TFontStyle::fsBold), u"太字");
    EXPECT_EQ(TFontUtility::GetStyleText(TFontStyle::fsStrikeOut), u"打ち消し線");
    EXPECT_THROW(TFontUtility::GetStyleText(static_cast<TFontStyle>(9)), EArgumentException);
    EXPECT_EQ(TFontUtility::GetStylesText({}), u"");
    // Names come out in the fixed order of the styles, not in the order given.
    EXPECT_EQ(TFontUtility::GetStylesText({TFontStyle::fsUnderline, TFontStyle::fsBold}), u"太字,下線");
    EXPECT_EQ(TFontUtility::GetStylesText({TFontStyle::fsStrikeOut, TFontStyle::fsItalic, TFontStyle::fsBold}),
              u"太字,斜体,打ち消し線");
}

// An unknown number is shown as digits. The name for 128 depends on the fonts installed: Qt's name
// for the writing system if there is a Japanese font, otherwise the constant's name. The
// expectation asks the same font database, so it holds on either machine.
TEST(FontText, CharsetNames)
{
    EXPECT_EQ(TFontUtility::GetCharsetText(1), u"DEFAULT_CHARSET");
    EXPECT_EQ(TFontUtility::GetCharsetText(99), u"99");
    const std::u16string japanese = TFontUtility::GetCharsetText(128);
    if (QFontDatabase::families(QFontDatabase::Japanese).isEmpty())
        EXPECT_EQ(japanese, u"SHIFTJIS_CHARSET");
    else
        EXPECT_EQ(japanese, QFontDatabase::writingSystemName(QFontDatabase::Japanese).toStdU16String());
}
} // namespace
