#pragma once

#include <string>
#include <string_view>

// One mailbox: a display name and an address. Its text is the RFC 5322 form of the two, and reading a
// text takes the first mailbox in it.
class TMailAddressItem
{
public:
    TMailAddressItem() = default;
    TMailAddressItem(std::u16string name, std::u16string address);
    explicit TMailAddressItem(std::u16string_view text);

    const std::u16string& GetName() const { return m_name; }
    const std::u16string& GetAddress() const { return m_address; }
    void SetName(std::u16string name) { m_name = std::move(name); }
    void SetAddress(std::u16string address) { m_address = std::move(address); }

    std::u16string GetText() const;
    // Name and address of the first mailbox of the text; both empty when it holds none.
    void SetText(std::u16string_view text);

    bool operator==(const TMailAddressItem& other) const = default;

private:
    std::u16string m_name;
    std::u16string m_address;
};
