/*
 * Checks which mails the receive conditions let through, judged by subject. A condition takes
 * either the subject text or a whole mail header, and the helper builds such a header with an
 * encoded subject so that decoding is covered as well. Conditions are also combined in a list,
 * which accepts a mail only when each member does.
 */
#include "receive/Tconditionmallmail.h"
#include "receive/Tconditionsubjectmatchregex.h"
#include "receive/Tconditiontoreceiveemaillist.h"

#include "base/Exception.h"
#include "base/Utf.h"
#include "mail/Tmail.h"
#include "order/Tordertype.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {
// a header as TOP gives it, the subject in UTF-8 encoded words
TMail Header(std::u16string_view subject)
{
    std::vector<std::string> lines{"From: shop@tirova.example"};
    // An empty subject leaves the line out altogether, so that case also covers a header without a
    // Subject.
    if (!subject.empty()) {
        std::string encoded;
        const std::string bytes = Utf16ToUtf8(subject);
        static const char* kHex = "0123456789ABCDEF";
        // Each byte is escaped, even plain ASCII: "A" becomes =41. The unsigned type keeps bytes
        // from 0x80 up from turning into negative table indexes.
        for (const unsigned char c : bytes)
            encoded += std::string("=") + kHex[c >> 4] + kHex[c & 15];
        lines.push_back("Subject: =?UTF-8?Q?" + encoded + "?=");
    }
    return TMail(lines, 50220, u"");
}

TEST(ConditionMallMail, AdmitsTheThreeKindsThatAreConverted)
{
    using namespace TOrderTypeUtils;
    struct TCase
    {
        const char* name;
        std::u16string subject;
        bool accepted;
    };
    // Text after the known subject is accepted and text in front of it is not, so the comparison
    // is tied to the start of the subject.
    const TCase cases[] = {
        {"order_with_number", std::u16string(SUBJECT_TIROVA) + u" 注文番号 123-4567", true},
        {"mobile_order", std::u16string(SUBJECT_TIROVA_MOBILE), true},
        {"cancellation", std::u16string(SUBJECT_TIROVA_CANCEL) + u"（123）", true},
        {"reply_marker_in_front", u"Re: " + std::u16string(SUBJECT_TIROVA), false},
        {"forward_marker_in_front", u"Fwd: " + std::u16string(SUBJECT_TIROVA_CANCEL), false},
        {"second_marketplace_store", u"【ストア「花屋」でのご注文】確認", false},
        {"subscription", std::u16string(SUBJECT_TIROVA_SUBSCRIPTION), false},
        {"empty_subject", u"", false},
        {"newsletter", u"【Tirova市場】今月のおすすめ", false},
    };
    const TConditionMallMail condition;
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(condition.IsMatched(c.subject), c.accepted);
        // The same verdict must come out after the subject was encoded and decoded again.
        EXPECT_EQ(condition.IsMatched(Header(c.subject)), c.accepted) << "from the decoded header";
    }
}

TEST(ConditionList, AllMustAccept)
{
    const TMail order = Header(std::u16string(TOrderTypeUtils::SUBJECT_TIROVA) + u" A-100");
    const TMail other = Header(std::u16string(TOrderTypeUtils::SUBJECT_TIROVA) + u" B-200");
    EXPECT_TRUE(CreateConditionToReceiveEmailList()->IsMatched(other)) << "an empty list accepts every mail";

    const auto list = CreateConditionMallMail();
    EXPECT_TRUE(list->IsMatched(order));
    // The pattern may match anywhere in the subject, and ignoring case lets "a-" find "A-100";
    // "B-200" has no such part.
    list->Add(std::make_shared<TConditionSubjectMatchRegex>(u"a-\\d+", TRegExOptions{TRegExOption::roIgnoreCase}));
    EXPECT_TRUE(list->IsMatched(order));
    EXPECT_FALSE(list->IsMatched(other));
    // This subject satisfies the pattern alone, which shows that one accepting member is not
    // enough.
    EXPECT_FALSE(list->IsMatched(Header(u"a-100"))) << "the marketplace condition refuses";
    // Clearing also removes the condition the list was created with, which leaves an empty list
    // that accepts everything.
    list->Clear();
    EXPECT_TRUE(list->IsMatched(Header(u"anything")));
}

TEST(ConditionSubjectMatchRegex, BadPatternRaisesWhenAsked)
{
    // Construction accepts the broken pattern; the error appears at the first match, so callers
    // must expect it there.
    const TConditionSubjectMatchRegex condition(u"(unclosed");
    EXPECT_THROW(condition.IsMatched(u"subject"), ERegularExpressionError);
}
} // namespace
