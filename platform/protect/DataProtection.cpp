/*
 * Seals short texts with AES-256-GCM and opens them again. Protect reads the key file, or makes
 * one when none exists, and packs format byte, nonce, cipher text and tag into one string;
 * Unprotect cuts that same layout apart, so the two must change together. The object holds just
 * the path, and the key is read from the file again on each call. Protect raises on failure, while
 * Unprotect answers with nothing.
 */
#include "platform/protect/DataProtection.h"

#include "base/Exception.h"
#include "base/Utf.h"
#include "system/FileDescriptor.h"
#include "system/FileIo.h"
#include "system/StagedFile.h"
#include "system/SystemError.h"

#include <openssl/evp.h>
#include <openssl/rand.h>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <unistd.h>

namespace {
constexpr std::size_t kKeySize = 32;
// The nonce length OpenSSL assumes for GCM, so neither side sets it; another size would need an
// extra control call in both.
constexpr std::size_t kNonceSize = 12;
constexpr std::size_t kTagSize = 16;
constexpr char kFormat = 1;
// binds the sealed bytes to their use
constexpr std::string_view kAssociatedData = "TovrenR protected text";

struct TCipherFree
{
    void operator()(EVP_CIPHER_CTX* context) const noexcept { EVP_CIPHER_CTX_free(context); }
};
using TCipher = std::unique_ptr<EVP_CIPHER_CTX, TCipherFree>;

const unsigned char* Bytes(std::string_view text)
{
    return reinterpret_cast<const unsigned char*>(text.data());
}
unsigned char* Bytes(std::string& text)
{
    return reinterpret_cast<unsigned char*>(text.data());
}

// An error of 0 means there is no system error to show, and the message then ends after the file
// name.
[[noreturn]] void RaiseKeyError(const std::filesystem::path& keyFile, int error)
{
    std::u16string message
        = u"パスワードを保護する鍵ファイル \"" + Utf8ToUtf16(keyFile.string()) + u"\" を使えません。";
    if (error != 0)
        message += Utf8ToUtf16(std::strerror(error));
    throw Exception(message);
}

} // namespace

TDataProtection::TDataProtection(std::filesystem::path keyFile)
    : m_keyFile(std::move(keyFile))
{
}

std::optional<std::string> TDataProtection::ReadKey() const
{
    const TFileDescriptor fd = TFileDescriptor::Open(m_keyFile, O_RDONLY | O_NOFOLLOW);
    std::string key;
    // A missing, unreadable or wrongly sized file all give the same empty result; Protect tells
    // them apart where it matters.
    if (!fd.IsOpen() || TFileIo::ReadAll(fd.Get(), key) != 0 || key.size() != kKeySize)
        return std::nullopt;
    return key;
}

std::string TDataProtection::CreateKey() const
{
    std::error_code ec;
    std::filesystem::create_directories(m_keyFile.parent_path(), ec);
    std::string key(kKeySize, '\0');
    if (RAND_bytes(Bytes(key), static_cast<int>(key.size())) != 1)
        RaiseKeyError(m_keyFile, 0);
    // put in place only whole and never over another key, so that two programs making a key at once
    // agree on one
    try {
        TStagedFile file(m_keyFile, TStagedFile::TStagedMode::smPrivate);
        file.Write(key);
        // The commit that finds a key already in place fails with EEXIST, which the handler below
        // lets through.
        file.Commit(false);
        return key;
    } catch (const ESystemError& e) {
        if (e.Error() != EEXIST)
            RaiseKeyError(m_keyFile, e.Error());
    }
    // The other program's key wins and the one made here is dropped, so both can open what either
    // seals.
    if (auto existing = ReadKey())
        return *existing;
    RaiseKeyError(m_keyFile, 0);
}

std::string TDataProtection::Protect(std::string_view plain) const
{
    std::optional<std::string> key = ReadKey();
    if (!key) {
        // A file that is there but yields no key raises instead of being replaced: a new key would
        // make everything sealed under the old one unreadable.
        if (::access(m_keyFile.c_str(), F_OK) == 0)
            RaiseKeyError(m_keyFile, 0);
        key = CreateKey();
    }
    // A 5-byte text gives 1 + 12 + 5 + 16 = 34 bytes: nonce from offset 1, cipher text from 13,
    // tag from 18.
    std::string sealed(1 + kNonceSize + plain.size() + kTagSize, '\0');
    sealed[0] = kFormat;
    unsigned char* nonce = Bytes(sealed) + 1;
    unsigned char* cipherText = nonce + kNonceSize;
    // GCM loses its protection when a nonce repeats under one key, so each call draws a new one;
    // equal texts therefore seal to different bytes.
    if (RAND_bytes(nonce, static_cast<int>(kNonceSize)) != 1)
        RaiseKeyError(m_keyFile, 0);
    TCipher context(EVP_CIPHER_CTX_new());
    int length = 0;
    int finalLength = 0;
    // The order is fixed: the associated data goes in first, without an output buffer, then the
    // text, and the tag exists only after the final step. GCM does not pad, so the cipher text is
    // as long as the text.
    const bool done = context && EVP_EncryptInit_ex(context.get(), EVP_aes_256_gcm(), nullptr, Bytes(*key), nonce) == 1
        && EVP_EncryptUpdate(context.get(), nullptr, &length, Bytes(kAssociatedData),
                             static_cast<int>(kAssociatedData.size()))
            == 1
        && EVP_EncryptUpdate(context.get(), cipherText, &length, Bytes(plain), static_cast<int>(plain.size())) == 1
        && EVP_EncryptFinal_ex(context.get(), cipherText + length, &finalLength) == 1
        && EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_GET_TAG, static_cast<int>(kTagSize),
                               cipherText + plain.size())
            == 1;
    if (!done)
        RaiseKeyError(m_keyFile, 0);
    return sealed;
}

std::optional<std::string> TDataProtection::Unprotect(std::string_view sealed) const
{
    // The shortest sealed value is 29 bytes, for an empty text; this check also keeps the length
    // subtraction below from wrapping round.
    if (sealed.size() < 1 + kNonceSize + kTagSize || sealed[0] != kFormat)
        return std::nullopt;
    const std::optional<std::string> key = ReadKey();
    if (!key)
        return std::nullopt;
    const std::string_view nonce = sealed.substr(1, kNonceSize);
    const std::string_view cipherText = sealed.substr(1 + kNonceSize, sealed.size() - 1 - kNonceSize - kTagSize);
    std::string tag(sealed.substr(sealed.size() - kTagSize));
    std::string plain(cipherText.size(), '\0');
    TCipher context(EVP_CIPHER_CTX_new());
    int length = 0;
    int finalLength = 0;
    // Must mirror Protect, with the same associated data ahead of the cipher text. The expected
    // tag has to be set before the final step, which is where it is compared.
    const bool opened = context
        && EVP_DecryptInit_ex(context.get(), EVP_aes_256_gcm(), nullptr, Bytes(*key), Bytes(nonce)) == 1
        && EVP_DecryptUpdate(context.get(), nullptr, &length, Bytes(kAssociatedData),
                             static_cast<int>(kAssociatedData.size()))
            == 1
        && EVP_DecryptUpdate(context.get(), Bytes(plain), &length, Bytes(cipherText),
                             static_cast<int>(cipherText.size()))
            == 1
        && EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_SET_TAG, static_cast<int>(kTagSize), tag.data()) == 1
        && EVP_DecryptFinal_ex(context.get(), Bytes(plain) + length, &finalLength) == 1;
    // At this point plain may already hold decrypted bytes, but they count for nothing until the
    // tag has matched, so they are dropped.
    if (!opened)
        return std::nullopt;
    return plain;
}
