/*
 * Translates ICU's East Asian Width property into the program's own enum, so that callers need no
 * ICU header.
 */
#include "platform/unicode/EastAsianWidth.h"

#include <unicode/uchar.h>

TEastAsianWidth GetEastAsianWidth(char32_t code)
{
    // Tested before the cast, since a char32_t above 0x7FFFFFFF does not fit the signed UChar32.
    if (code > 0x10FFFF)
        return TEastAsianWidth::eawNeutral;
    switch (u_getIntPropertyValue(static_cast<UChar32>(code), UCHAR_EAST_ASIAN_WIDTH)) {
    case U_EA_AMBIGUOUS:
        return TEastAsianWidth::eawAmbiguous;
    case U_EA_HALFWIDTH:
        return TEastAsianWidth::eawHalfwidth;
    case U_EA_FULLWIDTH:
        return TEastAsianWidth::eawFullwidth;
    case U_EA_NARROW:
        return TEastAsianWidth::eawNarrow;
    case U_EA_WIDE:
        return TEastAsianWidth::eawWide;
    default:
        return TEastAsianWidth::eawNeutral;
    }
}
