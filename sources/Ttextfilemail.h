#pragma once

#include "mail/Tbasicmail.h"

#include <string>
#include <vector>

// A mail made of a text: the lines up to the first empty line are its header ("Name:value", the name
// upper-cased with its colon, the value as it stands), every later line is its body. Nothing is decoded.
class TTextFileMail : public TBasicMail
{
public:
    explicit TTextFileMail(const std::u16string& text);

    THeaderMap GetHeaders() const override { return m_headers; }
    std::vector<std::u16string> GetBody() const override { return m_body; }
    std::u16string GetBoundary() const override { return {}; }
    std::u16string GetFileName() const override { return m_fileName; }
    std::vector<std::u16string> GetAttachedFileNames() const override { return {}; }
    void SetFileName(std::u16string fileName) { m_fileName = std::move(fileName); }

private:
    std::vector<std::u16string> m_body;
    THeaderMap m_headers;
    std::u16string m_fileName;
};
