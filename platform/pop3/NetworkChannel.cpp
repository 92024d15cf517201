/*
 * Carries bytes over one non-blocking TCP socket, with or without TLS. Connect makes the socket,
 * StartTls may then wrap it, and Receive and Send try the operation first and wait in poll only
 * when it would block. Failures on an open connection go through Fail, which closes the channel
 * before it throws, so later calls see m_fd at -1. The TLS error queue belongs to the thread and
 * is cleared before each TLS operation, since SSL_get_error also looks at what is left in it.
 */
#include "platform/pop3/NetworkChannel.h"

#include "base/Utf.h"
#include "platform/pop3/ConnectionFailureText.h"
#include "platform/pop3/EPop3Error.h"

#include <openssl/err.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>

#include <algorithm>
#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <pthread.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {
using TClock = std::chrono::steady_clock;

std::u16string SystemText(int error)
{
    return Utf8ToUtf16(std::strerror(error));
}

std::u16string HostText(const std::string& host, int port)
{
    return u"\"" + Utf8ToUtf16(host) + u"\" (ポート " + Utf8ToUtf16(std::to_string(port)) + u")";
}

// the library's reason for the last failure, or empty
std::u16string TlsErrorText()
{
    // Takes the oldest entry, which is nearest to the cause, and drops the rest so that they
    // cannot be taken for the reason of a later failure.
    const unsigned long code = ERR_get_error();
    ERR_clear_error();
    if (code == 0)
        return {};
    char text[256];
    ERR_error_string_n(code, text, sizeof text);
    return Utf8ToUtf16(text);
}

bool IsIpAddress(const std::string& host)
{
    // Large enough for either family; only the return value matters, not the parsed address.
    unsigned char address[sizeof(in6_addr)];
    return ::inet_pton(AF_INET, host.c_str(), address) == 1 || ::inet_pton(AF_INET6, host.c_str(), address) == 1;
}

int Remaining(TClock::time_point deadline)
{
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - TClock::now()).count();
    // Never negative, because poll takes a negative time-out as waiting for ever. With 30000 ms
    // allowed and 12000 gone it gives 18000; past the deadline it gives 0, which makes poll only
    // look once.
    return left > 0 ? static_cast<int>(left) : 0;
}

// Holds SIGPIPE back from the calling thread while the TLS library writes to a closed connection, and
// swallows the one it caused, so that a server hanging up never ends the program.
class TSigPipeGuard
{
public:
    TSigPipeGuard()
    {
        sigemptyset(&m_pipe);
        sigaddset(&m_pipe, SIGPIPE);
        // Looked up before the block, so that a SIGPIPE already waiting for someone else is told
        // apart from one caused under this guard.
        m_wasPending = IsPending();
        pthread_sigmask(SIG_BLOCK, &m_pipe, &m_old);
    }
    ~TSigPipeGuard()
    {
        // The signal must be taken out before the old mask returns, or it would be delivered at
        // that moment. The zero time-out keeps sigtimedwait from blocking.
        if (!m_wasPending && IsPending()) {
            const timespec none{0, 0};
            while (sigtimedwait(&m_pipe, nullptr, &none) < 0 && errno == EINTR) { }
        }
        pthread_sigmask(SIG_SETMASK, &m_old, nullptr);
    }
    TSigPipeGuard(const TSigPipeGuard&) = delete;
    TSigPipeGuard& operator=(const TSigPipeGuard&) = delete;

private:
    bool IsPending() const
    {
        sigset_t pending;
        sigpending(&pending);
        return sigismember(&pending, SIGPIPE) == 1;
    }

    sigset_t m_pipe{};
    sigset_t m_old{};
    bool m_wasPending = false;
};
} // namespace

void TNetworkChannel::TSslFree::operator()(ssl_st* ssl) const noexcept
{
    SSL_free(ssl);
}

void TNetworkChannel::TContextFree::operator()(ssl_ctx_st* context) const noexcept
{
    SSL_CTX_free(context);
}

TNetworkChannel::TNetworkChannel() = default;

TNetworkChannel::~TNetworkChannel()
{
    Close();
}

// May be called at any time and repeatedly. SSL_set_fd does not hand over the socket, so freeing
// the TLS objects leaves it open and it is closed here.
void TNetworkChannel::Close() noexcept
{
    m_ssl.reset();
    m_context.reset();
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
}

// Never returns. The message is built before the call, so closing the socket cannot disturb an
// errno that it uses.
void TNetworkChannel::Fail(const std::u16string& message)
{
    Close();
    throw EPop3Error(message);
}

void TNetworkChannel::Connect(const std::string& host, int port, int timeoutMs)
{
    // A channel can be connected again; what is left of the former connection goes first.
    Close();
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_NUMERICSERV;
    addrinfo* found = nullptr;
    if (const int error = ::getaddrinfo(host.c_str(), std::to_string(port).c_str(), &hints, &found); error != 0)
        throw EPop3Error(u"メールサーバー \"" + Utf8ToUtf16(host) + u"\" が見つかりません。"
                         + Utf8ToUtf16(::gai_strerror(error)));
    std::unique_ptr<addrinfo, void (*)(addrinfo*)> addresses(found, ::freeaddrinfo);

    int lastError = ECONNREFUSED;
    // One address that timed out decides the final message, even when a later one was refused.
    // Since each address gets the full time-out, three silent ones at 10000 ms take about 30
    // seconds.
    bool timedOut = false;
    for (const addrinfo* address = addresses.get(); address; address = address->ai_next) {
        // The socket stays non-blocking after the connection is made; the time-outs of Receive and
        // Send depend on it.
        const int fd
            = ::socket(address->ai_family, address->ai_socktype | SOCK_CLOEXEC | SOCK_NONBLOCK, address->ai_protocol);
        if (fd < 0) {
            lastError = errno;
            continue;
        }
        int result = ::connect(fd, address->ai_addr, address->ai_addrlen);
        // The connection is still being made. The socket turns writable when that ends, whether
        // well or badly, so SO_ERROR must be read to learn the result.
        if (result != 0 && errno == EINPROGRESS) {
            pollfd waiting{fd, POLLOUT, 0};
            int ready;
            while ((ready = ::poll(&waiting, 1, timeoutMs)) < 0 && errno == EINTR) { }
            int error = 0;
            socklen_t length = sizeof error;
            if (ready == 0) {
                timedOut = true;
                error = ETIMEDOUT;
            } else if (ready < 0 || ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length) != 0) {
                error = errno;
            }
            // Puts the outcome back into the form connect itself uses, result and errno, so that
            // immediate and delayed failures share the code below.
            result = error == 0 ? 0 : -1;
            errno = error;
        }
        if (result == 0) {
            // Sends short commands at once instead of holding them back to be joined with later
            // data.
            const int on = 1;
            ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
            m_fd = fd;
            return;
        }
        // Saved before close, which may change errno.
        lastError = errno;
        ::close(fd);
    }
    if (timedOut)
        throw EPop3Error(u"メールサーバー " + HostText(host, port) + u" への接続がタイムアウトしました。");
    throw EPop3Error(u"メールサーバー " + HostText(host, port) + u" に接続できません。" + SystemText(lastError));
}

// Returns when the socket is ready, and raises on a time-out or when poll fails. A hang-up or
// socket error also counts as ready; the caller's next read or write then reports it.
void TNetworkChannel::WaitFor(bool forWriting, int timeoutMs, const std::u16string& timeoutMessage)
{
    pollfd waiting{m_fd, static_cast<short>(forWriting ? POLLOUT : POLLIN), 0};
    int ready;
    while ((ready = ::poll(&waiting, 1, timeoutMs)) < 0 && errno == EINTR) { }
    if (ready == 0)
        Fail(timeoutMessage);
    if (ready < 0)
        Fail(u"メールサーバーとの通信に失敗しました。" + SystemText(errno));
}

// Needs a connected socket. The settings on the context must come before SSL_new, which copies
// them into the connection.
void TNetworkChannel::StartTls(const std::string& host, const std::filesystem::path& extraCaFile, int timeoutMs)
{
    ERR_clear_error();
    m_context.reset(SSL_CTX_new(TLS_client_method()));
    if (!m_context)
        Fail(u"TLSを使えません。" + TlsErrorText());
    SSL_CTX_set_min_proto_version(m_context.get(), TLS1_2_VERSION);
    // With this mode a certificate that fails the check ends the handshake itself, so SSL_connect
    // cannot return 1 for it.
    SSL_CTX_set_verify(m_context.get(), SSL_VERIFY_PEER, nullptr);
    if (SSL_CTX_set_default_verify_paths(m_context.get()) != 1)
        Fail(u"システムの証明書ストアを読めません。" + TlsErrorText());
    // Adds to the roots of the system's store and does not replace them.
    if (!extraCaFile.empty() && SSL_CTX_load_verify_locations(m_context.get(), extraCaFile.c_str(), nullptr) != 1)
        Fail(u"CA証明書ファイル \"" + Utf8ToUtf16(extraCaFile.string()) + u"\" を読めません。" + TlsErrorText());
    m_ssl.reset(SSL_new(m_context.get()));
    if (!m_ssl || SSL_set_fd(m_ssl.get(), m_fd) != 1)
        Fail(u"TLSを使えません。" + TlsErrorText());
    // An address is compared with the certificate's IP entries and a name with its host names. The
    // server name extension is sent for names only, as it does not allow addresses.
    const bool ip = IsIpAddress(host);
    const int named = ip ? X509_VERIFY_PARAM_set1_ip_asc(SSL_get0_param(m_ssl.get()), host.c_str())
                         : SSL_set1_host(m_ssl.get(), host.c_str());
    if (named != 1 || (!ip && SSL_set_tlsext_host_name(m_ssl.get(), host.c_str()) != 1))
        Fail(u"TLSを使えません。" + TlsErrorText());

    // One deadline covers the whole handshake, so a server that sends a little at a time cannot
    // stretch it with every wait.
    const auto deadline = TClock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        ERR_clear_error();
        int result;
        {
            TSigPipeGuard guard;
            result = SSL_connect(m_ssl.get());
        }
        if (result == 1)
            return;
        const int error = SSL_get_error(m_ssl.get(), result);
        if (error == SSL_ERROR_WANT_READ || error == SSL_ERROR_WANT_WRITE) {
            WaitFor(error == SSL_ERROR_WANT_WRITE, Remaining(deadline), u"TLSの接続がタイムアウトしました。");
            continue;
        }
        // Asked before the error queue, because a rejected certificate leaves only a general
        // handshake error there, while this result tells what was wrong with it.
        const long verified = SSL_get_verify_result(m_ssl.get());
        if (verified != X509_V_OK)
            Fail(CertificateFailureText(verified, host));
        const unsigned long code = ERR_get_error();
        ERR_clear_error();
        Fail(HandshakeFailureText(code));
    }
}

bool TNetworkChannel::WaitReadable(int timeoutMs)
{
    // A closed channel counts as readable so that Receive raises the error. Bytes the TLS library
    // has already decrypted are no longer in the socket, so poll would not see them.
    if (m_fd < 0 || (m_ssl && SSL_pending(m_ssl.get()) > 0))
        return true;
    pollfd waiting{m_fd, POLLIN, 0};
    int ready;
    while ((ready = ::poll(&waiting, 1, timeoutMs)) < 0 && errno == EINTR) { }
    // A failed poll also gives true, leaving it to Receive to meet the error.
    return ready != 0;
}

// The size must be above zero: recv gives 0 for an empty buffer, which is read here as the end of
// the connection.
std::size_t TNetworkChannel::Receive(char* buffer, std::size_t size, int timeoutMs)
{
    static const std::u16string kTimeout = u"メールサーバーからの応答がタイムアウトしました。";
    static const std::u16string kClosed = u"メールサーバーとの接続が切断されました。";
    if (m_fd < 0)
        throw EPop3Error(kClosed);
    // SSL_read takes an int, so one call asks for at most 1048576 bytes.
    const int chunk = static_cast<int>(std::min<std::size_t>(size, 1 << 20));
    for (;;) {
        if (m_ssl) {
            ERR_clear_error();
            const int got = SSL_read(m_ssl.get(), buffer, chunk);
            if (got > 0)
                return static_cast<std::size_t>(got);
            const int error = SSL_get_error(m_ssl.get(), got);
            // Reading may also have to wait for writing, since TLS can need to send messages of
            // its own first.
            if (error == SSL_ERROR_WANT_READ || error == SSL_ERROR_WANT_WRITE) {
                WaitFor(error == SSL_ERROR_WANT_WRITE, timeoutMs, kTimeout);
                continue;
            }
            // The server ended the TLS session in the proper way, which is no TLS error to report.
            if (error == SSL_ERROR_ZERO_RETURN)
                Fail(kClosed);
            const std::u16string reason = TlsErrorText();
            Fail(reason.empty() ? kClosed : u"TLSの通信に失敗しました。" + reason);
        }
        const ssize_t got = ::recv(m_fd, buffer, static_cast<std::size_t>(chunk), 0);
        if (got > 0)
            return static_cast<std::size_t>(got);
        if (got == 0)
            Fail(kClosed);
        if (errno == EINTR)
            continue;
        if (errno == EAGAIN || errno == EWOULDBLOCK) {
            WaitFor(false, timeoutMs, kTimeout);
            continue;
        }
        Fail(kClosed + SystemText(errno));
    }
}

// Returns once everything is handed to the system; empty input sends nothing. The time-out applies
// to each wait, not to the whole. A text of 1572864 bytes goes out in pieces of at most 1048576
// and may take more turns when the system accepts less.
void TNetworkChannel::Send(std::string_view bytes, int timeoutMs)
{
    static const std::u16string kTimeout = u"メールサーバーへの送信がタイムアウトしました。";
    static const std::u16string kClosed = u"メールサーバーとの接続が切断されました。";
    if (m_fd < 0)
        throw EPop3Error(kClosed);
    while (!bytes.empty()) {
        const int chunk = static_cast<int>(std::min<std::size_t>(bytes.size(), 1 << 20));
        if (m_ssl) {
            ERR_clear_error();
            int put;
            {
                // The TLS library writes to the socket without MSG_NOSIGNAL, so the guard has to
                // do here what that flag does for the plain send below.
                TSigPipeGuard guard;
                put = SSL_write(m_ssl.get(), bytes.data(), chunk);
            }
            if (put > 0) {
                bytes.remove_prefix(static_cast<std::size_t>(put));
                continue;
            }
            const int error = SSL_get_error(m_ssl.get(), put);
            // The bytes are left as they are, so the next turn repeats SSL_write with the same
            // pointer and length, as the library demands after such a result.
            if (error == SSL_ERROR_WANT_READ || error == SSL_ERROR_WANT_WRITE) {
                WaitFor(error == SSL_ERROR_WANT_WRITE, timeoutMs, kTimeout);
                continue;
            }
            Fail(kClosed);
        }
        const ssize_t put = ::send(m_fd, bytes.data(), static_cast<std::size_t>(chunk), MSG_NOSIGNAL);
        if (put > 0) {
            bytes.remove_prefix(static_cast<std::size_t>(put));
            continue;
        }
        if (put < 0 && errno == EINTR)
            continue;
        if (put < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            WaitFor(true, timeoutMs, kTimeout);
            continue;
        }
        Fail(kClosed + (put < 0 ? SystemText(errno) : std::u16string()));
    }
}

std::string TNetworkChannel::TlsDescription() const
{
    // Empty on a plain channel and again after Close, which drops the TLS object.
    if (!m_ssl)
        return {};
    return std::string(SSL_get_version(m_ssl.get())) + " " + SSL_CIPHER_get_name(SSL_get_current_cipher(m_ssl.get()));
}
