/*
 * Pins how mailbox text is read into pairs of name and address, and how such a pair is written
 * back. One table drives the parser through TMailAddressList, with a named test for each row. The
 * other drives TMailAddressItem both ways: it formats the pair, then parses the expected text
 * again. The last tests replace the content of an item or a list by text and check the index
 * limits.
 */
#include "mail/MailAddressItem.h"
#include "mail/MailAddressList.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

struct TParseCase
{
    // Becomes the end of the googletest name, so it may hold only letters, digits and underscores
    // and must be unique in the table.
    const char* name;
    std::u16string text;
    std::vector<TMailAddressItem> expected;
};

const TParseCase kParseCases[] = {
    {"bare_address", u"taro@example.jp", {{u"", u"taro@example.jp"}}},
    {"angle_only", u"<taro@example.jp>", {{u"", u"taro@example.jp"}}},
    {"plain_name", u"Taro Yamada <taro@example.jp>", {{u"Taro Yamada", u"taro@example.jp"}}},
    {"quoted_name", u"\"Yamada, Taro\" <taro@example.jp>", {{u"Yamada, Taro", u"taro@example.jp"}}},
    {"quoted_escapes", u"\"a \\\"b\\\" \\\\c\" <x@y.jp>", {{u"a \"b\" \\c", u"x@y.jp"}}},
    {"japanese_name", u"山田 太郎 <yamada@example.jp>", {{u"山田 太郎", u"yamada@example.jp"}}},
    {"encoded_word_kept",
     u"=?ISO-2022-JP?B?GyRCOzNFRBsoQg==?= <yamada@example.jp>",
     {{u"=?ISO-2022-JP?B?GyRCOzNFRBsoQg==?=", u"yamada@example.jp"}}},
    {"dotted_name", u"Taro.Yamada <t@y.jp>", {{u"Taro.Yamada", u"t@y.jp"}}},
    {"comment_as_name", u"taro@example.jp (Taro Yamada)", {{u"Taro Yamada", u"taro@example.jp"}}},
    {"nested_comment", u"taro@example.jp (Taro (office))", {{u"Taro (office)", u"taro@example.jp"}}},
    {"comment_beside_name", u"Taro (home) <t@y.jp>", {{u"Taro", u"t@y.jp"}}},
    {"blanks_in_addr_spec", u" taro @ example.jp ", {{u"", u"taro@example.jp"}}},
    {"route_dropped", u"<@relay.jp,@other.jp:taro@example.jp>", {{u"", u"taro@example.jp"}}},
    {"quoted_local_part", u"\"taro yamada\"@example.jp", {{u"", u"taro yamada@example.jp"}}},
    {"domain_literal", u"taro@[192.0.2.1]", {{u"", u"taro@[192.0.2.1]"}}},
    {"two_mailboxes", u"a@x.jp, B <b@y.jp>", {{u"", u"a@x.jp"}, {u"B", u"b@y.jp"}}},
    {"comma_inside_quotes", u"\"x, y\" <a@x.jp>, b@y.jp", {{u"x, y", u"a@x.jp"}, {u"", u"b@y.jp"}}},
    {"group", u"Team: a@x.jp, B <b@y.jp>;, c@z.jp", {{u"", u"a@x.jp"}, {u"B", u"b@y.jp"}, {u"", u"c@z.jp"}}},
    {"empty_group", u"undisclosed-recipients:;", {}},
    {"folded", u"\"Yamada\r\n Taro\" \r\n\t<taro@example.jp>", {{u"Yamada Taro", u"taro@example.jp"}}},
    {"empty_items_skipped", u",, a@x.jp ,", {{u"", u"a@x.jp"}}},
    {"name_with_empty_angle", u"Taro <>", {{u"Taro", u""}}},
    {"unclosed_angle", u"Taro <taro@example.jp", {{u"Taro", u"taro@example.jp"}}},
    {"unclosed_quote", u"\"Taro <taro@example.jp>", {{u"", u"Taro <taro@example.jp>"}}},
    {"unclosed_comment", u"taro@example.jp (Taro", {{u"Taro", u"taro@example.jp"}}},
    {"empty", u"", {}},
};

class MailAddressParse : public ::testing::TestWithParam<TParseCase>
{
};

TEST_P(MailAddressParse, GivesTheMailboxes)
{
    const TMailAddressList list(GetParam().text);
    EXPECT_EQ(list.Items(), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Mail, MailAddressParse, ::testing::ValuesIn(kParseCases),
                         [](const auto& info) { return std::string(info.param.name); });

struct TFormatCase
{
    const char* name;
    std::u16string displayName;
    std::u16string address;
    std::u16string expected;
};

// A name that equals the address apart from letter case is dropped. A dot, a caret or Japanese
// text puts the name in quotes, a blank alone does not. A local part that needs quotes brings the
// angle brackets with it, even when there is no name.
const TFormatCase kFormatCases[] = {
    {"address_alone", u"", u"taro@example.jp", u"taro@example.jp"},
    {"name_equal_to_address", u"TARO@example.jp", u"taro@example.jp", u"taro@example.jp"},
    {"plain_name", u"Taro Yamada", u"taro@example.jp", u"Taro Yamada <taro@example.jp>"},
    {"name_with_dot_quoted", u"T. Yamada", u"t@y.jp", u"\"T. Yamada\" <t@y.jp>"},
    {"caret_quoted", u"a^b", u"t@y.jp", u"\"a^b\" <t@y.jp>"},
    {"japanese_name_quoted", u"山田 太郎", u"t@y.jp", u"\"山田 太郎\" <t@y.jp>"},
    {"escapes_in_name", u"a\"b\\c", u"t@y.jp", u"\"a\\\"b\\\\c\" <t@y.jp>"},
    {"local_part_quoted", u"", u"taro yamada@example.jp", u"<\"taro yamada\"@example.jp>"},
    {"local_part_dot_first", u"", u"taro.yamada@example.jp", u"taro.yamada@example.jp"},
    {"name_without_address", u"Taro", u"", u"Taro <>"},
    {"nothing", u"", u"", u""},
};

TEST(MailAddressItem, FormatsMailboxes)
{
    for (const auto& c : kFormatCases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(TMailAddressItem(c.displayName, c.address).GetText(), c.expected);
    }
}

TEST(MailAddressItem, FormattedTextReadsBackToTheSameMailbox)
{
    for (const auto& c : kFormatCases) {
        SCOPED_TRACE(c.name);
        if (c.address.empty() || c.displayName == u"TARO@example.jp") {
            continue;
        }
        EXPECT_EQ(TMailAddressItem(c.expected), TMailAddressItem(c.displayName, c.address));
    }
}

TEST(MailAddressItem, SetTextTakesTheFirstMailbox)
{
    TMailAddressItem item(u"Old", u"old@x.jp");
    item.SetText(u"A <a@x.jp>, B <b@y.jp>");
    EXPECT_EQ(item, TMailAddressItem(u"A", u"a@x.jp"));
    // Text without a mailbox empties the item; the mailbox set just before does not stay.
    item.SetText(u"   ");
    EXPECT_EQ(item, TMailAddressItem());
}

TEST(MailAddressList, JoinsItsMailboxesWithCommaAndBlank)
{
    TMailAddressList list;
    EXPECT_EQ(list.GetEMailAddresses(), u"");
    list.Add({u"", u"a@x.jp"});
    list.Add({u"B Name", u"b@y.jp"});
    EXPECT_EQ(list.GetEMailAddresses(), u"a@x.jp, B Name <b@y.jp>");
    // Setting the text replaces the list, so the two mailboxes added above are gone and one
    // remains.
    list.SetEMailAddresses(u"c@z.jp");
    EXPECT_EQ(list.GetCount(), 1);
    EXPECT_EQ(list.GetItem(0).GetAddress(), u"c@z.jp");
    // Valid indexes run from 0 to GetCount() - 1; the count itself and a negative index both
    // throw.
    EXPECT_THROW(list.GetItem(1), std::out_of_range);
    EXPECT_THROW(list.GetItem(-1), std::out_of_range);
}

} // namespace
