#pragma once

#include "platform/pop3/Pop3Client.h"
#include "receive/Tpop3config.h"

#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

class IConditionToReceiveEmailList;
class TMemoryStream;

// A mail's number on one connection and its unique id on the server.
struct TUidlPair
{
    int Number = 0;
    std::u16string Uidl;
    bool operator==(const TUidlPair&) const = default;
};

// One POP3 or POP3-over-TLS connection with one account, for one attempt: connect and log in, count,
// list the UIDLs, fetch the new mails (after a look at the header when a receive condition is set),
// delete the saved ones when the account says so, and disconnect. Used by the thread that made it.
class TMailReceiver
{
public:
    explicit TMailReceiver(const TPop3Config& account, const TPop3ClientOptions& options = {});
    // disconnects; every error of that is swallowed
    ~TMailReceiver();
    TMailReceiver(const TMailReceiver&) = delete;
    TMailReceiver& operator=(const TMailReceiver&) = delete;

    void SetReceiveCondition(std::shared_ptr<const IConditionToReceiveEmailList> condition)
    {
        m_condition = std::move(condition);
    }
    // for attaching the protocol log
    TPop3Client& GetClient() { return *m_client; }

    // Raises the client's error: the server not reached, a time-out, TLS, a refused log-in.
    void Connect();
    int CheckMessages();
    // false when the server refuses UIDL; else one line per mail, "number uidl"
    bool GetUidlList(std::vector<std::u16string>& lines);
    // False when the mail could not be fetched. With a receive condition the header is looked at first
    // (TOP, or the whole mail from a server that refuses TOP): a refused mail is not fetched and gives
    // true with fetched false.
    bool Retrieve(int number, TMemoryStream& stream, bool& fetched);
    // whether the receive condition accepts the mail's header; a failure raises
    bool CheckHeader(int number);
    // DELE for each number, in up to three passes over the refused ones; true when none is left or the
    // account does not delete
    bool DeleteMessages(const std::set<int>& numbers);
    void Disconnect();

private:
    bool CheckHeader(int number, std::optional<std::string>& wholeMail);

    TPop3Config m_account;
    std::unique_ptr<TPop3Client> m_client;
    std::shared_ptr<const IConditionToReceiveEmailList> m_condition;
    bool m_topRefused = false;
};

// The pairs of the lines of a UIDL answer, in order: empty lines and lines of fewer than two items are
// passed over, a first item that is no number raises EConvertError.
std::vector<TUidlPair> ParseUidlList(const std::vector<std::u16string>& lines);
// The pairs whose UIDL the known list does not hold exactly, in order.
std::vector<TUidlPair> SelectNewMessages(const std::vector<TUidlPair>& pairs, const std::vector<std::u16string>& known);
