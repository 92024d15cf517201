#pragma once

#include "sources/FolderFileList.h"
#include "sources/Tbasicmailparser.h"

#include <string>
#include <vector>

// The mails of a folder of EML files, one mail to a file. The folder is listed once, when the source is
// built: its plain files whose names end in ".eml" (in any case), hidden ones included, no sub-folders,
// sorted by name without regard to case as the mail programs' own folder listings come, so that the same
// folder always gives the same order.
class TEMLParser : public TBasicMailParser
{
public:
    // A folder that is missing or cannot be read, or an empty path, gives no mails.
    explicit TEMLParser(std::u16string folder);

    int GetCount() override;
    // a TEMLMail that knows the path of its file
    std::unique_ptr<TBasicMail> CreateMail(int index, const std::u16string& attachmentFolder) override;
    std::u16string GetSourcePath() const override;
    // Raises EListError for an index outside the list and the reading error for a file that is gone or
    // cannot be read.
    std::vector<std::string> GetMail(int index) override;
    // Each mail is read from its own file by its maker.
    bool CanPrepareMails() const override { return true; }
    TMailMaker PrepareMail(int index, const std::u16string& attachmentFolder) override;

private:
    static std::unique_ptr<TBasicMail> ReadMail(const std::u16string& fileName, const std::u16string& attachmentFolder);
    std::u16string FileName(int index) const;

    TFolderFileList m_files;
    std::u16string m_sourcePath;
};
