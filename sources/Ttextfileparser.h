#pragma once

#include "sources/Tbasicmailparser.h"

#include <string>
#include <vector>

// The files of a folder as mails, one mail to a file, for shops that keep the text of their order mails
// as plain files: the subject is the file's name, the date its last change, the body its text, decoded in
// the code page found in its bytes. The folder is listed once, when the source is built: every plain file
// of the folder itself, hidden ones included, in the order of TEMLParser.
class TTextFileParser : public TBasicMailParser
{
public:
    // A folder that is missing or cannot be read, or an empty path, gives no mails.
    explicit TTextFileParser(std::u16string folder);

    int GetCount() override;
    // a TTextFileMail that knows the path of its file; raises EListError for an index outside the list and
    // the reading error for a file that cannot be read
    std::unique_ptr<TBasicMail> CreateMail(int index, const std::u16string& attachmentFolder) override;
    std::u16string GetSourcePath() const override;
    // not offered: raises Exception
    std::vector<std::string> GetMail(int index) override;

    // The text of the mail of a file: "Subject:" with the file's name, "Date:" with its last change (or
    // 1899/12/30 when that cannot be read), an empty line, then the file's text. Control characters of
    // the name become blanks, so that the name stays one header line. A file of more than 16 MiB is no
    // mail text: it raises without being read.
    static std::u16string MailText(const std::u16string& fileName);

private:
    std::vector<std::u16string> m_fileNames;
    std::u16string m_sourcePath;
};
