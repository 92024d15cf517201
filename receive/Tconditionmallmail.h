#pragma once

#include "receive/Iconditiontoreceiveemail.h"
#include "receive/Iconditiontoreceiveemaillist.h"

#include <memory>
#include <string_view>

// Accepts the marketplace's order, mobile-order and cancellation mails: the kinds a conversion turns
// into CSV rows.
class TConditionMallMail : public IConditionToReceiveEmail
{
public:
    bool IsMatched(const TMail& header) const override;
    bool IsMatched(std::u16string_view subject) const;
};

// The receive condition of every receive run: a list holding one TConditionMallMail.
std::shared_ptr<IConditionToReceiveEmailList> CreateConditionMallMail();
