#pragma once

#include "platform/pop3/Pop3Client.h"

#include <memory>
#include <string>
#include <string_view>

class TMemIniFile;

// One POP3 mailbox: the server, the log-in, POP3 over TLS or not, whether it takes part in receiving and
// whether received mails are deleted from the server. The password is held in plain text in memory only.
class TPop3Config
{
public:
    TPop3Config() = default;
    TPop3Config(std::u16string name, std::u16string host, std::u16string username, std::u16string password, int port,
                bool pop3s, bool enabled, bool deleteMail);
    virtual ~TPop3Config() = default;
    TPop3Config(const TPop3Config&) = default;
    TPop3Config& operator=(const TPop3Config&) = default;

    virtual bool operator==(const TPop3Config& other) const;
    bool operator!=(const TPop3Config& other) const { return !(*this == other); }
    virtual void Assign(const TPop3Config& other) { *this = other; }

    const std::u16string& GetName() const { return m_name; }
    void SetName(std::u16string name) { m_name = std::move(name); }
    const std::u16string& GetHost() const { return m_host; }
    void SetHost(std::u16string host) { m_host = std::move(host); }
    const std::u16string& GetUsername() const { return m_username; }
    void SetUsername(std::u16string username) { m_username = std::move(username); }
    const std::u16string& GetPassword() const { return m_password; }
    // A password entered: a stored one that could not be read goes with it.
    void SetPassword(std::u16string password)
    {
        m_password = std::move(password);
        m_unreadablePassword.clear();
    }
    // The stored protected password that did not open here (another user's or machine's, a lost key),
    // as it stood in the file; it is written back unchanged while no password is entered. Empty when none.
    const std::u16string& GetUnreadablePassword() const { return m_unreadablePassword; }
    void SetUnreadablePassword(std::u16string stored) { m_unreadablePassword = std::move(stored); }
    bool HasUnreadablePassword() const { return !m_unreadablePassword.empty(); }
    int GetPort() const { return m_port; }
    void SetPort(int port) { m_port = port; }
    bool GetPOP3S() const { return m_pop3s; }
    void SetPOP3S(bool pop3s) { m_pop3s = pop3s; }
    bool GetEnabled() const { return m_enabled; }
    void SetEnabled(bool enabled) { m_enabled = enabled; }
    bool GetDeleteMail() const { return m_deleteMail; }
    void SetDeleteMail(bool deleteMail) { m_deleteMail = deleteMail; }

    // The eight keys; the password in the protected form, never in plain text. Raises Exception when the
    // user's protection key cannot be made.
    void SaveToIni(TMemIniFile& ini, std::u16string_view section) const;
    // Missing or malformed values give the defaults. A protected password that does not open (another
    // user's or machine's) reads as empty and is kept as the unreadable password; an unmarked value is an
    // older plain password.
    static TPop3Config LoadFromIni(const TMemIniFile& ini, std::u16string_view section);
    void Reset() { *this = TPop3Config(); }
    // a host, a user name and a port from 1 to 65535; the password may be empty
    bool IsValid() const;
    // the key of the account's memory of received mails: user name, "@", host, as typed
    std::u16string GetPop3Name() const { return m_username + u"@" + m_host; }
    // A client of this account, not yet connected; sent passwords reach the log handler masked, received
    // lines are read as the mail model reads undeclared text.
    std::unique_ptr<TPop3Client> CreatePop3(const TPop3ClientOptions& options = {},
                                            TPop3Client::TLogHandler log = {}) const;

    // the mark that tells a protected password from an older plain one
    static constexpr std::u16string_view kProtectedMark = u"{protected}";
    static constexpr std::u16string_view kUnreadablePasswordWarning
        = u"プロジェクトに保存されているメール受信のパスワードを読み出せませんでした"
          u"（別のユーザーまたは別のコンピューターで保存されたか、鍵が失われています）。\r\n"
          u"「メールサーバーの設定」でパスワードを入力し直してください。入力するまで、保存されている値はそのまま残りま"
          u"す。";

private:
    std::u16string m_name;
    std::u16string m_host;
    std::u16string m_username;
    std::u16string m_password;
    std::u16string m_unreadablePassword;
    int m_port = 110;
    bool m_pop3s = false;
    bool m_enabled = true;
    bool m_deleteMail = false;
};
