#pragma once

#include "mail/Imailaddresspair.h"
#include "mail/Imaildata.h"
#include "mail/Imaildataattached.h"

#include <memory>
#include <string>
#include <string_view>

// Factories and helpers of the outgoing-mail model.

// The first mailbox of the text.
std::shared_ptr<IMailAddressPair> CreateMailAddressPair(std::u16string_view text);
std::shared_ptr<IMailAddressPair> CreateMailAddressPair(std::u16string name, std::u16string address);
std::shared_ptr<IMailDataAttached> CreateMailDataAttached(std::u16string path, std::u16string name = {},
                                                          std::u16string contentType = {});
std::shared_ptr<IMailData> CreateMailData();

// Same length and no element NotEqual to the one at its index.
bool Equal(const TMailAddressPairDynArray& left, const TMailAddressPairDynArray& right);
bool Equal(const TMailDataAttachedDynArray& left, const TMailDataAttachedDynArray& right);

namespace MailAddressPair {
// The pairs as one address-list text, in array order; empty for no pair.
std::u16string ToCommaText(const TMailAddressPairDynArray& pairs);
// With "," the same as above; with another separator the pairs' texts joined by it.
std::u16string ToCommaText(const TMailAddressPairDynArray& pairs, std::u16string_view separator);
} // namespace MailAddressPair

namespace MailData {
// One pair for every mailbox of the address-list text.
TMailAddressPairDynArray ToMailAddressList(std::u16string_view text);
std::u16string ToText(const TMailAddressPairDynArray& pairs);
} // namespace MailData

namespace MailAddressPairDynArray {
TMailAddressPairDynArray Clone(const TMailAddressPairDynArray& source);
} // namespace MailAddressPairDynArray

namespace MailDataAttachedDynArray {
TMailDataAttachedDynArray Clone(const TMailDataAttachedDynArray& source);
} // namespace MailDataAttachedDynArray

namespace MailDataAttached {
// The media type by the file name's extension; "application/octet-stream" for one not known and for none.
std::u16string GetFileContentType(std::u16string_view fileName);
} // namespace MailDataAttached
