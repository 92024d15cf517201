#pragma once

#include "mail/Tbasicmail.h"

#include <string>
#include <vector>

// A mail made of its header map and body lines, as the order parsers read it.
class TFakeMail : public TBasicMail
{
public:
    TFakeMail(THeaderMap headers, std::vector<std::u16string> body)
        : m_headers(std::move(headers))
        , m_body(std::move(body))
    {
    }

    // A fixture of tests/fixtures/order: UTF-8 header lines ("Name: value", a line that begins with a
    // blank or a tab adds a value to the header before it), an empty line, the body lines.
    static TFakeMail FromFixture(const std::string& name);
    static TFakeMail FromText(const std::string& utf8);
    static TFakeMail FromLines(const std::vector<std::u16string>& lines);

    THeaderMap GetHeaders() const override { return m_headers; }
    std::vector<std::u16string> GetBody() const override { return m_body; }
    std::u16string GetBoundary() const override { return {}; }
    std::vector<std::u16string> GetAttachedFileNames() const override { return {}; }

private:
    THeaderMap m_headers;
    std::vector<std::u16string> m_body;
};
