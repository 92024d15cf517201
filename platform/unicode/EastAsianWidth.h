#pragma once

// The East Asian Width class of a character (Unicode Standard Annex #11).
enum class TEastAsianWidth
{
    eawNeutral,
    eawAmbiguous,
    eawHalfwidth,
    eawFullwidth,
    eawNarrow,
    eawWide
};

// A value that is no code point (above U+10FFFF) is Neutral.
TEastAsianWidth GetEastAsianWidth(char32_t code);
