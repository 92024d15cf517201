// Builds a TMail from the input bytes, cut at CR LF as a mail file is, and walks everything it offers:
// headers, body, parts, attachment names, header text and address lists; then the same lines as an EML
// mail. Attachments are only named (empty folder), as in a conversion run.
#include "mail/Temlmail.h"
#include "mail/Tmail.h"
#include "platform/stream/MemoryStream.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace {
void WalkParts(const std::vector<TMailMultipart>& parts)
{
    for (const TMailMultipart& part : parts) {
        (void)part.GetAllTextLines();
        (void)part.IsInlineTextPlain();
        WalkParts(part.GetParts());
    }
}

void Walk(const TMail& mail)
{
    const THeaderMap headers = mail.GetHeaders();
    if (!headers.contains(u"CONTENT-TYPE:"))
        __builtin_trap();
    (void)mail.GetHeadersWithAttachments();
    (void)mail.GetBodyText();
    (void)mail.GetHeaderText();
    (void)mail.GetAllTextLines();
    (void)mail.GetBoundary();
    (void)mail.GetHeaderValue(u"subject:");
    (void)mail.GetAddressList(u"To:")->GetEMailAddresses();
    (void)mail.GetAddressList(u"From:")->GetCount();
    (void)mail.GetHeaderLines();
    WalkParts(mail.GetParts());
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    TMemoryStream stream(std::string(reinterpret_cast<const char*>(data), size));
    const TMail mail(stream, 50220, u"");
    Walk(mail);
    std::vector<std::string> lines;
    std::string line;
    for (std::size_t i = 0; i < size; ++i) {
        if (data[i] == '\n') {
            lines.push_back(line);
            line.clear();
        } else if (data[i] != '\r') {
            line += static_cast<char>(data[i]);
        }
    }
    lines.push_back(line);
    Walk(TEMLMail(lines, u""));
    return 0;
}
