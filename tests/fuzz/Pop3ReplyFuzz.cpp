// Plays one input as everything a POP3 server says on one connection, and drives the client through a
// whole receive against it: greeting, capabilities, log-in, STAT, UIDL (and its pairs), LIST, RETR, TOP,
// DELE and QUIT. Whatever the server says, the client raises its own errors and nothing else.
#include "base/Exception.h"
#include "base/Utf.h"
#include "platform/pop3/EPop3Error.h"
#include "platform/pop3/Pop3Client.h"
#include "receive/Tmailreceiver.h"

#include <arpa/inet.h>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <netinet/in.h>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {
// a loopback listener for the whole run
int Listener(int& port)
{
    static int listener = -1;
    static int listening = 0;
    if (listener < 0) {
        listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || ::listen(listener, 4) != 0
            || ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length) != 0)
            std::abort();
        listening = ntohs(address.sin_port);
    }
    port = listening;
    return listener;
}

// the server: says the input, closes its side and waits for the client to go
void Serve(int listener, std::string said)
{
    const int fd = ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0)
        return;
    std::string_view rest = said;
    while (!rest.empty()) {
        const ssize_t put = ::send(fd, rest.data(), rest.size(), MSG_NOSIGNAL);
        if (put <= 0)
            break;
        rest.remove_prefix(static_cast<std::size_t>(put));
    }
    ::shutdown(fd, SHUT_WR);
    char buffer[4096];
    while (::recv(fd, buffer, sizeof buffer, 0) > 0) { }
    ::close(fd);
}

template <typename TStep> void Step(TStep step)
{
    try {
        step();
    } catch (const EPop3Error&) {
    } catch (const EConvertError&) {
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    int port = 0;
    const int listener = Listener(port);
    std::thread server(Serve, listener, std::string(reinterpret_cast<const char*>(data), size));
    {
        TPop3ClientOptions options;
        options.ReadTimeoutMs = 1000;
        TPop3Client client({"127.0.0.1", port, false, "shop", "secret"}, options);
        Step([&] { client.Connect(); });
        Step([&] { client.Stat(); });
        Step([&] {
            std::vector<std::string> lines;
            if (client.Uidl(lines)) {
                std::vector<std::u16string> texts;
                for (const std::string& line : lines)
                    texts.push_back(Latin1ToUtf16(line));
                SelectNewMessages(ParseUidlList(texts), {u"known"});
            }
        });
        Step([&] {
            std::string mail;
            if (client.Retrieve(1, mail) && mail.size() > TPop3Client::kUnlistedMailLimit)
                std::abort();
        });
        Step([&] { client.Top(1, 0); });
        Step([&] { client.Delete(1); });
        Step([&] { client.Disconnect(); });
    }
    server.join();
    return 0;
}
