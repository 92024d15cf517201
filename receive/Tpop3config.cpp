/*
 * Keeps the data of one POP3 account, moves it to and from an INI section and makes a client from
 * it. The password is plain text in memory and is written protected behind a mark. A stored
 * password that cannot be unprotected is kept apart in its stored form, so that loading and saving
 * again does not lose it.
 */
#include "receive/Tpop3config.h"

#include "common/ProtectedText.h"
#include "common/Tmeminifile.h"
#include "base/Utf.h"
#include "mail/Tcharnkfconv.h"

#include <optional>
#include <utility>

TPop3Config::TPop3Config(std::u16string name, std::u16string host, std::u16string username, std::u16string password,
                         int port, bool pop3s, bool enabled, bool deleteMail)
    : m_name(std::move(name))
    , m_host(std::move(host))
    , m_username(std::move(username))
    , m_password(std::move(password))
    , m_port(port)
    , m_pop3s(pop3s)
    , m_enabled(enabled)
    , m_deleteMail(deleteMail)
{
}

bool TPop3Config::operator==(const TPop3Config& other) const
{
    // The unreadable stored password counts too: two accounts whose plain passwords are both empty
    // still differ when their stored texts do.
    return m_name == other.m_name && m_host == other.m_host && m_username == other.m_username
        && m_password == other.m_password && m_unreadablePassword == other.m_unreadablePassword
        && m_port == other.m_port && m_pop3s == other.m_pop3s && m_enabled == other.m_enabled
        && m_deleteMail == other.m_deleteMail;
}

void TPop3Config::SaveToIni(TMemIniFile& ini, std::u16string_view section) const
{
    ini.WriteString(section, u"Name", m_name);
    ini.WriteString(section, u"Host", m_host);
    ini.WriteString(section, u"Username", m_username);
    // A plain password wins over a kept unreadable one. The latter is written back unchanged, as
    // it still carries its mark; adding the mark or protecting it again would spoil it. With
    // neither, the key gets an empty text.
    if (!m_password.empty())
        ini.WriteString(section, u"Password", std::u16string(kProtectedMark) + TProtectedText::Protect(m_password));
    else
        ini.WriteString(section, u"Password", m_unreadablePassword);
    ini.WriteInteger(section, u"Port", m_port);
    ini.WriteBool(section, u"POP3S", m_pop3s);
    ini.WriteBool(section, u"Enabled", m_enabled);
    ini.WriteBool(section, u"DeleteMail", m_deleteMail);
}

TPop3Config TPop3Config::LoadFromIni(const TMemIniFile& ini, std::u16string_view section)
{
    TPop3Config account;
    account.m_name = ini.ReadString(section, u"Name", u"");
    account.m_host = ini.ReadString(section, u"Host", u"");
    account.m_username = ini.ReadString(section, u"Username", u"");
    std::u16string password = ini.ReadString(section, u"Password", u"");
    // Text without the mark is taken as the plain password itself, and the next save writes it
    // protected.
    if (password.starts_with(kProtectedMark)) {
        std::optional<std::u16string> plain
            = TProtectedText::TryUnprotect(std::u16string_view(password).substr(kProtectedMark.size()));
        if (plain)
            password = std::move(*plain);
        else
            account.m_unreadablePassword = std::exchange(password, std::u16string());
    }
    account.m_password = std::move(password);
    account.m_port = ini.ReadInteger(section, u"Port", 110);
    account.m_pop3s = ini.ReadBool(section, u"POP3S", false);
    account.m_enabled = ini.ReadBool(section, u"Enabled", true);
    account.m_deleteMail = ini.ReadBool(section, u"DeleteMail", false);
    return account;
}

bool TPop3Config::IsValid() const
{
    // An empty password passes, and so does a disabled account; ports 1 and 65535 are still
    // accepted, 0 is not.
    return !m_host.empty() && !m_username.empty() && m_port >= 1 && m_port <= 65535;
}

std::unique_ptr<TPop3Client> TPop3Config::CreatePop3(const TPop3ClientOptions& options,
                                                     TPop3Client::TLogHandler log) const
{
    // The client gets its own UTF-8 copies of the login texts, so later changes to this account do
    // not reach it. Connecting is left to the caller.
    auto client = std::make_unique<TPop3Client>(
        TPop3Login{Utf16ToUtf8(m_host), m_port, m_pop3s, Utf16ToUtf8(m_username), Utf16ToUtf8(m_password)}, options);
    if (log)
        client->SetLogHandler(std::move(log));
    // the mail lines of the protocol log in the code page the mail model finds in them, not only UTF-8
    client->SetTextDecoder([](std::string_view bytes) { return TCharNkfConv::ToUnicode(bytes); });
    return client;
}
