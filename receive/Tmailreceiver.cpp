/*
 * Runs one POP3 session for an account and turns the server's answers into mail numbers, unique
 * ids and bytes. The lines from GetUidlList become pairs in ParseUidlList, SelectNewMessages drops
 * the pairs already known, and the numbers left can go to Retrieve and then DeleteMessages. A
 * number holds for one connection only, so it is the unique id that can be remembered between
 * sessions. The session methods share one client, which must be connected before any of them asks
 * the server for something.
 */
#include "receive/Tmailreceiver.h"

#include "base/Exception.h"
#include "base/Utf.h"
#include "mail/Tmail.h"
#include "platform/pop3/EPop3Error.h"
#include "platform/stream/MemoryStream.h"
#include "receive/Iconditiontoreceiveemaillist.h"

#include <charconv>
#include <unordered_set>

namespace {
// the header's lines, up to the empty line that ends it
std::vector<std::string> HeaderLines(std::string_view mail)
{
    // "A: 1\r\nB: 2\r\n\r\nText" gives "A: 1" and "B: 2": the third line is empty once its CR is
    // gone and ends the loop. A last line without a line feed still counts.
    std::vector<std::string> lines;
    while (!mail.empty()) {
        const std::size_t end = mail.find('\n');
        std::string_view line = mail.substr(0, end);
        mail.remove_prefix(end == mail.npos ? mail.size() : end + 1);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        if (line.empty())
            break;
        lines.emplace_back(line);
    }
    return lines;
}

// Items as the platform's delimited text with a blank delimiter gives them: blanks and control characters
// separate, a part in double quotes is one item without its quotes.
std::vector<std::u16string> SplitDelimited(std::u16string_view line)
{
    std::vector<std::u16string> items;
    std::size_t i = 0;
    while (true) {
        while (i < line.size() && line[i] <= u' ')
            ++i;
        if (i >= line.size())
            break;
        std::u16string item;
        if (line[i] == u'"') {
            for (++i; i < line.size(); ++i) {
                if (line[i] == u'"') {
                    // A doubled quote inside quotes stands for one quote, so "a""b" gives a"b; a
                    // single one closes the quoted part.
                    if (i + 1 < line.size() && line[i + 1] == u'"') {
                        item += u'"';
                        ++i;
                        continue;
                    }
                    ++i;
                    break;
                }
                item += line[i];
            }
        }
        // Text directly behind a closing quote joins the same item: "a b"c gives a bc. An unquoted
        // item is read here as a whole.
        while (i < line.size() && line[i] > u' ')
            item += line[i++];
        items.push_back(std::move(item));
    }
    return items;
}

int ToMessageNumber(const std::u16string& text)
{
    const std::string digits = Utf16ToUtf8(text);
    int number = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), number);
    // The whole text must be a number that fits an int: "12x" stops before its end and
    // "99999999999" is out of range, so both raise.
    if (digits.empty() || error != std::errc() || end != digits.data() + digits.size())
        throw EConvertError(u"'" + text + u"' は有効な整数値ではありません");
    return number;
}
} // namespace

// The client is made from the member copy of the account, so m_account must stay declared before
// m_client.
TMailReceiver::TMailReceiver(const TPop3Config& account, const TPop3ClientOptions& options)
    : m_account(account)
    , m_client(m_account.CreatePop3(options))
{
}

TMailReceiver::~TMailReceiver()
{
    // An exception leaving a destructor would end the program.
    try {
        Disconnect();
    } catch (...) {
    }
}

void TMailReceiver::Connect()
{
    m_client->Connect();
}

int TMailReceiver::CheckMessages()
{
    return m_client->Stat();
}

bool TMailReceiver::GetUidlList(std::vector<std::u16string>& lines)
{
    std::vector<std::string> answer;
    if (!m_client->Uidl(answer))
        return false;
    // Cleared only after the server has answered, so a refusal leaves the caller's lines as they
    // were.
    lines.clear();
    // unique ids are printable ASCII; a byte of any other kind keeps its number
    for (const std::string& line : answer)
        lines.push_back(Latin1ToUtf16(line));
    return true;
}

bool TMailReceiver::CheckHeader(int number, std::optional<std::string>& wholeMail)
{
    std::string header;
    if (!m_topRefused) {
        try {
            header = m_client->Top(number, 0);
        } catch (const EPop3ReplyError&) {
            // a server without TOP: the whole mail serves for its header
            m_topRefused = true;
        }
    }
    // Entered in the same call that met the refusal, and for each later mail without trying TOP
    // again, as the flag stays set for this object. The mail is handed out through wholeMail so
    // that Retrieve need not fetch it twice.
    if (m_topRefused) {
        wholeMail.emplace();
        if (!m_client->Retrieve(number, *wholeMail))
            throw EPop3ReplyError(u"メールの受信に失敗しました。");
        header = *wholeMail;
    }
    const TMail mail(HeaderLines(header), 50220, u"");
    return m_condition->IsMatched(mail);
}

bool TMailReceiver::CheckHeader(int number)
{
    std::optional<std::string> wholeMail;
    return m_condition ? CheckHeader(number, wholeMail) : true;
}

bool TMailReceiver::Retrieve(int number, TMemoryStream& stream, bool& fetched)
{
    std::optional<std::string> mail;
    if (m_condition) {
        bool accepted = false;
        // A failed check counts as a failed fetch, not as a refused mail: the result is false and
        // fetched keeps the caller's value, so test the result first.
        try {
            accepted = CheckHeader(number, mail);
        } catch (const std::exception&) {
            return false;
        }
        if (!accepted) {
            fetched = false;
            return true;
        }
    }
    fetched = true;
    if (!mail) {
        mail.emplace();
        if (!m_client->Retrieve(number, *mail))
            return false;
    }
    // The stream is touched only once the mail is complete; a failure or a refused mail leaves its
    // old content.
    stream.Clear();
    stream.WriteBuffer(mail->data(), mail->size());
    return true;
}

bool TMailReceiver::DeleteMessages(const std::set<int>& numbers)
{
    if (!m_account.GetDeleteMail())
        return true;
    std::set<int> pending = numbers;
    for (int pass = 0; pass < 3 && !pending.empty(); ++pass) {
        // Only refused numbers enter the next pass: for 1, 2 and 3 with 2 refused once, the passes
        // send 1, 2, 3 and then 2, and the result is true.
        std::set<int> remaining;
        for (const int number : pending)
            if (!m_client->Delete(number))
                remaining.insert(number);
        pending = std::move(remaining);
    }
    return pending.empty();
}

void TMailReceiver::Disconnect()
{
    m_client->Disconnect();
}

std::vector<TUidlPair> ParseUidlList(const std::vector<std::u16string>& lines)
{
    std::vector<TUidlPair> pairs;
    for (const std::u16string& line : lines) {
        if (line.empty())
            continue;
        const std::vector<std::u16string> items = SplitDelimited(line);
        if (items.size() < 2)
            continue;
        pairs.push_back({ToMessageNumber(items[0]), items[1]});
    }
    return pairs;
}

std::vector<TUidlPair> SelectNewMessages(const std::vector<TUidlPair>& pairs, const std::vector<std::u16string>& known)
{
    // A set spares a scan of the known list for each mail.
    const std::unordered_set<std::u16string> received(known.begin(), known.end());
    std::vector<TUidlPair> selected;
    for (const TUidlPair& pair : pairs)
        if (!received.contains(pair.Uidl))
            selected.push_back(pair);
    return selected;
}
