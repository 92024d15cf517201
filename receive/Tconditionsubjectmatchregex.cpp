/*
 * Tests the subject of a mail against a regular expression. The pattern is compiled at each test,
 * not in the constructor, so testing changes no member.
 */
#include "receive/Tconditionsubjectmatchregex.h"

#include "mail/Tmail.h"

TConditionSubjectMatchRegex::TConditionSubjectMatchRegex(std::u16string pattern, TRegExOptions options)
    : m_pattern(std::move(pattern))
    , m_options(std::move(options))
{
}

bool TConditionSubjectMatchRegex::IsMatched(const TMail& header) const
{
    return IsMatched(header.GetHeaderValue(u"Subject:"));
}

bool TConditionSubjectMatchRegex::IsMatched(std::u16string_view subject) const
{
    return TRegEx(m_pattern, m_options).IsMatch(subject);
}
