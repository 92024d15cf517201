#pragma once

#include "fileverb/Tlinkextentionwinxp.h"

// As the XP form, but first clears the current user's memory of the extension kept by the file
// manager and the file dialogs, so that the new association is the one used.
class TLinkExtentionWinVista : public TLinkExtentionWinXp
{
public:
    using TLinkExtentionWinXp::TLinkExtentionWinXp;

    void Link(std::u16string_view ext, std::u16string_view command, std::u16string_view iconFile, int iconIndex,
              std::u16string_view fileType, bool allUsers) override;
    void Unlink(std::u16string_view ext, bool allUsers) override;

private:
    void ClearExplorerMemory(std::u16string_view ext) noexcept;
};
