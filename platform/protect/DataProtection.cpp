#include "platform/protect/DataProtection.h"

#include "common/Exception.h"
#include "common/Utf.h"

#include <openssl/evp.h>
#include <openssl/rand.h>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace {
constexpr std::size_t kKeySize = 32;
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

[[noreturn]] void RaiseKeyError(const std::filesystem::path& keyFile, int error)
{
    std::u16string message
        = u"パスワードを保護する鍵ファイル \"" + Utf8ToUtf16(keyFile.string()) + u"\" を使えません。";
    if (error != 0)
        message += Utf8ToUtf16(std::strerror(error));
    throw Exception(message);
}

bool ReadWhole(int fd, std::string& bytes)
{
    char buffer[64];
    for (;;) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return false;
        if (got == 0)
            return true;
        bytes.append(buffer, static_cast<std::size_t>(got));
        if (bytes.size() > kKeySize)
            return true;
    }
}

bool WriteWhole(int fd, std::string_view bytes)
{
    while (!bytes.empty()) {
        const ssize_t put = ::write(fd, bytes.data(), bytes.size());
        if (put < 0 && errno == EINTR)
            continue;
        if (put <= 0)
            return false;
        bytes.remove_prefix(static_cast<std::size_t>(put));
    }
    return true;
}
} // namespace

TDataProtection::TDataProtection(std::filesystem::path keyFile)
    : m_keyFile(std::move(keyFile))
{
}

std::optional<std::string> TDataProtection::ReadKey() const
{
    const int fd = ::open(m_keyFile.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0)
        return std::nullopt;
    std::string key;
    const bool read = ReadWhole(fd, key);
    ::close(fd);
    if (!read || key.size() != kKeySize)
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
    // written whole under a name of its own, then linked into place, so that two programs making a key at
    // once agree on one and nobody reads half a key
    std::string staged = m_keyFile.string() + ".XXXXXX";
    const int fd = ::mkostemp(staged.data(), O_CLOEXEC);
    if (fd < 0)
        RaiseKeyError(m_keyFile, errno);
    const bool written = ::fchmod(fd, 0600) == 0 && WriteWhole(fd, key) && ::fsync(fd) == 0;
    const int writeError = errno;
    ::close(fd);
    const int linked = written ? ::link(staged.c_str(), m_keyFile.c_str()) : -1;
    const int linkError = errno;
    ::unlink(staged.c_str());
    if (!written)
        RaiseKeyError(m_keyFile, writeError);
    if (linked != 0 && linkError != EEXIST)
        RaiseKeyError(m_keyFile, linkError);
    if (linked != 0) {
        if (auto existing = ReadKey())
            return *existing;
        RaiseKeyError(m_keyFile, 0);
    }
    return key;
}

std::string TDataProtection::Protect(std::string_view plain) const
{
    std::optional<std::string> key = ReadKey();
    if (!key) {
        if (::access(m_keyFile.c_str(), F_OK) == 0)
            RaiseKeyError(m_keyFile, 0);
        key = CreateKey();
    }
    std::string sealed(1 + kNonceSize + plain.size() + kTagSize, '\0');
    sealed[0] = kFormat;
    unsigned char* nonce = Bytes(sealed) + 1;
    unsigned char* cipherText = nonce + kNonceSize;
    if (RAND_bytes(nonce, static_cast<int>(kNonceSize)) != 1)
        RaiseKeyError(m_keyFile, 0);
    TCipher context(EVP_CIPHER_CTX_new());
    int length = 0;
    int finalLength = 0;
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
    if (!opened)
        return std::nullopt;
    return plain;
}
