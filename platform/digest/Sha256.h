#pragma once

#include <string>
#include <string_view>

// The SHA-256 digest of the bytes, as 64 lower-case hexadecimal digits. Raises Exception when the
// library cannot make it.
std::string Sha256Hex(std::string_view bytes);
