#pragma once

#include "mail/MailAddressItem.h"

#include <string>
#include <string_view>
#include <vector>

// The mailboxes of an address header. Its text is the mailboxes' texts joined by ", "; reading a text
// replaces the list with every mailbox in it, the members of groups included.
class TMailAddressList
{
public:
    TMailAddressList() = default;
    explicit TMailAddressList(std::u16string_view text);

    std::u16string GetEMailAddresses() const;
    void SetEMailAddresses(std::u16string_view text);

    void Add(TMailAddressItem item);
    void Clear() { m_items.clear(); }
    int GetCount() const { return static_cast<int>(m_items.size()); }
    // raises std::out_of_range for an index outside 0 to count - 1
    const TMailAddressItem& GetItem(int index) const;
    const std::vector<TMailAddressItem>& Items() const { return m_items; }

private:
    std::vector<TMailAddressItem> m_items;
};
