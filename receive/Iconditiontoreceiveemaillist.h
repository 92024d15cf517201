#pragma once

#include <memory>

class IConditionToReceiveEmail;
class TMail;

// The receive condition: a list of header tests that must all accept a mail before it is fetched.
class IConditionToReceiveEmailList
{
public:
    virtual ~IConditionToReceiveEmailList() = default;
    virtual void Add(std::shared_ptr<const IConditionToReceiveEmail> condition) = 0;
    virtual void Clear() = 0;
    // asks the conditions in the order added and stops at the first that refuses; an empty list accepts
    virtual bool IsMatched(const TMail& header) const = 0;
};
