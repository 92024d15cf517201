#pragma once

#include <atomic>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

// A scripted POP3 server on a free loopback port, for the faults a real server cannot be made to show.
// It serves one connection after another as a plain server would (USER/PASS, STAT, LIST, UIDL, TOP,
// RETR with dot-stuffing, DELE committed at QUIT) unless the script answers a command otherwise.
class TFakePop3Server
{
public:
    struct TMail
    {
        std::string Uidl;
        std::string Bytes;
    };

    struct TAction
    {
        enum TKind
        {
            akServe, // as a plain server would
            akRefuse, // "-ERR" and the text
            akDrop, // the connection closed at once
            akSilent, // no answer, the connection held open
            akRaw, // the text sent as it stands instead of the answer
            akPartial // the first Bytes bytes of the answer, then closed
        };
        TKind Kind = akServe;
        std::string Text;
        std::size_t Bytes = 0;
    };

    // the command line without its line end, and the 0-based number of the connection
    using TScript = std::function<TAction(const std::string& command, int connection)>;

    static constexpr std::string_view kUser = "shop";
    static constexpr std::string_view kPassword = "Fake-s3cret!";

    explicit TFakePop3Server(std::vector<TMail> mails, TScript script = {});
    ~TFakePop3Server();
    TFakePop3Server(const TFakePop3Server&) = delete;
    TFakePop3Server& operator=(const TFakePop3Server&) = delete;

    enum class TGreeting
    {
        AtOnce,
        // a server slow to greet: only when the client has said something
        WhenSpokenTo,
        // not a POP3 server: the script's answers alone
        Never
    };
    // for the connections from now on
    void SetGreeting(TGreeting greeting) { m_greeting = greeting; }

    int Port() const noexcept { return m_port; }
    // every command received, "<connection>: <line>"
    std::vector<std::string> Commands() const;
    // how often the command was received, compared as written
    int Count(std::string_view command) const;
    int Connections() const { return m_connections; }
    // the UIDLs of the mails still on the server
    std::vector<std::string> Uidls() const;

private:
    void Serve();
    void ServeConnection(int fd, int connection);
    std::string Answer(const std::string& command, std::vector<bool>& deleted, bool& quit);

    int m_listener = -1;
    int m_port = 0;
    TScript m_script;
    mutable std::mutex m_mutex;
    std::vector<TMail> m_mails;
    std::vector<std::string> m_commands;
    std::atomic<int> m_connections{0};
    std::atomic<bool> m_stop{false};
    std::atomic<TGreeting> m_greeting{TGreeting::AtOnce};
    std::thread m_thread;
};
