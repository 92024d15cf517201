/*
 * Checks what a TAutomationVariant of each kind gives when read as text, integer, date or boolean,
 * and which reads raise EVariantTypeCastError. A table holds one row per value with the four
 * expected results, and ExpectConversion compares each with the actual read. The remaining tests
 * cover the error text, late-bound calls on values that hold no object, and equality.
 */
#include "platform/automation/AutomationVariant.h"

#include "platform/automation/ScriptedAutomationObject.h"
#include "platform/automation/EVariantTypeCastError.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>

namespace {
struct TConversionCase
{
    const char* name;
    TAutomationVariant value;
    std::optional<std::u16string> text; // nothing: the conversion raises
    std::optional<std::int32_t> integer;
    std::optional<double> date;
    std::optional<bool> boolean;
};

// Takes the read as a callable so that it runs inside the EXPECT macro; an argument already
// evaluated would throw before EXPECT_THROW could catch it.
template <typename T, typename TRead> void ExpectConversion(const std::optional<T>& expected, TRead read)
{
    if (expected) {
        EXPECT_EQ(read(), *expected);
    } else {
        EXPECT_THROW(read(), EVariantTypeCastError);
    }
}

TEST(AutomationVariant, ConvertsAsTheRunTimeLibraryDoes)
{
    const auto object = TAutomationVariant::Object(std::make_shared<TScriptedAutomationObject>());
    // Some rows differ by target: " 16 " keeps its spaces as text but reads as 16, true becomes -1
    // as an integer, and 41644.5 gives 41644. 2147483648 is one more than a 32-bit integer holds,
    // so it raises instead of wrapping.
    const TConversionCase cases[] = {
        {"empty", TAutomationVariant(), u"", 0, 0.0, false},
        {"null", TAutomationVariant::Null(), {}, {}, {}, {}},
        {"integer", TAutomationVariant::Integer(-42), u"-42", -42, -42.0, true},
        {"zero", TAutomationVariant::Integer(0), u"0", 0, 0.0, false},
        {"number_text", TAutomationVariant::Text(u" 16 "), u" 16 ", 16, {}, true},
        {"word_text", TAutomationVariant::Text(u"受信トレイ"), u"受信トレイ", {}, {}, {}},
        {"bool_text", TAutomationVariant::Text(u"TRUE"), u"TRUE", {}, {}, true},
        {"overflowing_text", TAutomationVariant::Text(u"2147483648"), u"2147483648", {}, {}, {}},
        {"date", TAutomationVariant::Date(41644.5), {}, 41644, 41644.5, true},
        {"true", TAutomationVariant::Boolean(true), u"True", -1, {}, true},
        {"object", object, {}, {}, {}, {}},
    };
    for (const TConversionCase& c : cases) {
        SCOPED_TRACE(c.name);
        ExpectConversion(c.text, [&] { return c.value.ToText(); });
        ExpectConversion(c.integer, [&] { return c.value.ToInt(); });
        ExpectConversion(c.date, [&] { return c.value.ToDate(); });
        ExpectConversion(c.boolean, [&] { return c.value.ToBool(); });
    }
}

TEST(AutomationVariant, ConversionErrorNamesBothKinds)
{
    try {
        TAutomationVariant::Null().ToText();
        FAIL() << "no error";
    } catch (const EVariantTypeCastError& e) {
        EXPECT_EQ(e.Message(), u"型 (Null) のバリアントを型 (OleStr) に変換できません");
    }
}

TEST(AutomationVariant, OnlyAnObjectTakesLateBoundCalls)
{
    EXPECT_THROW(TAutomationVariant().GetProperty(u"Name"), EVariantTypeCastError);
    EXPECT_THROW(TAutomationVariant::Text(u"x").CallMethod(u"Quit"), EVariantTypeCastError);
    // Wrapping a null pointer yields the empty variant, so later code needs to test only IsEmpty.
    EXPECT_TRUE(TAutomationVariant::Object(nullptr).IsEmpty()) << "a null reference is no object";
}

TEST(AutomationVariant, EqualityIsKindAndValueAndObjectIdentity)
{
    const auto first = std::make_shared<TScriptedAutomationObject>();
    const auto second = std::make_shared<TScriptedAutomationObject>();
    EXPECT_EQ(TAutomationVariant::Object(first), TAutomationVariant::Object(first));
    EXPECT_NE(TAutomationVariant::Object(first), TAutomationVariant::Object(second));
    // Equality doesn't convert: Integer(1) reads as true with ToBool, yet differs from
    // Boolean(true) because the kinds differ.
    EXPECT_NE(TAutomationVariant::Integer(1), TAutomationVariant::Boolean(true));
    EXPECT_NE(TAutomationVariant::Date(1), TAutomationVariant::Integer(1));
    EXPECT_NE(TAutomationVariant(), TAutomationVariant::Null());
}
} // namespace
