#pragma once

#include <string>
#include <string_view>

// Plain UTF-8 <-> UTF-16 without any mapping fix. A broken sequence becomes U+FFFD; a lone surrogate
// becomes the UTF-8 of U+FFFD.
std::string Utf16ToUtf8(std::u16string_view text);
std::u16string Utf8ToUtf16(std::string_view bytes);
