/*
 * Reads the mails of one Outlook folder by index and can save their attachments to disk on the
 * way. The constructor resolves the path to a folder pointer that the parser does not own, and a
 * null pointer stands for an unknown path from then on. CreateMail passes each attachment name
 * through AttachmentBareName before it becomes part of a file path.
 */
#include "sources/outlook/Toutlookparser.h"

#include "base/Exception.h"
#include "common/TfileutilsShell.h"
#include "base/Utf.h"
#include "sources/outlook/Tfolder.h"
#include "sources/outlook/Toutlook.h"
#include "sources/outlook/Toutlookmail.h"

#include <filesystem>
#include <system_error>
#include <utility>

namespace {
constexpr char16_t kDelimiter = u'/';

bool IsDriveLetter(char16_t c)
{
    return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z');
}

// The folder with all missing parents; false when it cannot be made.
bool ForceFolder(const std::u16string& folder)
{
    std::error_code error;
    const std::filesystem::path path = TFileUtils::ToPath(folder);
    std::filesystem::create_directories(path, error);
    // The outcome is judged by what is there now, because create_directories also returns false
    // for a folder that existed already.
    return std::filesystem::is_directory(path, error);
}

void SaveAttachments(Outlook::TMailItem& item, std::u16string folder)
{
    // The folder must not be empty, as back() needs a character; CreateMail checks that before
    // calling.
    if (folder.back() != kDelimiter)
        folder += kDelimiter;
    if (!ForceFolder(folder))
        return;
    for (const Outlook::TAttachment& attachment : item.GetAttachments()) {
        const std::u16string name = AttachmentBareName(attachment.GetFileName());
        // a name that is no file name would be written beside the folder or onto it
        if (!name.empty())
            attachment.SaveAsFile(folder + name);
    }
}
} // namespace

std::u16string AttachmentBareName(std::u16string_view fileName)
{
    // Either separator counts: "C:\dir\a.txt" and "dir/a.txt" both become "a.txt".
    if (const std::size_t slash = fileName.find_last_of(u"\\/"); slash != std::u16string_view::npos)
        fileName.remove_prefix(slash + 1);
    // A drive can stand without a separator: "C:a.txt" becomes "a.txt".
    if (fileName.size() >= 2 && IsDriveLetter(fileName[0]) && fileName[1] == u':')
        fileName.remove_prefix(2);
    if (fileName == u"." || fileName == u"..")
        return {};
    return std::u16string(fileName);
}

// m_folder is declared before m_sourcePath, so the path is looked up before it is moved away. The
// connection must not be null.
TOutlookParser::TOutlookParser(TOutlook* outlook, std::u16string path)
    : m_folder(outlook->FindFolder(path))
    , m_sourcePath(std::move(path))
{
}

int TOutlookParser::GetCount()
{
    if (m_folder == nullptr || m_folder->GetDefaultItemType() != 0)
        return 0;
    // Zero doubles as "not counted yet", which is why an empty folder is asked again.
    if (m_count == 0)
        m_count = m_folder->GetItems()->GetCount();
    return m_count;
}

std::unique_ptr<TBasicMail> TOutlookParser::CreateMail(int index, const std::u16string& attachmentFolder)
{
    // Without a folder there is no valid index, so any index is reported as out of range.
    if (m_folder == nullptr)
        throw EListError(u"リストのインデックスが範囲を超えています (" + Utf8ToUtf16(std::to_string(index)) + u")");
    Outlook::TMailItem item = m_folder->GetItems()->GetItem(index);
    auto mail = std::make_unique<TOutlookMail>(item);
    if (!attachmentFolder.empty())
        SaveAttachments(item, attachmentFolder);
    return mail;
}

std::u16string TOutlookParser::GetSourcePath() const
{
    return m_sourcePath;
}

std::vector<std::string> TOutlookParser::GetMail(int)
{
    throw Exception(u"できません。orz");
}
