#pragma once

#include "platform/codepage/CodePageNumber.h"

#include <string>
#include <string_view>
#include <vector>

// Charset names of mails to code pages and back. A fixed table of Japanese, ASCII and Unicode aliases
// answers first; other names go to the charset registry, which knows the MIME names of the code pages our
// converter handles. Every result that finds nothing is 0xFFFF (cpUndetermined). The table is read-only
// once built, so lookups may run on any thread.
class TCodePage
{
public:
    using Code = TCodePageNumber;

    // created on the first call, once, whichever thread makes it
    static const TCodePage& GetInstance();

    Code GetCodePage(std::u16string_view codeName) const;
    // The first code page of the alias table one of whose aliases occurs anywhere in the text.
    static Code GetCodePageFromString(std::u16string_view text);
    // The registry lookup behind GetCodePage: the internet-encoding code page of a MIME charset name.
    static Code CharsetToCodePage(std::u16string_view charSet);
    // The MIME charset name of a code page; empty when there is none.
    static std::u16string CodePageToCharset(Code codePage);
    // The byte-order mark a file of the code page begins with. Raises EEncodingError for a code page the
    // converter does not know.
    static std::string GetPreamble(Code codePage);

    TCodePage(const TCodePage&) = delete;
    TCodePage& operator=(const TCodePage&) = delete;

private:
    TCodePage();

    struct TAliases
    {
        Code codePage;
        std::vector<std::u16string> aliases;
    };

    // in the order of their keys as text, which is the order of the searches
    std::vector<TAliases> m_codePages;
};
