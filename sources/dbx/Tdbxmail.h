#pragma once

#include "mail/Tmail.h"

#include <map>
#include <span>
#include <string>

// The times Outlook Express recorded for a message, by header name ("X-OE-SEND:", "X-OE-RECEIVED:").
using TDbxPseudoHeaders = std::map<std::string, std::string>;

// A mail read from a DBX file. It has no file of its own, so the end-of-run handling never moves or
// deletes anything for it.
class TDBXMail : public TMail
{
public:
    // Each pseudo header joins the headers unless the message has a header of that name itself.
    TDBXMail(std::span<const std::string> lines, const TDbxPseudoHeaders& pseudoHeaders, TCodePageNumber codePage,
             std::u16string attachmentFolder);
};
