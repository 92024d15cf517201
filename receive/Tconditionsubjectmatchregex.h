#pragma once

#include "platform/regex/Tregex.h"
#include "receive/Iconditiontoreceiveemail.h"

#include <string>
#include <string_view>

// Accepts a mail whose decoded subject the pattern matches anywhere.
class TConditionSubjectMatchRegex : public IConditionToReceiveEmail
{
public:
    explicit TConditionSubjectMatchRegex(std::u16string pattern, TRegExOptions options = {});

    bool IsMatched(const TMail& header) const override;
    // A pattern that does not compile raises ERegularExpressionError here.
    bool IsMatched(std::u16string_view subject) const;

private:
    std::u16string m_pattern;
    TRegExOptions m_options;
};
