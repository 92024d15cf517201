/*
 * The receiver is run here against a fake POP3 server that counts the commands it gets and can be
 * told to refuse or drop chosen ones. Two functions come before the connection tests:
 * ParseUidlList turns the server's listing into pairs, and SelectNewMessages leaves out those
 * already known. A receiver is then given an account and a condition, connected, and asked to
 * retrieve or delete by message number. Deletions take effect only when the session ends with
 * QUIT.
 */
#include "receive/Tmailreceiver.h"

#include "base/Exception.h"
#include "platform/stream/MemoryStream.h"
#include "receive/Tconditionmallmail.h"
#include "support/FakePop3Server.h"
#include "tests/receive/ReceiveTestSupport.h"

#include <gtest/gtest.h>

namespace {
using TAction = TFakePop3Server::TAction;

// Items are split at runs of blanks and tabs, and quotes keep a blank inside a UIDL. A line with
// fewer than two items gives no pair, and a third item is ignored.
TEST(ParseUidlList, PairsOfNumberAndUidl)
{
    struct TCase
    {
        const char* name;
        std::vector<std::u16string> lines;
        std::vector<TUidlPair> pairs;
    };
    const TCase cases[] = {
        {"number_and_uidl", {u"1 AbC.123"}, {{1, u"AbC.123"}}},
        {"number_alone_and_empty_line", {u"2", u""}, {}},
        {"three_items", {u"3 uid extra"}, {{3, u"uid"}}},
        {"runs_of_blanks_and_tabs", {u"  4 \t uid4  "}, {{4, u"uid4"}}},
        {"quoted_uidl", {u"5 \"with blank\""}, {{5, u"with blank"}}},
        {"server_order_kept", {u"9 z", u"2 a"}, {{9, u"z"}, {2, u"a"}}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ParseUidlList(c.lines), c.pairs);
    }
    // A first item that is no number raises instead of being skipped like a short line.
    EXPECT_THROW(ParseUidlList({u"one uid"}), EConvertError);
}

TEST(SelectNewMessages, UidlsCompareExactly)
{
    const std::vector<TUidlPair> pairs{{1, u"aaa"}, {2, u"AAA"}, {3, u"bbb"}};
    EXPECT_EQ(SelectNewMessages(pairs, {}), pairs) << "an empty known list selects every pair, in order";
    EXPECT_EQ(SelectNewMessages(pairs, {u"aaa", u"bbb"}), (std::vector<TUidlPair>{{2, u"AAA"}}))
        << "a UIDL that differs only in case is another mail";
}

// The port is taken from the running server, so the server has to be built before the account.
TPop3Config FakeAccount(const TFakePop3Server& server, bool deleteMail)
{
    return TPop3Config(u"POP3", u"127.0.0.1", Utf8ToUtf16(TFakePop3Server::kUser),
                       Utf8ToUtf16(TFakePop3Server::kPassword), server.Port(), false, true, deleteMail);
}

// The condition from CreateConditionMallMail refuses this mail in the tests below, while it
// accepts the order fixture.
const std::string kNewsletter = "Subject: =?UTF-8?B?44GK55+l44KJ44Gb?=\r\n\r\nnews\r\n";

// The return value tells whether the exchange with the server worked, and fetched whether the mail
// was taken. A refused mail is thus true with fetched false, and no RETR is sent for it. TOP with
// 0 lines asks for the header alone.
TEST(MailReceiver, RefusedHeaderIsNotFetched)
{
    TFakePop3Server server({{"u1", FixtureMail("a01-order.eml")}, {"u2", kNewsletter}});
    TMailReceiver receiver(FakeAccount(server, false));
    receiver.SetReceiveCondition(CreateConditionMallMail());
    receiver.Connect();
    TMemoryStream stream;
    bool fetched = true;
    EXPECT_TRUE(receiver.Retrieve(2, stream, fetched));
    EXPECT_FALSE(fetched);
    EXPECT_EQ(server.Count("RETR 2"), 0);
    EXPECT_TRUE(receiver.Retrieve(1, stream, fetched));
    EXPECT_TRUE(fetched);
    EXPECT_EQ(stream.Memory(), FixtureMail("a01-order.eml"));
    EXPECT_EQ(server.Count("TOP 1 0"), 1);
}

// When TOP is refused, the whole mail is fetched and its header checked from that. Mail 2 is still
// turned down by the condition, so fetched is false although the server did send it.
TEST(MailReceiver, ServerWithoutTopStillReceives)
{
    TFakePop3Server server(
        {{"u1", FixtureMail("a01-order.eml")}, {"u2", kNewsletter}}, [](const std::string& command, int) {
            // A default TAction leaves the command to the server's normal answer.
            return command.starts_with("TOP ") ? TAction{TAction::akRefuse, "unknown command"} : TAction{};
        });
    TMailReceiver receiver(FakeAccount(server, false));
    receiver.SetReceiveCondition(CreateConditionMallMail());
    receiver.Connect();
    TMemoryStream stream;
    bool fetched = false;
    EXPECT_TRUE(receiver.Retrieve(1, stream, fetched));
    EXPECT_TRUE(fetched);
    EXPECT_EQ(stream.Memory(), FixtureMail("a01-order.eml"));
    EXPECT_TRUE(receiver.Retrieve(2, stream, fetched));
    EXPECT_FALSE(fetched);
    EXPECT_EQ(server.Count("TOP 1 0"), 1) << "TOP is not asked again on the connection";
    EXPECT_EQ(server.Count("RETR 1"), 1) << "the mail fetched for its header is the mail";
}

// A dropped connection, unlike a refused TOP, makes Retrieve return false. fetched is not written
// then, so a caller has to look at the return value first.
TEST(MailReceiver, FailedHeaderCheckIsAFailedFetch)
{
    TFakePop3Server server({{"u1", FixtureMail("a01-order.eml")}}, [](const std::string& command, int) {
        return command.starts_with("TOP ") ? TAction{TAction::akDrop, ""} : TAction{};
    });
    TMailReceiver receiver(FakeAccount(server, false));
    receiver.SetReceiveCondition(CreateConditionMallMail());
    receiver.Connect();
    TMemoryStream stream;
    bool fetched = true;
    EXPECT_FALSE(receiver.Retrieve(1, stream, fetched));
    EXPECT_TRUE(fetched) << "left as it was";
}

// Each pass repeats only the deletions that failed before. Mails 1 and 3 go in the first pass, and
// mail 2 is refused in all three, which gives the counts 1, 3 and 1 and a result of false.
TEST(MailReceiver, DeletesInThreePassesAtMost)
{
    TFakePop3Server server({{"u1", "a\r\n"}, {"u2", "b\r\n"}, {"u3", "c\r\n"}}, [](const std::string& command, int) {
        return command == "DELE 2" ? TAction{TAction::akRefuse, "locked"} : TAction{};
    });
    {
        // The block ends the receiver's life before the mailbox is read; until its QUIT, the
        // deletions are only marked.
        TMailReceiver receiver(FakeAccount(server, true));
        receiver.Connect();
        EXPECT_FALSE(receiver.DeleteMessages({1, 2, 3}));
    }
    EXPECT_EQ(server.Count("DELE 2"), 3);
    EXPECT_EQ(server.Count("DELE 1"), 1);
    EXPECT_EQ(server.Count("DELE 3"), 1);
    EXPECT_EQ(server.Uidls(), (std::vector<std::string>{"u2"})) << "the destructor's QUIT commits the others";
}

// With deletion off, DeleteMessages reports success without sending anything, even for numbers 2
// and 3, which this mailbox doesn't have.
TEST(MailReceiver, AccountThatKeepsMailsSendsNoDele)
{
    TFakePop3Server server(std::vector<TFakePop3Server::TMail>{{"u1", "a\r\n"}});
    TMailReceiver receiver(FakeAccount(server, false));
    receiver.Connect();
    EXPECT_TRUE(receiver.DeleteMessages({1, 2, 3}));
    receiver.Disconnect();
    EXPECT_EQ(server.Count("DELE 1"), 0);
    EXPECT_EQ(server.Uidls().size(), 1u);
}
} // namespace
