/*
 * Writes a font as comma text of "-key:value" items, reads it back, and gives display names for
 * styles and charsets. FontToStr and StrToFont have to agree on the five keys and on the form of
 * each value: the colour as ColorToString writes it, the styles as the bits of StylesToInt.
 * StrToFont starts from a default font and changes just what the text gives a value for.
 */
#include "common/gui/Tfontutility.h"

#include "base/Exception.h"
#include "common/Targsparser.h"
#include "common/CommaText.h"
#include "base/Utf.h"
#include "common/gui/Tfontcharsetutility.h"

#include <string>
#include <vector>

namespace {
std::u16string Number(long long value)
{
    return Utf8ToUtf16(std::to_string(value));
}
} // namespace

namespace TFontUtility {
std::u16string FontToStr(const TFont* font)
{
    if (font == nullptr)
        return {};
    // A font sized in pixels has the point size -1; StrToFont does not apply that and keeps the
    // default size.
    return TCommaText::ToText({
        u"-charset:" + Number(font->Charset),
        u"-color:" + ColorToString(font->Color),
        u"-name:" + font->Font.family().toStdU16String(),
        u"-size:" + Number(font->Font.pointSize()),
        u"-style:" + Number(StylesToInt(font->GetStyle())),
    });
}

std::unique_ptr<TFont> StrToFont(std::u16string_view s)
{
    TArgsParser args;
    for (const std::u16string& item : TCommaText::FromText(s))
        args.Add(item);
    // If a value below raises, the unique_ptr frees the half-filled font.
    auto font = std::make_unique<TFont>();
    if (const std::u16string value = args.Get(u"charset"); !value.empty())
        font->Charset = static_cast<std::uint8_t>(StrToInt(value));
    if (const std::u16string value = args.Get(u"color"); !value.empty())
        font->Color = StringToColor(value);
    if (const std::u16string value = args.Get(u"name"); !value.empty())
        font->Font.setFamily(QString::fromStdU16String(value));
    if (const std::u16string value = args.Get(u"size"); !value.empty()) {
        const int size = StrToInt(value);
        // Qt accepts only point sizes above zero.
        if (size > 0)
            font->Font.setPointSize(size);
    }
    // A style value of 5 is 1 + 4, bold and underline.
    if (const std::u16string value = args.Get(u"style"); !value.empty())
        font->SetStyle(IntToStyles(StrToInt(value)));
    return font;
}

std::u16string GetStyleText(TFontStyle style)
{
    switch (style) {
    case TFontStyle::fsBold:
        return u"太字";
    case TFontStyle::fsItalic:
        return u"斜体";
    case TFontStyle::fsUnderline:
        return u"下線";
    case TFontStyle::fsStrikeOut:
        return u"打ち消し線";
    }
    // Reached only by a number cast to TFontStyle that matches none of its four names.
    throw EArgumentException(u"不明なフォントのスタイル特性です");
}

std::u16string GetStylesText(const TFontStyles& styles)
{
    std::vector<std::u16string> names;
    // The set iterates in enum order, whatever the order of insertion, which fixes the order of
    // the names.
    for (TFontStyle style : styles)
        names.push_back(GetStyleText(style));
    return TCommaText::ToText(names);
}

std::u16string GetCharsetText(std::uint8_t charset)
{
    return TFontCharsetUtility().GetName(charset);
}
} // namespace TFontUtility
