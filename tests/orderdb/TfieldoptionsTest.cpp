/*
 * Checks how a set of field options is read from comma text, written back and compared. The text
 * form is the numbers of the options, 1 for foWrapping and 2 for foDeliveryCost, and reading and
 * writing must agree so that a saved setting survives the round trip.
 */
#include "orderdb/Tfieldoptions.h"

#include <gtest/gtest.h>

namespace {
using TOptions = TFieldOptions::TFieldOptionSet;

TEST(FieldOptions, ReadsCommaTextInAnyForm)
{
    struct TCase
    {
        const char* name;
        std::u16string text;
        TOptions expected;
    };
    const TCase cases[] = {
        {"both_ascending", u"1,2", {TFieldOptions::foWrapping, TFieldOptions::foDeliveryCost}},
        {"both_descending", u"2,1", {TFieldOptions::foWrapping, TFieldOptions::foDeliveryCost}},
        {"blank_separated", u"2 1", {TFieldOptions::foWrapping, TFieldOptions::foDeliveryCost}},
        {"repeated", u"1,1,2,2", {TFieldOptions::foWrapping, TFieldOptions::foDeliveryCost}},
        {"quoted", u"\"2\",\"1\"", {TFieldOptions::foWrapping, TFieldOptions::foDeliveryCost}},
        {"other_value_skipped", u"1,3", {TFieldOptions::foWrapping}},
        {"only_others", u"0,3,-1,x", {}},
        {"empty", u"", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The options start with foDeliveryCost set, so that reading must replace the old set and
        // not add to it: "1,3" has to leave foWrapping alone, and an empty text has to leave
        // nothing.
        TFieldOptions options({TFieldOptions::foDeliveryCost});
        options.FromString(c.text);
        EXPECT_EQ(options.GetOptions(), c.expected);
    }
}

TEST(FieldOptions, WritesAscendingCommaText)
{
    EXPECT_EQ(TFieldOptions().ToString(), u"");
    TFieldOptions both;
    // Added in descending order and once twice, to show that the text depends on neither: it is
    // still "1,2".
    both.Add(TFieldOptions::foDeliveryCost).Add(TFieldOptions::foWrapping).Add(TFieldOptions::foWrapping);
    EXPECT_EQ(both.ToString(), u"1,2");
    TFieldOptions read;
    read.FromString(both.ToString());
    EXPECT_EQ(read, both);
}

TEST(FieldOptions, EqualityIgnoresTheOrderOfAdding)
{
    TFieldOptions a;
    a.Add(TFieldOptions::foWrapping).Add(TFieldOptions::foDeliveryCost);
    TFieldOptions b;
    b.Add(TFieldOptions::foDeliveryCost).Add(TFieldOptions::foWrapping);
    EXPECT_EQ(a, b);
    EXPECT_TRUE(a.Has(TFieldOptions::foWrapping));
    EXPECT_NE(a, TFieldOptions({TFieldOptions::foWrapping}));
}
} // namespace
