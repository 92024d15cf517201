/*
 * Puts a cleaning step before the inherited registering and removing: both check the extension,
 * drop what the current user's Explorer remembers of it, then hand over to the XP form, which
 * works on the class keys.
 */
#include "fileverb/Tlinkextentionwinvista.h"

#include "platform/registry/IRegistryStore.h"

void TLinkExtentionWinVista::ClearExplorerMemory(std::u16string_view ext) noexcept
{
    static const std::u16string kMemoryKeys[] = {
        u"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\ComDlg32\\OpenSavePidlMRU\\",
        u"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\FileExts\\",
    };
    // the dialogs remember the extension without its ".", the file manager with it
    const std::u16string names[] = {std::u16string(ext.substr(1)), std::u16string(ext)};
    // The arrays pair by index: for ".txt" the passes delete ...\OpenSavePidlMRU\txt and
    // ...\FileExts\.txt. The try stands inside the loop, so a failure of the first does not skip
    // the second.
    for (std::size_t i = 0; i < 2; ++i) {
        try {
            m_store.DeleteKey(TRegistryRoot::rrCurrentUser, kMemoryKeys[i] + names[i]);
        } catch (...) {
            // a memory that stays does no harm: registering goes on
        }
    }
}

void TLinkExtentionWinVista::Link(std::u16string_view ext, std::u16string_view command, std::u16string_view iconFile,
                                  int iconIndex, std::u16string_view fileType, bool allUsers)
{
    // Has to come before the clearing: substr(1) throws on an empty text, and inside a noexcept
    // function that ends the program.
    CheckExt(ext);
    ClearExplorerMemory(ext);
    TLinkExtentionWinXp::Link(ext, command, iconFile, iconIndex, fileType, allUsers);
}

void TLinkExtentionWinVista::Unlink(std::u16string_view ext, bool allUsers)
{
    CheckExt(ext);
    ClearExplorerMemory(ext);
    TLinkExtentionWinXp::Unlink(ext, allUsers);
}
