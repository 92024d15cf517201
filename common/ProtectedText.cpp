/*
 * Turns a password into UTF-8, sealed bytes and Base64 text, and back by the same steps reversed.
 * Both directions must use the same KeyFile.
 */
#include "common/ProtectedText.h"

#include "common/Base64.h"
#include "base/Utf.h"
#include "system/XdgFolders.h"
#include "platform/protect/DataProtection.h"

#include <optional>

std::filesystem::path TProtectedText::KeyFile()
{
    return TXdgFolders::ConfigHome() / "Brenlow" / "TovrenR" / "protect.key";
}

std::u16string TProtectedText::Protect(std::u16string_view password)
{
    // TryUnprotect maps empty text back to the empty password, so neither direction needs the key
    // here.
    if (password.empty())
        return {};
    const std::string sealed = TDataProtection(KeyFile()).Protect(Utf16ToUtf8(password));
    return Latin1ToUtf16(TBase64::Encode(sealed, false));
}

std::u16string TProtectedText::Unprotect(std::u16string_view text)
{
    // Callers that must tell an empty password from a value that does not open need TryUnprotect.
    return TryUnprotect(text).value_or(std::u16string());
}

std::optional<std::u16string> TProtectedText::TryUnprotect(std::u16string_view text)
{
    if (text.empty())
        return std::u16string();
    const std::optional<std::string> plain = TDataProtection(KeyFile()).Unprotect(TBase64::Decode(text));
    if (!plain)
        return std::nullopt;
    return Utf8ToUtf16(*plain);
}
