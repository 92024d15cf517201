/*
 * Turns colours into text and back through one table of names, with numbers as the fallback in
 * both directions. ColorToString writes an unnamed colour in the "$" form that StrToInt reads, so
 * a colour comes back unchanged from its own text. StringToColor tries the names first and leaves
 * everything else to StrToInt, which also raises the error for a misspelt name.
 */
#include "common/gui/Color.h"

#include "common/AsciiCase.h"
#include "base/Exception.h"
#include "base/Utf.h"

#include <cstdio>

namespace {
struct TColorName
{
    TColor color;
    const char16_t* name;
};

// The top byte 0xFF marks a system colour and makes the TColor negative: System(8) is 0xFF000008,
// the same value as clWindowText. The bits are joined unsigned because 0xFF000000 does not fit a
// signed int.
constexpr TColor System(int index)
{
    return static_cast<TColor>(0xFF000000u | static_cast<unsigned>(index));
}

// Both directions search this table from the top and take the first match. The whole 32-bit value
// has to match, so a colour without an entry, such as system index 25, is written as a number:
// "$FF000019".
const TColorName kColorNames[] = {
    {0x000000, u"clBlack"},
    {0x000080, u"clMaroon"},
    {0x008000, u"clGreen"},
    {0x008080, u"clOlive"},
    {0x800000, u"clNavy"},
    {0x800080, u"clPurple"},
    {0x808000, u"clTeal"},
    {0x808080, u"clGray"},
    {0xC0C0C0, u"clSilver"},
    {0x0000FF, u"clRed"},
    {0x00FF00, u"clLime"},
    {0x00FFFF, u"clYellow"},
    {0xFF0000, u"clBlue"},
    {0xFF00FF, u"clFuchsia"},
    {0xFFFF00, u"clAqua"},
    {0xFFFFFF, u"clWhite"},
    {0xC0DCC0, u"clMoneyGreen"},
    {0xF0CAA6, u"clSkyBlue"},
    {0xF0FBFF, u"clCream"},
    {0xA4A0A0, u"clMedGray"},
    {System(0), u"clScrollBar"},
    {System(1), u"clBackground"},
    {System(2), u"clActiveCaption"},
    {System(3), u"clInactiveCaption"},
    {System(4), u"clMenu"},
    {System(5), u"clWindow"},
    {System(6), u"clWindowFrame"},
    {System(7), u"clMenuText"},
    {System(8), u"clWindowText"},
    {System(9), u"clCaptionText"},
    {System(10), u"clActiveBorder"},
    {System(11), u"clInactiveBorder"},
    {System(12), u"clAppWorkSpace"},
    {System(13), u"clHighlight"},
    {System(14), u"clHighlightText"},
    {System(15), u"clBtnFace"},
    {System(16), u"clBtnShadow"},
    {System(17), u"clGrayText"},
    {System(18), u"clBtnText"},
    {System(19), u"clInactiveCaptionText"},
    {System(20), u"clBtnHighlight"},
    {System(21), u"cl3DDkShadow"},
    {System(22), u"cl3DLight"},
    {System(23), u"clInfoText"},
    {System(24), u"clInfoBk"},
    {System(26), u"clHotLight"},
    {System(27), u"clGradientActiveCaption"},
    {System(28), u"clGradientInactiveCaption"},
    {System(29), u"clMenuHighlight"},
    {System(30), u"clMenuBar"},
    {0x1FFFFFFF, u"clNone"},
    {0x20000000, u"clDefault"},
};

} // namespace

std::u16string ColorToString(TColor color)
{
    for (const TColorName& entry : kColorNames)
        if (entry.color == color)
            return entry.name;
    char text[16];
    std::snprintf(text, sizeof text, "$%08X", static_cast<std::uint32_t>(color));
    return Utf8ToUtf16(text);
}

TColor StringToColor(std::u16string_view text)
{
    for (const TColorName& entry : kColorNames)
        if (TAsciiCase::SameText(entry.name, text))
            return entry.color;
    return StrToInt(text);
}

std::int32_t StrToInt(std::u16string_view text)
{
    std::u16string_view digits = text;
    bool negative = false;
    if (!digits.empty() && (digits[0] == u'-' || digits[0] == u'+')) {
        negative = digits[0] == u'-';
        digits.remove_prefix(1);
    }
    int base = 10;
    if (!digits.empty() && digits[0] == u'$') {
        base = 16;
        digits.remove_prefix(1);
    } else if (digits.size() > 1 && digits[0] == u'0' && TAsciiCase::Upper(digits[1]) == u'X') {
        base = 16;
        digits.remove_prefix(2);
    }
    // hexadecimal takes all 32 bits, as colours need; decimal the signed range
    const std::uint64_t limit = base == 16 ? 0xFFFFFFFFull : (negative ? 0x80000000ull : 0x7FFFFFFFull);
    // The 64-bit value is compared with the limit after each digit. It is at most 0xFFFFFFFF
    // before the next step, so multiplying by 16 and adding a digit cannot overflow it, however
    // long the text is.
    std::uint64_t value = 0;
    // A sign or prefix with nothing after it is no number: "", "-", "$" and "0x" all fail here,
    // while "0" alone stays decimal.
    bool valid = !digits.empty();
    for (char16_t c : digits) {
        const int digit = TAsciiCase::HexDigitValue(c);
        if (digit < 0 || digit >= base || (value = value * base + static_cast<unsigned>(digit)) > limit) {
            valid = false;
            break;
        }
    }
    if (!valid)
        throw EConvertError(u"'" + std::u16string(text) + u"' は有効な整数値ではありません");
    // Negating in unsigned arithmetic also works for the lowest value, -2147483648. "-1" becomes
    // 0xFFFFFFFF and so -1, and "$FF000008" becomes the negative number that a system colour is.
    const auto bits = static_cast<std::uint32_t>(negative ? (~value + 1) : value);
    return static_cast<std::int32_t>(bits);
}
