#pragma once

#include "mail/MailAddressItem.h"

#include <string>
#include <string_view>
#include <vector>

// RFC 5322 address lists as real mail writes them: display names quoted or not (non-ASCII text and
// encoded words are kept as they stand), comments, angle addresses with or without a route, bare
// addresses, groups and folded text. Broken input never fails: an unclosed quote, comment or angle
// bracket runs to the end of the text.
namespace MailAddressSyntax {

// Every mailbox of the text in order; the members of a group stand in the list, the group's name does not.
std::vector<TMailAddressItem> ParseAddressList(std::u16string_view text);

// The mailbox text of a name and an address: the address alone when the name is empty or equals it
// (ASCII case ignored), else the name, a blank and the address in angle brackets.
std::u16string FormatMailbox(const std::u16string& name, const std::u16string& address);

} // namespace MailAddressSyntax
