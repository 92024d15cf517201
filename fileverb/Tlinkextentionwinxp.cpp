/*
 * Keeps a file association as default values of class keys: the extension key names a ProgID, and
 * the description, open command and icon belong to that ProgID. Link and Unlink work under the
 * root chosen by allUsers, turn registry errors into a LinkException and announce the change last.
 * The getters start from whatever ProgID the extension names, so they also describe associations
 * made by other programs.
 */
#include "fileverb/Tlinkextentionwinxp.h"

#include "base/Utf.h"
#include "fileverb/DecimalText.h"
#include "platform/registry/DesktopIcon.h"
#include "platform/registry/ERegistryException.h"
#include "platform/registry/RegistryClasses.h"

namespace {
using TRegistryClasses::kDefaultIconKey;
using TRegistryClasses::kOpenCommandKey;

TRegistryRoot RootFor(bool allUsers)
{
    return allUsers ? TRegistryRoot::rrAllUsers : TRegistryRoot::rrCurrentUser;
}

[[noreturn]] void ThrowLinkFailed()
{
    throw TLinkExtentionWinXp::LinkException(u"レジストリを変更できませんでした。");
}
} // namespace

std::u16string TLinkExtentionWinXp::OwnProgID(std::u16string_view ext)
{
    // ".txt" gives "txtFile". substr(1) throws on an empty text, so Link and Unlink call CheckExt
    // first.
    return std::u16string(ext.substr(1)) + u"File";
}

void TLinkExtentionWinXp::WriteDefault(TRegistryRoot root, const std::u16string& key, std::u16string_view value)
{
    // Only registry errors become a LinkException; other exceptions pass through as they are.
    try {
        m_store.WriteString(root, key, u"", value);
    } catch (const ERegistryException&) {
        ThrowLinkFailed();
    }
}

void TLinkExtentionWinXp::Link(std::u16string_view ext, std::u16string_view command, std::u16string_view iconFile,
                               int iconIndex, std::u16string_view fileType, bool allUsers)
{
    CheckExt(ext);
    const TRegistryRoot root = RootFor(allUsers);
    const std::u16string prefix = TRegistryClasses::Prefix(root);
    const std::u16string progId = OwnProgID(ext);

    WriteDefault(root, prefix + std::u16string(ext), progId);
    // An empty description falls back to the extension's own name: ".txt" gives "txtファイル".
    WriteDefault(root, prefix + progId, fileType.empty() ? std::u16string(ext.substr(1)) + u"ファイル" : fileType);
    WriteDefault(root, prefix + progId + kOpenCommandKey, command);
    // Stored as file, comma, number, such as "/opt/x.png,0", which GetIconInfo splits again.
    if (!iconFile.empty())
        WriteDefault(root, prefix + progId + kDefaultIconKey,
                     std::u16string(iconFile) + u"," + TDecimalText::Format(iconIndex));
    // Reached only when the writes went through, since WriteDefault throws on failure.
    m_store.AssociationChanged(root, ext);
}

void TLinkExtentionWinXp::Unlink(std::u16string_view ext, bool allUsers)
{
    CheckExt(ext);
    const TRegistryRoot root = RootFor(allUsers);
    const std::u16string prefix = TRegistryClasses::Prefix(root);
    // Remembered rather than thrown at once, so that the ProgID is still deleted when the
    // extension key could not be.
    bool failed = false;
    // a missing key is no error, but one that stays is
    for (const std::u16string& key : {std::u16string(ext), OwnProgID(ext)}) {
        try {
            m_store.DeleteKey(root, prefix + key);
        } catch (const ERegistryException&) {
            failed = true;
        }
    }
    if (failed)
        ThrowLinkFailed();
    m_store.AssociationChanged(root, ext);
}

std::u16string TLinkExtentionWinXp::GetProgID(std::u16string_view ext) const
{
    if (ext.empty())
        return {};
    // A failed read counts as no association here. The other getters do not catch errors of their
    // own second read, so those reach the caller.
    try {
        return TRegistryClasses::ReadDefault(m_store, ext).value_or(u"");
    } catch (const Exception&) {
        return {};
    }
}

std::u16string TLinkExtentionWinXp::GetCommand(std::u16string_view ext) const
{
    const std::u16string progId = GetProgID(ext);
    // Without this stop the lookup would go to the bare open command key, with no ProgID before
    // it.
    if (progId.empty())
        return {};
    return TRegistryClasses::ReadDefault(m_store, progId + kOpenCommandKey).value_or(u"");
}

std::u16string TLinkExtentionWinXp::GetFileType(std::u16string_view ext) const
{
    const std::u16string progId = GetProgID(ext);
    if (progId.empty())
        return {};
    return TRegistryClasses::ReadDefault(m_store, progId).value_or(u"");
}

TLinkExtention::TIconInfo TLinkExtentionWinXp::GetIconInfo(std::u16string_view ext) const
{
    const std::u16string progId = GetProgID(ext);
    if (progId.empty())
        return {};
    const std::u16string value = TRegistryClasses::ReadDefault(m_store, progId + kDefaultIconKey).value_or(u"");
    // "app.png,3" gives "app.png" and 3; without a comma, or with a number that cannot be parsed,
    // the index is 0.
    const std::size_t comma = value.find(u',');
    if (comma == std::u16string::npos)
        return {value, 0};
    return {value.substr(0, comma), TDecimalText::Parse(std::u16string_view(value).substr(comma + 1)).value_or(0)};
}

std::u16string TLinkExtentionWinXp::GetProgramPath(std::u16string_view ext) const
{
    const std::u16string command = GetCommand(ext);
    if (command.empty())
        return {};
    // In "/opt/x" "%1" the closing quote is at 7, so six characters from position 1 give /opt/x.
    // With no closing quote the result is empty.
    if (command.front() == u'"') {
        const std::size_t close = command.find(u'"', 1);
        return close == std::u16string::npos ? std::u16string() : command.substr(1, close - 1);
    }
    const std::size_t blank = command.find(u' ');
    return blank == std::u16string::npos ? std::u16string() : command.substr(0, blank);
}

std::u16string TLinkExtentionWinXp::GetSmallIcon(std::u16string_view ext) const
{
    // Only the file name counts, not the index. It goes through UTF-8 on the way in and back to
    // UTF-16 on the way out.
    const TLinkExtention::TIconInfo info = GetIconInfo(ext);
    return Utf8ToUtf16(TDesktopIcon::ImageFile(Utf16ToUtf8(info.IconFile)).string());
}
