#pragma once

#include "sources/Tbasicmailparser.h"

#include <cstdint>
#include <string>

class TOutlook;
namespace Outlook {
class TFolder;
}

// The mails of one Outlook folder, named by its backslash path. The folder is looked up once, when the
// source is built; it belongs to the Outlook connection's folder tree, so the source must not outlive
// that tree (no folder reload and no reset while a run reads it). GUI thread only.
class TOutlookParser : public TBasicMailParser
{
public:
    // Connects first; raises Outlook::TOutlookException when Outlook cannot be reached. A path that
    // names no folder gives a source without mails.
    TOutlookParser(TOutlook* outlook, std::u16string path);

    // 0 for a folder that holds no mails. A count once read stays, so mails arriving meanwhile are
    // not seen; an empty folder is asked again.
    int GetCount() override;
    // A TOutlookMail; with an attachment folder the item's attachments are saved into it under their
    // bare names (an attachment folder that cannot be made saves nothing).
    std::unique_ptr<TBasicMail> CreateMail(int index, const std::u16string& attachmentFolder) override;
    std::u16string GetSourcePath() const override;
    // Raises Exception: Outlook gives no raw mail lines.
    std::vector<std::string> GetMail(int index) override;

private:
    Outlook::TFolder* m_folder;
    std::int32_t m_count = 0;
    std::u16string m_sourcePath;
};

// The last part of an attachment's file name, without folders and drive: the name it is saved under.
// Empty for a name that leaves nothing to save under ("", "dir/", ".", "..").
std::u16string AttachmentBareName(std::u16string_view fileName);
