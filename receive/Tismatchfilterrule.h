#pragma once

class TMail;

// Whether a received mail is to be saved.
class TIsMatchFilterRule
{
public:
    virtual ~TIsMatchFilterRule() = default;
    virtual bool IsMatch(const TMail& mail) const = 0;
};
