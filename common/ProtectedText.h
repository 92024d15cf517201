#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

// The protected form in which settings store passwords: the Base64 text of the password's UTF-8 bytes
// sealed with the current user's key (platform/protect), kept in the per-user settings folder.
namespace TProtectedText {
// <config home>/Brenlow/TovrenR/protect.key
std::filesystem::path KeyFile();
// The empty password stays empty. Raises Exception when the user's key cannot be made or read.
std::u16string Protect(std::u16string_view password);
// The password; the empty text for an empty value and for one that does not decode or was sealed with
// another key (another user's or another machine's).
std::u16string Unprotect(std::u16string_view text);
// The same, but nothing for a value that does not open here.
std::optional<std::u16string> TryUnprotect(std::u16string_view text);
} // namespace TProtectedText
