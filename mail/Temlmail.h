#pragma once

#include "mail/Tmail.h"

// The mail of one EML file; it also knows the file's path.
class TEMLMail : public TMail
{
public:
    // One empty last line, the file's final line break, is left out.
    TEMLMail(std::span<const std::string> lines, std::u16string attachmentFolder);
    TEMLMail(std::span<const std::string_view> lines, std::u16string attachmentFolder);

    std::u16string GetFileName() const override;
    void SetFileName(std::u16string path);

private:
    std::u16string m_fileName;
};
