/*
 * Holds one mailbox and leaves both the parsing and the writing of its text to MailAddressSyntax.
 */
#include "mail/MailAddressItem.h"

#include "mail/MailAddressSyntax.h"

TMailAddressItem::TMailAddressItem(std::u16string name, std::u16string address)
    : m_name(std::move(name))
    , m_address(std::move(address))
{
}

TMailAddressItem::TMailAddressItem(std::u16string_view text)
{
    SetText(text);
}

std::u16string TMailAddressItem::GetText() const
{
    return MailAddressSyntax::FormatMailbox(m_name, m_address);
}

void TMailAddressItem::SetText(std::u16string_view text)
{
    // The whole text is parsed, but only the first mailbox is kept. Without one, assigning a
    // default item clears the old name and address.
    auto items = MailAddressSyntax::ParseAddressList(text);
    *this = items.empty() ? TMailAddressItem() : std::move(items.front());
}
