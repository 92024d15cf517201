#pragma once

#include "support/TestTempFolder.h"

#include <filesystem>
#include <string>
#include <string_view>
#include <sys/types.h>
#include <vector>

// A dovecot of its own for one test: POP3 and POP3S on free loopback ports, a test CA and a server
// certificate for "localhost" made for it, one passwd-file user and a maildir the test fills, all in a
// temporary folder. As root it runs as "nobody", as any other user as that user. A failed log-in is
// answered at once, with none of dovecot's growing delays. The constructor raises std::runtime_error, with
// dovecot's log, when it cannot start; the destructor stops it.
class TDovecotServer
{
public:
    static constexpr std::string_view kUser = "shop";
    static constexpr std::string_view kPassword = "Tovren-s3cret!";

    enum class TCertificate
    {
        Valid,
        // ran out yesterday; the CA is still valid
        Expired
    };

    explicit TDovecotServer(TCertificate certificate = TCertificate::Valid);
    ~TDovecotServer();
    TDovecotServer(const TDovecotServer&) = delete;
    TDovecotServer& operator=(const TDovecotServer&) = delete;

    int Pop3Port() const noexcept { return m_pop3Port; }
    int Pop3sPort() const noexcept { return m_pop3sPort; }
    // the test CA that signed the server's certificate
    std::filesystem::path CaFile() const { return m_folder / "ca.pem"; }
    // A mail put into the maildir as a new mail; dovecot sees it at the next log-in.
    void AddMail(std::string_view bytes);
    // the mails left in the maildir
    std::size_t MailCount() const;
    std::string Log() const;

private:
    void WriteFiles();
    bool Start(std::string& why);
    void Stop() noexcept;
    void GiveToRunUser(const std::filesystem::path& path) const;

    TTestTempFolder m_temp;
    std::filesystem::path m_folder;
    uid_t m_uid;
    gid_t m_gid;
    std::string m_userName;
    std::string m_groupName;
    int m_pop3Port = 0;
    int m_pop3sPort = 0;
    pid_t m_pid = -1;
    int m_mailNumber = 0;
};

// Runs a program with its arguments and waits for it; its exit status, or -1 when it did not start.
int RunProgram(const std::vector<std::string>& arguments);
