/*
 * Plays a POP3 server on a loopback port from one background thread, with its mails in memory and
 * misbehaviour on demand. Serve takes connections one after another; ServeConnection cuts the
 * incoming bytes into commands and asks the script how to treat each, and Answer builds the
 * regular replies. The mutex guards the mails and the recorded commands, which the test reads from
 * its own thread. Deletion marks belong to one connection and reach the mail list only at QUIT.
 * The thread polls in turns of 50 ms so that it notices m_stop.
 */
#include "support/FakePop3Server.h"

#include <arpa/inet.h>
#include <cerrno>
#include <netinet/in.h>
#include <poll.h>
#include <stdexcept>
#include <sys/socket.h>
#include <unistd.h>

namespace {
// send may take only part of the bytes, so the rest goes round again. MSG_NOSIGNAL turns a closed
// peer into false instead of a SIGPIPE that would end the test process.
bool SendAll(int fd, std::string_view bytes)
{
    while (!bytes.empty()) {
        const ssize_t put = ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        if (put < 0 && errno == EINTR)
            continue;
        if (put <= 0)
            return false;
        bytes.remove_prefix(static_cast<std::size_t>(put));
    }
    return true;
}

// lines with a leading "." doubled, CR LF after each, and the closing "."
std::string DotStuffed(std::string_view text)
{
    // LF and CR LF both count as a line end, and a last line without one gets it: "a\n.b" becomes
    // "a\r\n..b\r\n.\r\n". Empty text gives only the closing dot line.
    std::string out;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        std::string_view line = text.substr(start, end == text.npos ? text.npos : end - start);
        start = end == text.npos ? text.size() : end + 1;
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        if (!line.empty() && line.front() == '.')
            out += '.';
        out += line;
        out += "\r\n";
    }
    return out + ".\r\n";
}

// Words count from 0 and are split at single spaces: in "TOP 3 0" index 1 gives "3". An index past
// the last word gives an empty string.
std::string Word(const std::string& command, int index)
{
    std::size_t start = 0;
    for (int i = 0; i < index; ++i) {
        start = command.find(' ', start);
        if (start == std::string::npos)
            return {};
        ++start;
    }
    return command.substr(start, command.find(' ', start) - start);
}

std::string Upper(std::string text)
{
    for (char& c : text)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 32);
    return text;
}
} // namespace

TFakePop3Server::TFakePop3Server(std::vector<TMail> mails, TScript script)
    : m_script(std::move(script))
    , m_mails(std::move(mails))
{
    m_listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (m_listener < 0 || ::bind(m_listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0
        || ::listen(m_listener, 8) != 0
        || ::getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &length) != 0)
        throw std::runtime_error("the fake POP3 server cannot listen");
    m_port = ntohs(address.sin_port);
    // Starts last, when the socket already listens and the port is known, so a client can connect
    // as soon as the constructor returns.
    m_thread = std::thread([this] { Serve(); });
}

// The socket is closed only after the join, because the thread polls it until it sees m_stop.
TFakePop3Server::~TFakePop3Server()
{
    m_stop = true;
    m_thread.join();
    ::close(m_listener);
}

// Returns a copy made under the lock, so the caller can walk through it while the server records
// more.
std::vector<std::string> TFakePop3Server::Commands() const
{
    std::lock_guard lock(m_mutex);
    return m_commands;
}

// Cuts off the connection number and compares the whole rest, case included: "0: DELE 1" counts
// for "DELE 1" but not for "DELE". Commands takes the lock, so it must not be held here.
int TFakePop3Server::Count(std::string_view command) const
{
    int count = 0;
    for (const std::string& line : Commands())
        count += line.substr(line.find(": ") + 2) == command ? 1 : 0;
    return count;
}

std::vector<std::string> TFakePop3Server::Uidls() const
{
    std::lock_guard lock(m_mutex);
    std::vector<std::string> uidls;
    for (const TMail& mail : m_mails)
        uidls.push_back(mail.Uidl);
    return uidls;
}

void TFakePop3Server::Serve()
{
    while (!m_stop) {
        pollfd waiting{m_listener, POLLIN, 0};
        // A timeout and an error both lead back to the check of m_stop.
        if (::poll(&waiting, 1, 50) <= 0)
            continue;
        const int fd = ::accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0)
            continue;
        ServeConnection(fd, m_connections++);
        ::close(fd);
    }
}

void TFakePop3Server::ServeConnection(int fd, int connection)
{
    std::vector<bool> deleted;
    {
        std::lock_guard lock(m_mutex);
        // One mark per mail, in the order of m_mails; Answer indexes both with the same number.
        deleted.assign(m_mails.size(), false);
    }
    const std::string_view greeting = "+OK fake POP3 server ready\r\n";
    const TGreeting when = m_greeting;
    // AtOnce greets right here, WhenSpokenTo after the client's first bytes, and any other value
    // sends no greeting.
    bool greeted = when != TGreeting::WhenSpokenTo;
    if (when == TGreeting::AtOnce && !SendAll(fd, greeting))
        return;
    std::string buffer;
    bool silent = false;
    while (!m_stop) {
        pollfd waiting{fd, POLLIN, 0};
        if (::poll(&waiting, 1, 50) <= 0)
            continue;
        char chunk[4096];
        const ssize_t got = ::recv(fd, chunk, sizeof chunk, 0);
        if (got <= 0)
            return;
        if (!greeted && !SendAll(fd, greeting))
            return;
        greeted = true;
        // Keeps reading and discards the bytes, so the connection stays open without an answer
        // until the client leaves or the server stops.
        if (silent)
            continue;
        buffer.append(chunk, static_cast<std::size_t>(got));
        // TCP may split a command or join several, so complete lines are answered in order and an
        // unfinished one waits in the buffer.
        for (std::size_t end = buffer.find("\r\n"); end != std::string::npos; end = buffer.find("\r\n")) {
            const std::string command = buffer.substr(0, end);
            buffer.erase(0, end + 2);
            {
                // Recorded before the answer goes out, so a client that has its reply finds the
                // command in Commands. The lock ends before the script runs, which lets the script
                // call Commands itself.
                std::lock_guard lock(m_mutex);
                m_commands.push_back(std::to_string(connection) + ": " + command);
            }
            const TAction action = m_script ? m_script(command, connection) : TAction{};
            bool quit = false;
            switch (action.Kind) {
            case TAction::akRefuse:
                if (!SendAll(fd, "-ERR " + action.Text + "\r\n"))
                    return;
                // Goes on to the next buffered command without calling Answer, so a refused DELE
                // marks nothing.
                continue;
            case TAction::akDrop:
                return;
            case TAction::akSilent:
                silent = true;
                break;
            case TAction::akRaw:
                if (!SendAll(fd, action.Text))
                    return;
                continue;
            case TAction::akPartial: {
                // The command takes full effect even though its reply is cut: a QUIT still removes
                // the marked mails. If Bytes exceeds the length, the whole reply is sent before
                // the connection ends.
                const std::string answer = Answer(command, deleted, quit);
                SendAll(fd, answer.substr(0, action.Bytes));
                return;
            }
            case TAction::akServe:
                break;
            }
            // The break inside the switch left only the switch; this one leaves the command loop.
            if (silent)
                break;
            if (!SendAll(fd, Answer(command, deleted, quit)) || quit)
                return;
        }
    }
}

std::string TFakePop3Server::Answer(const std::string& command, std::vector<bool>& deleted, bool& quit)
{
    std::lock_guard lock(m_mutex);
    const std::string verb = Upper(Word(command, 0));
    const std::string argument = Word(command, 1);
    int number = 0;
    // The arguments of USER and PASS are text; elsewhere the first argument is a message number.
    if (verb != "USER" && verb != "PASS" && !argument.empty()) {
        try {
            number = std::stoi(argument);
        } catch (...) {
            return "-ERR bad number\r\n";
        }
    }
    // The range is checked before deleted is indexed. Without an argument number stays 0, so known
    // is false.
    const bool known = number >= 1 && number <= static_cast<int>(m_mails.size()) && !deleted[number - 1];
    const auto size = [&](int n) { return std::to_string(m_mails[n - 1].Bytes.size()); };
    if (verb == "CAPA")
        return "+OK\r\nTOP\r\nUIDL\r\nUSER\r\n.\r\n";
    if (verb == "USER")
        return argument == kUser ? "+OK\r\n" : "-ERR no such user\r\n";
    if (verb == "PASS")
        return command.substr(5) == kPassword ? "+OK logged in\r\n" : "-ERR [AUTH] Authentication failed.\r\n";
    if (verb == "NOOP" || verb == "RSET")
        return "+OK\r\n";
    if (verb == "QUIT") {
        // Only here do marked mails vanish; a connection that ends without QUIT keeps them all.
        // The marks no longer fit the new list, but quit ends the connection.
        std::vector<TMail> kept;
        for (std::size_t i = 0; i < m_mails.size(); ++i)
            if (!deleted[i])
                kept.push_back(m_mails[i]);
        m_mails = std::move(kept);
        quit = true;
        return "+OK bye\r\n";
    }
    if (verb == "STAT") {
        std::size_t count = 0;
        std::size_t total = 0;
        for (std::size_t i = 0; i < m_mails.size(); ++i)
            if (!deleted[i]) {
                ++count;
                total += m_mails[i].Bytes.size();
            }
        return "+OK " + std::to_string(count) + " " + std::to_string(total) + "\r\n";
    }
    if (verb == "LIST" || verb == "UIDL") {
        const auto item = [&](int n) { return verb == "LIST" ? size(n) : m_mails[n - 1].Uidl; };
        if (!argument.empty())
            return known ? "+OK " + argument + " " + item(number) + "\r\n" : "-ERR no such message\r\n";
        std::string listing = "+OK\r\n";
        // Numbers do not close up after a deletion: with the first of three mails marked, the
        // listing shows 2 and 3.
        for (int n = 1; n <= static_cast<int>(m_mails.size()); ++n)
            if (!deleted[n - 1])
                listing += std::to_string(n) + " " + item(n) + "\r\n";
        return listing + ".\r\n";
    }
    if (!known)
        return "-ERR no such message\r\n";
    const std::string& bytes = m_mails[number - 1].Bytes;
    if (verb == "RETR")
        return "+OK " + size(number) + " octets\r\n" + DotStuffed(bytes);
    if (verb == "TOP") {
        // Cuts after the last header line's CR LF, and the CR LF added below forms the blank line:
        // for "A: 1\r\n\r\nbody" find gives 4 and end is 6. Without a blank line the whole mail
        // counts as header.
        std::size_t end = bytes.find("\r\n\r\n");
        end = end == std::string::npos ? bytes.size() : end + 2;
        return "+OK\r\n" + DotStuffed(bytes.substr(0, end) + "\r\n");
    }
    if (verb == "DELE") {
        // Only sets the mark; known is false for this number from now on, so a second DELE is
        // refused.
        deleted[number - 1] = true;
        return "+OK deleted\r\n";
    }
    return "-ERR unknown command\r\n";
}
