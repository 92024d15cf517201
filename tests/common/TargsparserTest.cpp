/*
 * Checks the lookup of command-line switches: Add collects arguments, and Has and Get search them
 * for one that starts with - or / followed by the switch.
 */
#include "common/Targsparser.h"

#include <gtest/gtest.h>

namespace {
TEST(ArgsParser, SwitchesMatchByTheirStartWithoutRegardToCase)
{
    TArgsParser parser;
    for (const char16_t* arg : {u"name:Arial", u"-size:9", u"/NAME:Gothic", u"-name:Arial", u"-colorclRed", u"-x"})
        parser.Add(arg);
    // -name:Arial was added after /NAME:Gothic, so the first match wins.
    EXPECT_EQ(parser.Get(u"NAME"), u"Gothic");
    EXPECT_EQ(parser.Get(u"size"), u"9");
    EXPECT_EQ(parser.Get(u"color"), u"clRed");
    // a switch matches any argument that begins with it
    EXPECT_TRUE(parser.Has(u"s"));
    // The value is whatever follows the matched letters: -size:9 without -s is ize:9.
    EXPECT_EQ(parser.Get(u"s"), u"ize:9");
    EXPECT_TRUE(parser.Has(u"x"));
    EXPECT_EQ(parser.Get(u"x"), u"");
    EXPECT_FALSE(parser.Has(u"style"));
    EXPECT_EQ(parser.Get(u"style"), u"");
    EXPECT_FALSE(parser.Has(u""));
    EXPECT_EQ(parser.Get(u""), u"");
}

TEST(ArgsParser, ColonAndNoColonGiveTheSameValue)
{
    TArgsParser parser;
    parser.Add(u"-nameArial");
    EXPECT_EQ(parser.Get(u"name"), u"Arial");
    TArgsParser withColon;
    withColon.Add(u"-name::Arial");
    // Just one colon is dropped, so the second belongs to the value.
    EXPECT_EQ(withColon.Get(u"name"), u":Arial");
}

TEST(ArgsParser, ArgumentWithoutMinusOrSlashNeverMatches)
{
    TArgsParser parser;
    parser.Add(u"name:Arial");
    parser.Add(u"+name:Arial");
    EXPECT_FALSE(parser.Has(u"name"));
}
} // namespace
