#pragma once

#include "fileverb/Ticoninfo.h"
#include "fileverb/Tlinkextentionbase.h"

#include <memory>

class IRegistryStore;

// The entry points of the tool's window: each makes a fresh engine of the form that suits the
// platform, runs one operation on the store and lets the engine go.
namespace TLinkExtention {
std::unique_ptr<TLinkExtentionBase> CreateLinkExtention(IRegistryStore& store);
void Link(IRegistryStore& store, std::u16string_view ext, std::u16string_view command, std::u16string_view iconFile,
          int iconIndex, std::u16string_view fileType, bool allUsers);
void Unlink(IRegistryStore& store, std::u16string_view ext, bool allUsers);
std::u16string GetCommand(IRegistryStore& store, std::u16string_view ext);
std::u16string GetFileType(IRegistryStore& store, std::u16string_view ext);
TIconInfo GetIconInfo(IRegistryStore& store, std::u16string_view ext);
} // namespace TLinkExtention
