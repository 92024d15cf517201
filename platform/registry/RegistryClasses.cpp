/*
 * Builds the merged view of file-type classes from two lookups, the current user's key under its
 * prefix first and then the machine's key.
 */
#include "platform/registry/RegistryClasses.h"

#include <algorithm>

namespace TRegistryClasses {
std::u16string Prefix(TRegistryRoot root)
{
    return root == TRegistryRoot::rrCurrentUser ? u"\\Software\\Classes\\" : u"";
}

std::optional<std::u16string> ReadDefault(const IRegistryStore& store, std::u16string_view key)
{
    const std::u16string userKey = Prefix(TRegistryRoot::rrCurrentUser) + std::u16string(key);
    // The key's existence decides, not its value: a user key without a default value, or one that
    // exists only through a key below it, still hides the machine's value, and the result is
    // nothing.
    if (store.KeyExists(TRegistryRoot::rrCurrentUser, userKey))
        return store.ReadString(TRegistryRoot::rrCurrentUser, userKey, u"");
    return store.ReadString(TRegistryRoot::rrAllUsers, key, u"");
}

bool KeyExists(const IRegistryStore& store, std::u16string_view key)
{
    return store.KeyExists(TRegistryRoot::rrCurrentUser, Prefix(TRegistryRoot::rrCurrentUser) + std::u16string(key))
        || store.KeyExists(TRegistryRoot::rrAllUsers, key);
}

bool IsPlainExtension(std::u16string_view ext)
{
    // The size test rejects "." alone; the loop below rejects ".tar.gz" at its second dot.
    if (ext.size() < 2 || ext.front() != u'.')
        return false;
    return std::all_of(ext.begin() + 1, ext.end(), [](char16_t c) {
        return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'_'
            || c == u'-';
    });
}
} // namespace TRegistryClasses
