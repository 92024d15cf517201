// Feeds one byte string to the ISO-2022-JP decoder, and what it decodes to the encoder of each of the three
// code pages. The encoder writes seven-bit bytes only, and a text once encoded and decoded encodes to the
// same bytes again.
#include "platform/codepage/Iso2022JpCodec.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::u16string text = TIso2022JpCodec::Decode(std::string_view(reinterpret_cast<const char*>(data), size));
    for (const TCodePageNumber codePage : {50220, 50221, 50222}) {
        const std::string encoded = TIso2022JpCodec::Encode(text, codePage);
        for (const char c : encoded)
            if (static_cast<unsigned char>(c) >= 0x80)
                std::abort();
        if (TIso2022JpCodec::Encode(TIso2022JpCodec::Decode(encoded), codePage) != encoded)
            std::abort();
    }
    return 0;
}
