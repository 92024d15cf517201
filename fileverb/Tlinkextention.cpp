/*
 * Runs each operation on an engine made for that one call, so nothing but the store carries over
 * from one call to the next. CreateLinkExtention is the single place where the kind of engine is
 * chosen.
 */
#include "fileverb/Tlinkextention.h"

#include "fileverb/Tlinkextentionwinvista.h"
#include "platform/registry/Win32Version.h"

namespace TLinkExtention {
// The engine keeps a reference to the store, so the store has to outlive it.
std::unique_ptr<TLinkExtentionBase> CreateLinkExtention(IRegistryStore& store)
{
    if (CheckWin32Version(6, 0))
        return std::make_unique<TLinkExtentionWinVista>(store);
    return std::make_unique<TLinkExtentionWinXp>(store);
}

void Link(IRegistryStore& store, std::u16string_view ext, std::u16string_view command, std::u16string_view iconFile,
          int iconIndex, std::u16string_view fileType, bool allUsers)
{
    // The temporary engine lives until the end of this statement, and goes even when Link raises.
    CreateLinkExtention(store)->Link(ext, command, iconFile, iconIndex, fileType, allUsers);
}

void Unlink(IRegistryStore& store, std::u16string_view ext, bool allUsers)
{
    CreateLinkExtention(store)->Unlink(ext, allUsers);
}

std::u16string GetCommand(IRegistryStore& store, std::u16string_view ext)
{
    // The text is returned by value and so outlives the engine.
    return CreateLinkExtention(store)->GetCommand(ext);
}

std::u16string GetFileType(IRegistryStore& store, std::u16string_view ext)
{
    return CreateLinkExtention(store)->GetFileType(ext);
}

TIconInfo GetIconInfo(IRegistryStore& store, std::u16string_view ext)
{
    return CreateLinkExtention(store)->GetIconInfo(ext);
}
} // namespace TLinkExtention
