#pragma once

#include <cstdint>
#include <string>

// The name of a font charset: the script name of the fonts of the screen that write it, else the
// charset's identifier ("SHIFTJIS_CHARSET"), else its number.
class TFontCharsetUtility
{
public:
    std::u16string Name;

    std::u16string GetName(std::uint8_t charset);
};
