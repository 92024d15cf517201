/*
 * Sorts the lines of a text into header values and body, with one index running on from the header
 * loop to the body.
 */
#include "sources/Ttextfilemail.h"

#include "common/Tstringutility.h"
#include "mail/MailText.h"

TTextFileMail::TTextFileMail(const std::u16string& text)
{
    const std::vector<std::u16string> lines = TStringUtility::SplitLines(text);
    std::size_t i = 0;
    for (; i < lines.size() && !lines[i].empty(); ++i) {
        const std::u16string& line = lines[i];
        const std::size_t colon = line.find(u':');
        if (colon == std::u16string::npos)
            m_headers[u""].push_back(line);
        else
            m_headers[TMailText::AnsiUpperCase(line.substr(0, colon + 1))].push_back(line.substr(colon + 1));
    }
    // Here i is at the empty line, which is skipped; without one the body stays empty.
    if (i < lines.size())
        m_body.assign(lines.begin() + static_cast<std::ptrdiff_t>(i) + 1, lines.end());
}
