#pragma once

#include "sources/Tmboxparser.h"

#include <string>
#include <vector>

// An mbox file of Thunderbird: a mail whose "X-Mozilla-Status:" header marks it deleted (not yet
// compacted away) is passed over. Serves plain mbox files too.
class TThunderbirdParser : public TMBOXParser
{
public:
    using TMBOXParser::TMBOXParser;
    ~TThunderbirdParser() override;

    // The "Mail" folder of the first profile of the user's Thunderbird ("Profile0" of its profiles.ini,
    // relative to the Thunderbird folder: ~/.thunderbird, or that of the Flatpak or Snap package); empty
    // when there is none.
    static std::u16string GetDefaultMailFolder();

protected:
    // False when the first "X-Mozilla-Status:" line of the header block has the bit 0x0008 set. Its value
    // begins at the second character after the colon and is read as hexadecimal, a character that is no
    // hexadecimal digit counting as 0.
    bool IsValidMail(const std::vector<std::string>& lines) override;
};
