// Small mails in the shapes that real mail programs send, each standing for one way of losing or
// garbling text: what a mail program shows must come out.
#include "MailTestSupport.h"

#include "mail/MailAddressList.h"
#include "mail/Temlmail.h"

#include <gtest/gtest.h>

#include <ostream>

namespace {
using TLines = std::vector<std::u16string>;
using TMailboxes = std::vector<TMailAddressItem>;

// The sender that most rows share, used as the default of TRealMailCase::from. It has to stay
// above kCases: globals of a file are initialised in order, and the rows copy it.
const TMailboxes kShop = {TMailAddressItem(u"", u"shop@example.com")};

// One fixture mail and what must be read from it. The last two fields have defaults so that a row
// can leave them out; without its own "to", a row expects no recipients at all.
struct TRealMailCase
{
    const char* name;
    const char* file;
    std::u16string subject;
    // Compared entry by entry, so an empty last line has to be listed, as in the list.csv row.
    TLines body;
    TLines attachments;
    TMailboxes from = kShop;
    TMailboxes to = {};
};

// Each row fails if one particular step goes wrong. In address_encoded_comma.eml the decoded name
// is "Foo, Bar": decoding before splitting would turn its comma into a separator and make two
// addresses of one.
const TRealMailCase kCases[] = {
    // decoding
    {"media_type_is_no_substring_of_parameters", "related_type_parameter.eml", u"related", {u"<p>Hello</p>"}, {}},
    {"q_word_escape_of_underscore_stays", "q_word_underscores.eml", u"order_id 12", {u"body"}, {}},
    {"quoted_printable_equals_without_hex_stays",
     "qp_bad_escape.eml",
     u"qp",
     {u"<meta http-equiv=\"content-type\" content=\"text/html\">", u"<p>50% =off, a=b</p>"},
     {}},
    {"addresses_parsed_before_names_decoded",
     "address_encoded_comma.eml",
     u"addresses",
     {u"body"},
     {},
     {TMailAddressItem(u"Foo, Bar", u"foo@example.com")},
     {TMailAddressItem(u"O\"Neil", u"a@example.com"), TMailAddressItem(u"", u"b@example.com")}},
    {"declared_us_ascii_leaves_raw_header_to_detection",
     "utf8_header_declared_ascii.eml",
     u"ご注文確認",
     {u"plain body"},
     {}},
    {"undecided_valid_utf8_is_utf8", "utf8_unlabelled.eml", u"Café crème", {u"Café crème"}, {}},
    {"utf16_part_headers_read_as_ascii", "utf16_part.eml", u"utf-16", {u"ご注文ありがとうございます"}, {}},
    {"enclosing_delimiter_ends_nested_part", "nested_missing_close.eml", u"nested", {u"inner text"}, {u"invoice.pdf"}},
    {"delimiter_with_transport_padding", "delimiter_padding.eml", u"padding", {u"padded text"}, {}},
    {"boundary_with_blanks_around_equals", "boundary_blanks.eml", u"blanks", {u"spaced parameter"}, {}},
    // choice of the body
    {"inline_plain_part_is_the_body",
     "inline_plain_parts.eml",
     u"inline",
     {u"See the attached list.", u""},
     {u"list.csv"}},
    {"plain_part_inside_nested_signed", "nested_signed_plain.eml", u"signed", {u"Signed text ✓"}, {u"signature.asc"}},
    {"part_without_content_type_is_plain_text",
     "part_without_content_type.eml",
     u"no type",
     {u"No Content-Type here"},
     {}},
};

// googletest finds this by the argument's type, so it must stay in the same namespace as
// TRealMailCase. Without it a failure would print the struct's raw bytes.
void PrintTo(const TRealMailCase& c, std::ostream* os)
{
    *os << c.name;
}

class RealWorldMail : public ::testing::TestWithParam<TRealMailCase>
{
};

TEST_P(RealWorldMail, GivesWhatAMailProgramShows)
{
    const TRealMailCase& c = GetParam();
    const TEMLMail mail(MailTest::FixtureLines(c.file), u"");
    EXPECT_EQ(MailTest::Subject(mail), c.subject);
    EXPECT_EQ(mail.GetBody(), c.body);
    EXPECT_EQ(mail.GetAttachedFileNames(), c.attachments);
    // Items are compared as a whole: display name, address and their order.
    EXPECT_EQ(mail.GetAddressList(u"From:")->Items(), c.from);
    EXPECT_EQ(mail.GetAddressList(u"To:")->Items(), c.to);
}

// The row's name becomes part of the test's name, so it must be unique and hold only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Mail, RealWorldMail, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });
} // namespace
