#pragma once

#include "fileverb/Tlinkextentionbase.h"

enum class TRegistryRoot;

// Writes the extension key, its ProgID (the extension without the "." followed by "File") with the
// description, the open command and the icon, for all users or the current user; reads through the
// merged classes view.
class TLinkExtentionWinXp : public TLinkExtentionBase
{
public:
    class LinkException : public Exception
    {
    public:
        using Exception::Exception;
    };

    using TLinkExtentionBase::TLinkExtentionBase;

    void Link(std::u16string_view ext, std::u16string_view command, std::u16string_view iconFile, int iconIndex,
              std::u16string_view fileType, bool allUsers) override;
    // Removes the extension key and this tool's own ProgID; never the ProgID of another program that
    // the extension may point to.
    void Unlink(std::u16string_view ext, bool allUsers) override;
    std::u16string GetCommand(std::u16string_view ext) const override;
    std::u16string GetProgramPath(std::u16string_view ext) const override;
    std::u16string GetProgID(std::u16string_view ext) const override;
    std::u16string GetSmallIcon(std::u16string_view ext) const override;
    std::u16string GetFileType(std::u16string_view ext) const override;
    TLinkExtention::TIconInfo GetIconInfo(std::u16string_view ext) const override;

    // The ProgID this tool writes for the extension.
    static std::u16string OwnProgID(std::u16string_view ext);

private:
    void WriteDefault(TRegistryRoot root, const std::u16string& key, std::u16string_view value);
};
