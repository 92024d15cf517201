#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The two places an association can live in: the current user's own, or the whole machine's.
enum class TRegistryRoot
{
    rrCurrentUser,
    rrAllUsers
};

// A small registry: per root, keys named by paths of names separated by "\" (leading and trailing
// separators do not count, names match without regard to case) that hold string values; the value
// with the empty name is the key's default value. A key exists when it was written or when a key
// below it was. Failures raise ERegistryException.
class IRegistryStore
{
public:
    virtual ~IRegistryStore() = default;

    virtual bool KeyExists(TRegistryRoot root, std::u16string_view key) const = 0;
    // Nothing when the key or the value is missing.
    virtual std::optional<std::u16string> ReadString(TRegistryRoot root, std::u16string_view key,
                                                     std::u16string_view name) const = 0;
    // Creates the key when it is missing.
    virtual void WriteString(TRegistryRoot root, std::u16string_view key, std::u16string_view name,
                             std::u16string_view value)
        = 0;
    // Deletes the key and every key below it; false when there was none.
    virtual bool DeleteKey(TRegistryRoot root, std::u16string_view key) = 0;
    // Every key that was written (not the keys above it), in the order they were first written.
    virtual std::vector<std::u16string> KeyNames(TRegistryRoot root) const = 0;

    // Tells the desktop that the association of the extension (with its ".") changed in the root.
    virtual void AssociationChanged(TRegistryRoot root, std::u16string_view ext) = 0;
};
