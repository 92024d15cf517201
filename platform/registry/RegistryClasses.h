#pragma once

#include "platform/registry/IRegistryStore.h"

#include <string>
#include <string_view>

// The file-type classes of the registry: the current user's live under "\Software\Classes\" of the
// current user's root, the machine's at the top of the all-users root. Reading "the classes root"
// sees both, the current user's key taking the place of the machine's.
namespace TRegistryClasses {
// the keys below a type's class: the command that opens a file, and its icon ("file,index")
inline const std::u16string kOpenCommandKey = u"\\Shell\\open\\command";
inline const std::u16string kDefaultIconKey = u"\\DefaultIcon";

std::u16string Prefix(TRegistryRoot root);
// The default value of the key in the merged view; nothing when it is missing in both.
std::optional<std::u16string> ReadDefault(const IRegistryStore& store, std::u16string_view key);
bool KeyExists(const IRegistryStore& store, std::u16string_view key);
// "." followed by one or more ASCII letters, digits, "_" or "-": the only extensions that the classes
// keys and the desktop files are written for.
bool IsPlainExtension(std::u16string_view ext);
} // namespace TRegistryClasses
