/*
 * Hashes the bytes in one OpenSSL call and writes the digest as hexadecimal text.
 */
#include "platform/digest/Sha256.h"

#include "base/Exception.h"

#include <openssl/evp.h>

#include <array>

std::string Sha256Hex(std::string_view bytes)
{
    std::array<unsigned char, EVP_MAX_MD_SIZE> digest{};
    unsigned int size = 0;
    // Sets size to the digest's real length; the buffer has room for the longest.
    if (EVP_Digest(bytes.data(), bytes.size(), digest.data(), &size, EVP_sha256(), nullptr) != 1)
        throw Exception(u"ダイジェストを計算できませんでした。");
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string hex;
    hex.reserve(size * 2);
    for (unsigned int i = 0; i < size; ++i) {
        // High half first: 0xA7 gives "a7".
        hex += kDigits[digest[i] >> 4];
        hex += kDigits[digest[i] & 0x0f];
    }
    return hex;
}
