#pragma once

#include "common/DateTime.h"
#include "mail/Tbasicmail.h"
#include "sources/outlook/Tmailitem.h"

#include <string>
#include <string_view>
#include <vector>

// An Outlook item as a mail: a header block made of the item's properties under the keys a mail's
// header map uses ("FROM:", "DATE:", "SUBJECT:", "TO:" ...) and keys of its own ("X-RECEIVEDTIME:",
// "ENTRY-ID:" ...), the item's plain body as lines, and the names of its attachments. It has no file
// and no MIME structure. The header map and the body are read from Outlook on first use; a read that
// fails leaves them as they were, so the next call tries again.
class TOutlookMail : public TBasicMail
{
public:
    explicit TOutlookMail(const Outlook::TMailItem& item);

    // Always the same eleven names, one value each, empty values included.
    THeaderMap GetHeaders() const override;
    std::vector<std::u16string> GetBody() const override;
    std::u16string GetBoundary() const override;
    ~TOutlookMail() override = default;
    // read anew on every call
    std::vector<std::u16string> GetAttachedFileNames() const override;

private:
    void BuildHeaders() const;

    // the item's recipient lists are built on first use and kept with the copy
    mutable Outlook::TMailItem m_item;
    mutable THeaderMap m_headers;
    mutable std::vector<std::u16string> m_body;
};

// The lines of an item's body as a string list takes a text: ended by CR LF, LF or CR, no empty line
// after a last line end, and nothing after a NUL character.
std::vector<std::u16string> SplitBodyLines(std::u16string_view body);
// "Sun, 05 Jan 2014 09:03:07 +0900": the date as written, always with the zone of Japan.
std::u16string FormatMailDate(TDateTime dateTime);
// "2014/01/05 09:03:07"
std::u16string FormatReceivedTime(TDateTime dateTime);
