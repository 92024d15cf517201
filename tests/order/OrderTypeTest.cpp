/*
 * Checks how a mail subject is mapped to an order type, and how order and mall types convert to
 * names and numbers. A table of subjects runs through GetOrderType, then single values go through
 * the conversion functions, including numbers outside the known range.
 */
#include "order/Tmalltype.h"
#include "order/Tordertype.h"

#include <gtest/gtest.h>

namespace {

using namespace TOrderTypeUtils;

struct TSubjectCase
{
    const char* name;
    std::u16string subject;
    TOrderType expected;
};

// The Tirova subjects must match from the first character, with the exact width of parentheses,
// though more text may follow. The Pelnor pattern may start later in the subject, but needs at
// least something after ご注文.
const TSubjectCase kSubjectCases[] = {
    {"order_exact", u"【Tirova市場】注文内容ご確認（自動配信メール）", TOrderType::mtTirova},
    {"order_with_more", u"【Tirova市場】注文内容ご確認（自動配信メール）ショップA", TOrderType::mtTirova},
    {"order_leading_blank", u" 【Tirova市場】注文内容ご確認（自動配信メール）", UnknownOrderType},
    {"order_half_width_parentheses", u"【Tirova市場】注文内容ご確認(自動配信メール)", UnknownOrderType},
    {"mobile", u"【Tirova】注文内容ご確認(携帯) 123", TOrderType::mtTirovaMobile},
    {"mobile_full_width_parentheses", u"【Tirova】注文内容ご確認（携帯）", UnknownOrderType},
    {"cancel", u"【Tirova市場】ご注文のキャンセルについて", TOrderType::mtTirovaCancel},
    {"subscription_is_not_recognised", u"【Tirova市場】申込ご確認（自動配信メール）", UnknownOrderType},
    {"pelnor", u"ストア「A」でのご注文ありがとう", TOrderType::mtPelnor},
    {"pelnor_after_text", u"Re: ストア「店」でのご注文です", TOrderType::mtPelnor},
    {"pelnor_ending_at_order", u"ストア「A」でのご注文", UnknownOrderType},
    {"empty", u"", UnknownOrderType},
};

TEST(OrderType, ClassifiesSubjects)
{
    for (const auto& c : kSubjectCases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(GetOrderType(c.subject), c.expected);
    }
}

TEST(OrderType, NamesAndNumbers)
{
    EXPECT_EQ(GetName(TOrderType::mtPelnor), u"Pelnor! ショッピング");
    EXPECT_EQ(GetName(TOrderType::mtTirovaCancel), u"Tirova市場(キャンセル)");
    EXPECT_EQ(GetName(UnknownOrderType), u"");
    // This type has a name and a number although no subject in the table above leads to it.
    EXPECT_EQ(ToString(TOrderType::mtTirovaSubscription), u"mtTirovaSubscription");
    EXPECT_EQ(ToString(UnknownOrderType), u"");
    EXPECT_EQ(ToInt(TOrderType::mtTirovaMobile), 3);
    EXPECT_EQ(ToInt(UnknownOrderType), 0);
    EXPECT_EQ(ToOrderType(5), TOrderType::mtTirovaSubscription);
    // An unknown number falls back to mtTirova; ToOrderTypeDef lets the caller choose the fallback
    // instead.
    EXPECT_EQ(ToOrderType(6), TOrderType::mtTirova);
    EXPECT_EQ(ToOrderType(-1), TOrderType::mtTirova);
    EXPECT_EQ(ToOrderTypeDef(7, TOrderType::mtTirovaCancel), TOrderType::mtTirovaCancel);
}

TEST(MallType, NamesAndNumbers)
{
    EXPECT_EQ(TMallTypeUtils::GetName(TMallType::mtPelnor), u"Pelnor!ショッピング");
    // 2 is no mall type of its own: as a number it turns into mtTirova, but cast to the enum it
    // has no name.
    EXPECT_EQ(TMallTypeUtils::ToMallType(2), TMallType::mtTirova);
    EXPECT_EQ(TMallTypeUtils::ToMallType(1), TMallType::mtPelnor);
    EXPECT_EQ(TMallTypeUtils::ToString(static_cast<TMallType>(2)), u"");
    EXPECT_EQ(TMallTypeUtils::GetName(static_cast<TMallType>(2)), u"");
    EXPECT_EQ(TMallTypeUtils::ToInt(TMallType::mtPelnor), 1);
    EXPECT_EQ(TMallTypeUtils::ToInt(static_cast<TMallType>(9)), 0);
}

} // namespace
