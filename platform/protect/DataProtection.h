#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

// Per-user protection of small secrets such as stored passwords: AES-256-GCM under a random key of the
// user's own, kept in a file of mode 0600. What one key sealed no other key opens, so a value copied from
// another user or machine does not open here.
class TDataProtection
{
public:
    explicit TDataProtection(std::filesystem::path keyFile);

    // A format byte, a 12-byte nonce, the cipher text and a 16-byte tag. The key file (and its folder) is
    // made on first use; raises Exception when it cannot be made or holds no key.
    std::string Protect(std::string_view plain) const;
    // The plain bytes, or nothing when the bytes were not sealed with this key, were changed, or there is
    // no key. Never makes a key.
    std::optional<std::string> Unprotect(std::string_view sealed) const;

    const std::filesystem::path& KeyFile() const noexcept { return m_keyFile; }

private:
    std::optional<std::string> ReadKey() const;
    std::string CreateKey() const;

    std::filesystem::path m_keyFile;
};
