/*
 * Keeps the mailboxes of an address header in order, parsing them from text and joining them back
 * through each item's GetText.
 */
#include "mail/MailAddressList.h"

#include "mail/MailAddressSyntax.h"

#include <stdexcept>

TMailAddressList::TMailAddressList(std::u16string_view text)
{
    SetEMailAddresses(text);
}

std::u16string TMailAddressList::GetEMailAddresses() const
{
    std::u16string text;
    for (const auto& item : m_items) {
        // The separator goes before every mailbox but the first, so none trails at the end.
        if (!text.empty()) {
            text += u", ";
        }
        text += item.GetText();
    }
    return text;
}

void TMailAddressList::SetEMailAddresses(std::u16string_view text)
{
    m_items = MailAddressSyntax::ParseAddressList(text);
}

void TMailAddressList::Add(TMailAddressItem item)
{
    m_items.push_back(std::move(item));
}

const TMailAddressItem& TMailAddressList::GetItem(int index) const
{
    // The negative test comes first, because the cast would turn -1 into a huge unsigned number.
    if (index < 0 || static_cast<std::size_t>(index) >= m_items.size()) {
        throw std::out_of_range("invalid vector<T> subscript");
    }
    return m_items[static_cast<std::size_t>(index)];
}
