/*
 * Holds a name and an address as plain strings behind IMailAddressPair; setting either field
 * leaves the other alone, while SetText replaces both.
 */
#pragma once

#include "mail/Imailaddresspair.h"

class TMailAddressPair : public IMailAddressPair
{
public:
    TMailAddressPair() = default;
    TMailAddressPair(std::u16string name, std::u16string address);

    std::u16string GetAddress() const override { return m_address; }
    std::u16string GetName() const override { return m_name; }
    void SetAddress(std::u16string address) override { m_address = std::move(address); }
    void SetName(std::u16string name) override { m_name = std::move(name); }
    std::u16string GetText() const override;
    void SetText(std::u16string_view text) override;
    /* The copy is independent: later changes to one pair do not reach the other. */
    std::shared_ptr<IMailAddressPair> Clone() const override;
    bool Equal(const IMailAddressPair& other) const override;
    bool NotEqual(const IMailAddressPair& other) const override { return !Equal(other); }

private:
    std::u16string m_name;
    std::u16string m_address;
};
