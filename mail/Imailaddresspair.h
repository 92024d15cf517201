#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

// A display name and a mail address. Its text is the mailbox form of the two ("Name <address>").
class IMailAddressPair
{
public:
    virtual ~IMailAddressPair() = default;

    virtual std::u16string GetAddress() const = 0;
    virtual std::u16string GetName() const = 0;
    virtual void SetAddress(std::u16string address) = 0;
    virtual void SetName(std::u16string name) = 0;
    virtual std::u16string GetText() const = 0;
    // Name and address of the first mailbox of the text.
    virtual void SetText(std::u16string_view text) = 0;
    virtual std::shared_ptr<IMailAddressPair> Clone() const = 0;
    // Name and address both equal, case-sensitive.
    virtual bool Equal(const IMailAddressPair& other) const = 0;
    virtual bool NotEqual(const IMailAddressPair& other) const = 0;
};

using TMailAddressPairDynArray = std::vector<std::shared_ptr<IMailAddressPair>>;
