#pragma once

#include <cstddef>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

struct ssl_st;
struct ssl_ctx_st;

// One TCP connection, optionally TLS, whose every wait ends after a time-out. Failures raise EPop3Error
// with a message for the user; after one the channel is closed. Used by one thread at a time.
class TNetworkChannel
{
public:
    TNetworkChannel();
    ~TNetworkChannel();
    TNetworkChannel(const TNetworkChannel&) = delete;
    TNetworkChannel& operator=(const TNetworkChannel&) = delete;

    // Tries each address of the host in turn, each within the time-out.
    void Connect(const std::string& host, int port, int timeoutMs);
    // TLS 1.2 or newer; the server's certificate must chain to a root of the system's store (or of the
    // extra CA file, when one is given) and name the host. Nothing can turn the check off.
    void StartTls(const std::string& host, const std::filesystem::path& extraCaFile, int timeoutMs);
    // True when something can be received now or before the time-out: bytes, the end of the connection
    // or an error, which Receive then raises. False on the time-out; the channel stays open.
    bool WaitReadable(int timeoutMs);
    // At least one byte, at most size; raises on a time-out, an error or the end of the connection.
    std::size_t Receive(char* buffer, std::size_t size, int timeoutMs);
    void Send(std::string_view bytes, int timeoutMs);
    void Close() noexcept;
    bool IsOpen() const noexcept { return m_fd >= 0; }
    // "TLSv1.3 TLS_AES_256_GCM_SHA384" on a TLS channel, else empty
    std::string TlsDescription() const;

private:
    [[noreturn]] void Fail(const std::u16string& message);
    void WaitFor(bool forWriting, int timeoutMs, const std::u16string& timeoutMessage);

    struct TSslFree
    {
        void operator()(ssl_st* ssl) const noexcept;
    };
    struct TContextFree
    {
        void operator()(ssl_ctx_st* context) const noexcept;
    };

    int m_fd = -1;
    std::unique_ptr<ssl_ctx_st, TContextFree> m_context;
    std::unique_ptr<ssl_st, TSslFree> m_ssl;
};
