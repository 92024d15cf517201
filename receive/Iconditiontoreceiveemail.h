#pragma once

class TMail;

// A test on the header of a mail that is still on the server, before it is fetched. Conditions do not
// change once built, so one may be asked from any thread.
class IConditionToReceiveEmail
{
public:
    virtual ~IConditionToReceiveEmail() = default;
    // the mail as read from its header alone
    virtual bool IsMatched(const TMail& header) const = 0;
};
