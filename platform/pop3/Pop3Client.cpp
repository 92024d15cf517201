/*
 * Speaks POP3 over the network channel: each request goes out through Send, its status line comes
 * back through ReadReply, and listings and mails follow through ReadMultiLine. Received bytes
 * collect in m_buffer, from which ReadLine cuts lines starting at m_bufferStart. The flag
 * m_inOrder is cleared when a command leaves and set when its answer has been read, and Send
 * refuses to work without it, so an answer is not matched to the wrong command. Connect must come
 * first; Broken closes the channel when the stream can no longer be followed.
 */
#include "platform/pop3/Pop3Client.h"

#include "base/Utf.h"
#include "platform/pop3/ConnectionFailureText.h"
#include "platform/pop3/EPop3Error.h"

#include <charconv>
#include <utility>

namespace {
const std::u16string kReplyTooLong = u"メールサーバーの応答が長すぎます。";
const std::u16string kMailTooLarge = u"メールがサーバーの示したサイズを大きく超えています。";
const std::u16string kBadReply = u"メールサーバーの応答を読み取れません。";

// Takes off one "\n" and then one "\r", so lines ending in a bare "\n" are accepted as well.
std::string_view WithoutLineEnd(std::string_view line)
{
    if (!line.empty() && line.back() == '\n')
        line.remove_suffix(1);
    if (!line.empty() && line.back() == '\r')
        line.remove_suffix(1);
    return line;
}

// A line break inside a user name or password would end the command early and make the rest a
// command of its own. Blanks are allowed.
bool HasControl(std::string_view text)
{
    for (const char c : text)
        if (c == '\r' || c == '\n' || c == '\0')
            return true;
    return false;
}

bool HasBlankOrControl(std::string_view text)
{
    for (const char c : text)
        if (static_cast<unsigned char>(c) <= 0x20 || c == 0x7F)
            return true;
    return false;
}

// the leading decimal number of the text, when it has one
template <typename TNumber> bool ReadNumber(std::string_view text, TNumber& value)
{
    // Parsing stops at the first non-digit, so "12 3400" gives 12. Text without a leading digit, a
    // negative number and one too large for the type are refused.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc() && end != text.data() && value >= 0;
}

std::string_view FirstWord(std::string_view text)
{
    return text.substr(0, text.find(' '));
}

// the first bytes of a TLS record (handshake, alert and the like): no greeting begins with them
bool LooksLikeTls(std::string_view bytes)
{
    // The text must not be empty. With a single byte the type alone decides; "+OK" begins with
    // 0x2B and falls outside the range.
    const auto type = static_cast<unsigned char>(bytes.front());
    return type >= 0x14 && type <= 0x17 && (bytes.size() < 2 || bytes[1] == 0x03);
}
} // namespace

// "pass abc" becomes "PASS ********", whatever the case of the command; other text comes back
// unchanged. The fixed number of stars does not give away the password's length.
std::u16string MaskPop3SentText(std::u16string_view text)
{
    static constexpr std::u16string_view kPass = u"PASS ";
    if (text.size() < kPass.size())
        return std::u16string(text);
    for (std::size_t i = 0; i < kPass.size(); ++i) {
        const char16_t c = text[i] >= u'a' && text[i] <= u'z' ? static_cast<char16_t>(text[i] - 32) : text[i];
        if (c != kPass[i])
            return std::u16string(text);
    }
    return std::u16string(kPass) + u"********";
}

TPop3Client::TPop3Client(TPop3Login login, TPop3ClientOptions options)
    : m_login(std::move(login))
    , m_options(std::move(options))
{
}

// Sends no QUIT, and a POP3 server carries out deletions only after one, so Disconnect has to be
// called for them to count.
TPop3Client::~TPop3Client() = default;

void TPop3Client::Log(TPop3LogKind kind, std::u16string_view text) const
{
    if (!m_log)
        return;
    m_log(kind, kind == TPop3LogKind::Sent ? MaskPop3SentText(text) : std::u16string(text));
}

std::u16string TPop3Client::Text(std::string_view bytes) const
{
    return m_decoder ? m_decoder(bytes) : Utf8ToUtf16(bytes);
}

// Never returns. ReadReply relies on this, having no return after its last call.
void TPop3Client::Broken(const std::u16string& message)
{
    m_channel.Close();
    m_inOrder = false;
    throw EPop3Error(message);
}

void TPop3Client::Connect()
{
    // All checks come before the channel is touched, so a login refused here leaves an existing
    // connection as it was.
    if (m_login.Host.empty())
        throw EPop3Error(u"メールサーバーが設定されていません。");
    if (HasBlankOrControl(m_login.Host))
        throw EPop3Error(u"メールサーバーの名前 \"" + Utf8ToUtf16(m_login.Host) + u"\" が正しくありません。");
    if (m_login.Port < 1 || m_login.Port > 65535)
        throw EPop3Error(u"ポート番号 " + Utf8ToUtf16(std::to_string(m_login.Port)) + u" は使えません。");
    if (m_login.User.empty())
        throw EPop3Error(u"ユーザー名が設定されていません。");
    if (HasControl(m_login.User))
        throw EPop3Error(u"ユーザー名に改行は使えません。");
    if (HasControl(m_login.Password))
        throw EPop3Error(u"パスワードに改行は使えません。");

    // Bytes left from an earlier session would be read as the new greeting, and message numbers,
    // with their sizes, hold for one session only.
    m_channel.Close();
    m_buffer.clear();
    m_bufferStart = 0;
    m_sizes.reset();
    const std::u16string where = Utf8ToUtf16(m_login.Host + ":" + std::to_string(m_login.Port));
    Log(TPop3LogKind::Status, where + u" に接続しています。");
    m_channel.Connect(m_login.Host, m_login.Port, m_options.ConnectTimeoutMs);
    if (m_login.ImplicitTls) {
        m_channel.StartTls(m_login.Host, m_options.ExtraCaFile, m_options.ReadTimeoutMs);
        Log(TPop3LogKind::Status, u"TLSで接続しました。(" + Utf8ToUtf16(m_channel.TlsDescription()) + u")");
    } else {
        Log(TPop3LogKind::Status, u"接続しました。");
    }
    // Set before the greeting is read, because ReadPlainGreeting may already send CAPA and Send
    // insists on it.
    m_inOrder = true;
    std::string greeting;
    bool capaSent = false;
    if (!(m_login.ImplicitTls ? ReadReply(greeting) : ReadPlainGreeting(greeting, capaSent)))
        throw EPop3ReplyError(Text(greeting));

    // When CAPA went out early, its answer is still to come after the greeting and is read just
    // below, without a second request.
    if (!capaSent)
        Send("CAPA");
    std::string reply;
    // The capabilities are logged but not used, and a server that refuses CAPA is accepted. The
    // list still has to be read to its end, or its lines would be taken for the answer to USER.
    if (ReadReply(reply))
        ReadMultiLine(kLineLimit, kListingLimit, kReplyTooLong, [](std::string_view) {});
    Command("USER " + m_login.User);
    // The second argument is what gets logged, so the password itself is not passed to the log.
    Command("PASS " + m_login.Password, "PASS ");
}

bool TPop3Client::ReadPlainGreeting(std::string& greeting, bool& capaSent)
{
    // A TLS server waits for the client to speak first, so silence may mean a POP3S port. Sending
    // CAPA gives such a server something to answer, and a slow plain server will simply answer it
    // after its greeting.
    capaSent = !m_channel.WaitReadable(m_options.GreetingWaitMs);
    if (capaSent)
        Send("CAPA");
    try {
        // Fetches raw bytes so that they can be looked at before being read as a line. They stay
        // in m_buffer, where ReadReply finds them again.
        ReceiveMore();
    } catch (const EPop3Error& e) {
        Broken(NoGreetingText(e.Message()));
    }
    if (LooksLikeTls(m_buffer))
        Broken(TlsAnswerText());
    return ReadReply(greeting);
}

void TPop3Client::Send(std::string_view command, std::string_view shown)
{
    if (!m_channel.IsOpen() || !m_inOrder)
        throw EPop3Error(u"メールサーバーに接続していません。");
    Log(TPop3LogKind::Sent, Utf8ToUtf16(shown));
    std::string line(command);
    line += "\r\n";
    // Cleared before sending, so a failure halfway leaves the client unable to send further
    // commands.
    m_inOrder = false;
    m_channel.Send(line, m_options.ReadTimeoutMs);
}

// Returns the line with its line end, which counts towards the limit. With "+OK\r\nab" in the
// buffer it returns the first 5 bytes, then moves "ab" to the front and receives more.
std::string TPop3Client::ReadLine(std::size_t limit, const std::u16string& overMessage)
{
    for (;;) {
        const std::size_t end = m_buffer.find('\n', m_bufferStart);
        if (end != std::string::npos) {
            if (end + 1 - m_bufferStart > limit)
                Broken(overMessage);
            std::string line = m_buffer.substr(m_bufferStart, end + 1 - m_bufferStart);
            m_bufferStart = end + 1;
            return line;
        }
        // Checked without a line end too, so that a server that never sends one cannot fill the
        // memory.
        if (m_buffer.size() - m_bufferStart > limit)
            Broken(overMessage);
        // Used bytes are dropped only when more are needed, which avoids moving the buffer for
        // every line.
        if (m_bufferStart > 0) {
            m_buffer.erase(0, m_bufferStart);
            m_bufferStart = 0;
        }
        ReceiveMore();
    }
}

void TPop3Client::ReceiveMore()
{
    char chunk[16 * 1024];
    const std::size_t got = m_channel.Receive(chunk, sizeof chunk, m_options.ReadTimeoutMs);
    m_buffer.append(chunk, got);
}

bool TPop3Client::ReadReply(std::string& reply)
{
    const std::string line = ReadLine(kLineLimit, kReplyTooLong);
    const std::string_view text = WithoutLineEnd(line);
    Log(TPop3LogKind::Received, Text(text));
    const auto starts = [&](std::string_view status) {
        // The status must stand alone or be followed by a blank: "+OKAY" is no valid answer.
        return text.substr(0, status.size()) == status && (text.size() == status.size() || text[status.size()] == ' ');
    };
    if (starts("+OK")) {
        // Skips the status and the blank, so "+OK 2 320" leaves "2 320", and a bare "+OK" leaves
        // nothing.
        reply = text.size() > 4 ? std::string(text.substr(4)) : std::string();
        m_inOrder = true;
        return true;
    }
    if (starts("-ERR")) {
        reply = text.size() > 5 ? std::string(text.substr(5)) : std::string();
        m_inOrder = true;
        return false;
    }
    Broken(kBadReply);
}

std::string TPop3Client::Command(std::string_view command, std::string_view shown)
{
    Send(command, shown);
    std::string reply;
    if (!ReadReply(reply)) {
        // Only the first word of the command goes into the message, which keeps the password of
        // PASS out of it.
        if (reply.empty())
            throw EPop3ReplyError(u"メールサーバーが " + Utf8ToUtf16(FirstWord(command)) + u" を拒否しました。");
        throw EPop3ReplyError(Text(reply));
    }
    return reply;
}

void TPop3Client::ReadMultiLine(std::size_t lineLimit, std::size_t totalLimit, const std::u16string& overMessage,
                                const std::function<void(std::string_view line)>& take)
{
    // ReadReply has just set the flag, but the listing is still on its way. If take or a read
    // throws, it stays cleared and Disconnect closes without QUIT.
    m_inOrder = false;
    std::size_t total = 0;
    for (;;) {
        // The total never passes totalLimit here, so the subtraction cannot wrap. The 3 extra
        // bytes leave room for the closing ".\r\n": with 100 of 100 bytes used, that line is still
        // read.
        const std::string line = ReadLine(std::min(lineLimit, totalLimit - total + 3), overMessage);
        const std::string_view text = WithoutLineEnd(line);
        if (text == ".")
            break;
        Log(TPop3LogKind::Received, Text(text));
        std::string_view data = line;
        // The server doubles a dot that begins a line, so "..a" becomes ".a". A lone dot has
        // already ended the loop, and a line holds at least its "\n", so it has a first character.
        if (data.front() == '.')
            data.remove_prefix(1);
        total += data.size();
        if (total > totalLimit)
            Broken(overMessage);
        take(data);
    }
    m_inOrder = true;
}

std::string TPop3Client::ReadMail(std::size_t limit)
{
    std::string mail;
    // Lines are joined with the line ends they came with.
    ReadMultiLine(limit, limit, kMailTooLarge, [&](std::string_view line) { mail += line; });
    return mail;
}

int TPop3Client::Stat()
{
    const std::string reply = Command("STAT");
    int count = 0;
    // Only the count is used: "2 320" gives 2. An answer without a number breaks the connection.
    if (!ReadNumber(reply, count))
        Broken(kBadReply);
    return count;
}

bool TPop3Client::Uidl(std::vector<std::string>& lines)
{
    Send("UIDL");
    std::string reply;
    if (!ReadReply(reply))
        return false;
    // Emptied only after the server has accepted, so a refusal returns false and leaves the
    // caller's list alone.
    lines.clear();
    ReadMultiLine(kLineLimit, kListingLimit, kReplyTooLong,
                  [&](std::string_view line) { lines.emplace_back(WithoutLineEnd(line)); });
    return true;
}

// Must be called before RETR or TOP is sent, since it may send LIST and read its answer first.
std::size_t TPop3Client::MailLimit(int number)
{
    if (!m_sizes) {
        // Made before asking, so a refused LIST leaves an empty table and is not sent again for
        // every mail in the session.
        m_sizes.emplace();
        Send("LIST");
        std::string reply;
        if (ReadReply(reply)) {
            ReadMultiLine(kLineLimit, kListingLimit, kReplyTooLong, [&](std::string_view line) {
                int listed = 0;
                std::int64_t size = 0;
                const std::size_t blank = line.find(' ');
                // "1 1200\r\n" stores 1200 for mail 1; the line end stops the number. Lines that
                // do not fit this form are passed over.
                if (blank != line.npos && ReadNumber(line.substr(0, blank), listed)
                    && ReadNumber(line.substr(blank + 1), size))
                    (*m_sizes)[listed] = size;
            });
        }
    }
    const auto found = m_sizes->find(number);
    if (found == m_sizes->end())
        return kUnlistedMailLimit;
    // The listed size is capped before it is doubled, so an absurd figure from the server cannot
    // raise the limit without bound. A listed 1000 allows 2000 plus kMailMargin.
    const auto size = static_cast<std::size_t>(std::min<std::int64_t>(found->second, kUnlistedMailLimit));
    return 2 * size + kMailMargin;
}

// False means that the server refused this mail; the connection goes on and the caller's text is
// unchanged. Top raises an error in the same case.
bool TPop3Client::Retrieve(int number, std::string& mail)
{
    const std::size_t limit = MailLimit(number);
    Send("RETR " + std::to_string(number));
    std::string reply;
    if (!ReadReply(reply))
        return false;
    mail = ReadMail(limit);
    return true;
}

std::string TPop3Client::Top(int number, int lines)
{
    const std::size_t limit = MailLimit(number);
    Command("TOP " + std::to_string(number) + " " + std::to_string(lines));
    return ReadMail(limit);
}

bool TPop3Client::Delete(int number)
{
    Send("DELE " + std::to_string(number));
    std::string reply;
    return ReadReply(reply);
}

void TPop3Client::Disconnect()
{
    if (!m_channel.IsOpen())
        return;
    // An answer is still unread or was cut off, so the reply to a QUIT could not be told apart
    // from it.
    if (!m_inOrder) {
        m_channel.Close();
        Log(TPop3LogKind::Status, u"切断しました。");
        return;
    }
    std::string reply;
    bool accepted = false;
    try {
        Send("QUIT");
        accepted = ReadReply(reply);
    } catch (...) {
        m_channel.Close();
        m_inOrder = false;
        throw;
    }
    // Closed before a refusal is reported, so the caller finds the channel shut whichever way this
    // ends.
    m_channel.Close();
    m_inOrder = false;
    Log(TPop3LogKind::Status, u"切断しました。");
    if (!accepted)
        throw EPop3ReplyError(reply.empty() ? u"メールサーバーが QUIT を拒否しました。" : Text(reply));
}
