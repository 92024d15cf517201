#pragma once

#include "platform/pop3/NetworkChannel.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Where and how a POP3 client logs in. Texts are UTF-8.
struct TPop3Login
{
    std::string Host;
    int Port = 110;
    // TLS from the first byte (POP3S)
    bool ImplicitTls = false;
    std::string User;
    std::string Password;
};

struct TPop3ClientOptions
{
    int ConnectTimeoutMs = 10000;
    // the longest wait for the server in the middle of a conversation
    int ReadTimeoutMs = 60000;
    // one more trusted root beside the system's store (a test server's CA); empty: the store alone
    std::filesystem::path ExtraCaFile;
    // How long a plain connection waits for the greeting before it sends its first command, CAPA, unasked.
    // A POP3S server then hangs up or answers in TLS, which tells the port at once; a slow plain server
    // greets and answers CAPA in turn.
    int GreetingWaitMs = 2000;
};

enum class TPop3LogKind
{
    Status,
    Received,
    Sent
};

// A sent line as every protocol log shows it: "PASS " (in any case) and what follows become "PASS "
// and eight asterisks; every other text stays as it is.
std::u16string MaskPop3SentText(std::u16string_view text);

// A POP3 client (RFC 1939) on one connection: plain or POP3S, log-in with USER and PASS. Replies are
// bounded: a status line, a listing and a mail (against its listed size plus a margin) that run over
// their bound fail the connection instead of filling the memory. Refusals raise EPop3ReplyError where
// a command has no result to say so; every other failure raises EPop3Error and leaves the client
// unusable but for Disconnect. Used by one thread at a time.
class TPop3Client
{
public:
    // Status texts of the client, and the lines received and sent without their line ends; sent
    // passwords are already masked.
    using TLogHandler = std::function<void(TPop3LogKind kind, const std::u16string& text)>;
    // Received bytes, a line without its line end, as text.
    using TTextDecoder = std::function<std::u16string(std::string_view bytes)>;

    explicit TPop3Client(TPop3Login login, TPop3ClientOptions options = {});
    ~TPop3Client();
    TPop3Client(const TPop3Client&) = delete;
    TPop3Client& operator=(const TPop3Client&) = delete;

    void SetLogHandler(TLogHandler handler) { m_log = std::move(handler); }
    // How the received lines become the texts of the log and of the server's refusals; UTF-8 unless set.
    void SetTextDecoder(TTextDecoder decoder) { m_decoder = std::move(decoder); }
    const TPop3Login& Login() const noexcept { return m_login; }
    const TPop3ClientOptions& Options() const noexcept { return m_options; }

    // Refuses a login that could not be sent (no host, a port outside 1 to 65535, a line break in the user
    // name or password) before connecting; then connects, reads the greeting, asks for the capabilities
    // and logs in.
    void Connect();
    bool IsConnected() const noexcept { return m_channel.IsOpen(); }
    // STAT: the number of mails.
    int Stat();
    // UIDL: false when refused; else the listing's lines, "number uidl".
    bool Uidl(std::vector<std::string>& lines);
    // RETR: false when refused; else the mail as sent, dot-stuffing undone, line ends kept.
    bool Retrieve(int number, std::string& mail);
    // TOP number lines: the header and that many body lines; a refusal raises EPop3ReplyError.
    std::string Top(int number, int lines);
    // DELE: false when refused.
    bool Delete(int number);
    // QUIT when the conversation is in order, then the connection is closed; a refused QUIT raises.
    void Disconnect();

    static constexpr std::size_t kLineLimit = 16 * 1024;
    static constexpr std::size_t kListingLimit = 64 * 1024 * 1024;
    // a mail may come to twice its listed size and this much more, for servers that list a mail stored
    // with bare line feeds
    static constexpr std::size_t kMailMargin = 64 * 1024;
    // for a mail the server lists no size for
    static constexpr std::size_t kUnlistedMailLimit = 256 * 1024 * 1024;

private:
    void Log(TPop3LogKind kind, std::u16string_view text) const;
    std::u16string Text(std::string_view bytes) const;
    // the greeting of a plain connection; a POP3S server found instead raises at once
    bool ReadPlainGreeting(std::string& greeting, bool& capaSent);
    void ReceiveMore();
    void Send(std::string_view command, std::string_view shown);
    void Send(std::string_view command) { Send(command, command); }
    // the reply line without its line end; true for "+OK", false for "-ERR"
    bool ReadReply(std::string& reply);
    // raises EPop3ReplyError for "-ERR"
    std::string Command(std::string_view command, std::string_view shown);
    std::string Command(std::string_view command) { return Command(command, command); }
    // one line with its line end
    std::string ReadLine(std::size_t limit, const std::u16string& overMessage);
    // the lines up to the closing "." with their line ends, dot-stuffing undone
    void ReadMultiLine(std::size_t lineLimit, std::size_t totalLimit, const std::u16string& overMessage,
                       const std::function<void(std::string_view line)>& take);
    std::string ReadMail(std::size_t limit);
    std::size_t MailLimit(int number);
    [[noreturn]] void Broken(const std::u16string& message);

    TPop3Login m_login;
    TPop3ClientOptions m_options;
    TLogHandler m_log;
    TTextDecoder m_decoder;
    TNetworkChannel m_channel;
    std::string m_buffer;
    std::size_t m_bufferStart = 0;
    // the conversation can go on: no reply was left half read
    bool m_inOrder = false;
    std::optional<std::map<int, std::int64_t>> m_sizes;
};
