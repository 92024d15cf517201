/*
 * Turns a name and an address into one text and back through a temporary TMailAddressItem, which
 * holds the formatting and parsing rules.
 */
#include "mail/Tmailaddresspair.h"

#include "mail/MailAddressItem.h"

TMailAddressPair::TMailAddressPair(std::u16string name, std::u16string address)
    : m_name(std::move(name))
    , m_address(std::move(address))
{
}

std::u16string TMailAddressPair::GetText() const
{
    return TMailAddressItem(m_name, m_address).GetText();
}

void TMailAddressPair::SetText(std::u16string_view text)
{
    const TMailAddressItem item(text);
    m_name = item.GetName();
    m_address = item.GetAddress();
}

std::shared_ptr<IMailAddressPair> TMailAddressPair::Clone() const
{
    return std::make_shared<TMailAddressPair>(m_name, m_address);
}

bool TMailAddressPair::Equal(const IMailAddressPair& other) const
{
    // Exact comparison by code unit, so addresses that differ in case are different.
    return m_name == other.GetName() && m_address == other.GetAddress();
}
