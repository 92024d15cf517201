#pragma once

#include <string>
#include <string_view>

// The outside kanji-conversion library (NKF32.DLL) as the mail decoders use it while the NKF switch is
// on. One binding serves one thread at a time: the library keeps the options of its last call.
class INkfBinding
{
public:
    virtual ~INkfBinding() = default;

    // Whether the library converts text of the code page (932, 1200, 1201, 20932, 50220 and 65001).
    virtual bool IsSupportedCodePage(int codePage) const = 0;
    // Both raise Exception when the library cannot deliver its output.
    virtual std::u16string ToUnicode(std::string_view bytes, int codePage) = 0;
    virtual std::u16string DecodeMime(std::string_view headerText) = 0;
};
