/*
 * Checks how a POP3 account is validated, named, stored in an ini section and turned into a mail
 * client. Data mostly goes from a TPop3Config through SaveToIni into a TMemIniFile and back
 * through LoadFromIni, and the tests compare what returns. Passwords are sealed with a key kept in
 * the settings folder, so each test that seals one first sets up a TXdgTestFolders. Making a
 * second one stands for another user, whose key does not open what the first one sealed.
 */
#include "receive/Tpop3config.h"

#include "common/Tmeminifile.h"
#include "base/Utf.h"
#include "support/XdgTestFolders.h"

#include <gtest/gtest.h>

namespace {
// Builds a plain account without TLS in which a test varies only what it is about. The first of
// the three flags is the one CreatePop3 passes on as ImplicitTls.
TPop3Config Account(std::u16string host, std::u16string user, int port, std::u16string password = u"pw")
{
    return TPop3Config(u"POP3", std::move(host), std::move(user), std::move(password), port, false, true, false);
}

TEST(Pop3Config, IsValidNeedsHostUserAndPort)
{
    struct TCase
    {
        const char* name;
        TPop3Config account;
        bool valid;
    };
    // The ports sit on both sides of the limits: 1 and 65535 pass, 0 and 65536 fail. A missing
    // password does not make an account invalid, but a missing host or user does.
    const TCase cases[] = {
        {"complete", Account(u"mail.example.jp", u"shop", 110), true},
        {"port_65535_without_password", Account(u"mail.example.jp", u"shop", 65535, u""), true},
        {"port_1", Account(u"mail.example.jp", u"shop", 1), true},
        {"port_0", Account(u"mail.example.jp", u"shop", 0), false},
        {"port_65536", Account(u"mail.example.jp", u"shop", 65536), false},
        {"negative_port", Account(u"mail.example.jp", u"shop", -110), false},
        {"no_host", Account(u"", u"shop", 110), false},
        {"no_user", Account(u"mail.example.jp", u"", 110), false},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.account.IsValid(), c.valid);
    }
}

TEST(Pop3Config, KeyIsUserAtHostAsTyped)
{
    // The key is user, "@" and host with their case kept, so "Shop" and "shop" at one host are two
    // different accounts.
    EXPECT_EQ(Account(u"Mail.Example.jp", u"Shop", 110).GetPop3Name(), u"Shop@Mail.Example.jp");
    EXPECT_NE(Account(u"mail.example.jp", u"Shop", 110).GetPop3Name(),
              Account(u"mail.example.jp", u"shop", 110).GetPop3Name());
}

TEST(Pop3Config, EmptySectionAndResetGiveTheDefaults)
{
    TXdgTestFolders folders;
    // Nothing was written to this ini, so the section does not exist and each value has to come
    // from the defaults.
    TMemIniFile ini(folders.Work() / "p.TovrenR");
    const TPop3Config loaded = TPop3Config::LoadFromIni(ini, u"POP3");
    EXPECT_EQ(loaded, TPop3Config());
    EXPECT_EQ(loaded.GetPort(), 110);
    EXPECT_TRUE(loaded.GetEnabled());
    EXPECT_FALSE(loaded.GetPOP3S());
    EXPECT_FALSE(loaded.GetDeleteMail());
    // Name, host, user, password and port all differ from the defaults here, so a field that Reset
    // forgot would break the comparison.
    TPop3Config changed(u"x", u"h", u"u", u"p", 995, true, false, true);
    changed.Reset();
    EXPECT_EQ(changed, loaded);
}

TEST(Pop3Config, MalformedValuesReadAsDefaults)
{
    TXdgTestFolders folders;
    TMemIniFile ini(folders.Work() / "p.TovrenR");
    // "abc" and "yes" are not numbers and give the defaults 110 and false. Enabled=0 goes against
    // its default of true, which proves that the section is really read.
    ini.SetText(u"[POP3]\nPort=abc\nPOP3S=0x1\nEnabled=0\nDeleteMail=yes\n");
    const TPop3Config loaded = TPop3Config::LoadFromIni(ini, u"POP3");
    EXPECT_EQ(loaded.GetPort(), 110);
    EXPECT_TRUE(loaded.GetPOP3S()) << "hexadecimal 1";
    EXPECT_FALSE(loaded.GetEnabled());
    EXPECT_FALSE(loaded.GetDeleteMail());
}

TEST(Pop3Config, PasswordIsStoredProtectedAndReadBack)
{
    TXdgTestFolders folders;
    // Outer blanks, a comma, quotes and Japanese text are what a careless ini round trip would
    // trim, split or garble.
    const std::u16string password = u" pass word ,\"日本語\" ";
    const TPop3Config account(u"POP3", u"mail.example.jp", u"shop", password, 995, true, true, true);
    const std::filesystem::path file = folders.Work() / "p.TovrenR";
    {
        // SaveToIni only fills the ini in memory. UpdateFile has to run before the file is read
        // below.
        TMemIniFile ini(file);
        account.SaveToIni(ini, u"POP3");
        ini.UpdateFile();
    }
    const std::string stored = TXdgTestFolders::Read(file);
    // The search text leaves out the outer blanks, so it would find a plain password even if those
    // had been trimmed.
    EXPECT_EQ(stored.find("pass word"), std::string::npos) << stored;
    EXPECT_NE(stored.find("Password={protected}"), std::string::npos) << stored;
    EXPECT_EQ(TPop3Config::LoadFromIni(TMemIniFile(file), u"POP3"), account);
    // The permissions must match exactly: the owner reads and writes the key, and nobody else has
    // access.
    EXPECT_EQ(std::filesystem::status(folders.Config() / "Brenlow/TovrenR/protect.key").permissions(),
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
}

TEST(Pop3Config, PlainPasswordStillLoadsAndAnotherUsersLoadsEmpty)
{
    TXdgTestFolders writer;
    TMemIniFile ini(writer.Work() / "p.TovrenR");
    ini.SetText(u"[PLAIN]\nHost=h\nUsername=u\nPassword=older-plain\n");
    EXPECT_EQ(TPop3Config::LoadFromIni(ini, u"PLAIN").GetPassword(), u"older-plain");
    // The sealed text stays in the ini in memory, so the same text can be read again below with a
    // different key.
    Account(u"h", u"u", 110, u"secret").SaveToIni(ini, u"SEALED");
    EXPECT_EQ(TPop3Config::LoadFromIni(ini, u"SEALED").GetPassword(), u"secret");

    TXdgTestFolders otherUser; // another key in another settings folder
    EXPECT_EQ(TPop3Config::LoadFromIni(ini, u"SEALED").GetPassword(), u"");
    // The prefix is right but the rest cannot be decoded. Loading then gives an empty password and
    // does not throw.
    ini.SetText(u"[BROKEN]\nPassword={protected}not-base64!\n");
    EXPECT_EQ(TPop3Config::LoadFromIni(ini, u"BROKEN").GetPassword(), u"");
}

TEST(Pop3Config, UnreadablePasswordIsKeptUntilOneIsEntered)
{
    TXdgTestFolders writer;
    TMemIniFile ini(writer.Work() / "p.TovrenR");
    Account(u"h", u"u", 110, u"secret").SaveToIni(ini, u"SEALED");
    const std::u16string sealed = ini.ReadString(u"SEALED", u"Password", u"");
    TXdgTestFolders otherUser;
    // Two ways of being unreadable are tried: text sealed with another user's key, and text that
    // is not base64 at all.
    for (const std::u16string& stored : {sealed, std::u16string(u"{protected}not-base64!")}) {
        SCOPED_TRACE(Utf16ToUtf8(stored));
        ini.WriteString(u"STORED", u"Password", stored);
        TPop3Config loaded = TPop3Config::LoadFromIni(ini, u"STORED");
        EXPECT_EQ(loaded.GetPassword(), u"");
        EXPECT_TRUE(loaded.HasUnreadablePassword());
        // The password in memory is empty, so a save that simply wrote it would wipe the stored
        // text. The unreadable text has to travel with the account instead.
        loaded.SaveToIni(ini, u"AGAIN");
        EXPECT_EQ(ini.ReadString(u"AGAIN", u"Password", u""), stored) << "written back as it stood";
        EXPECT_EQ(TPop3Config::LoadFromIni(ini, u"AGAIN"), loaded);

        // Entering a password drops the kept text. The next save seals the new one with the
        // present user's key, so it can be read back.
        loaded.SetPassword(u"entered");
        EXPECT_FALSE(loaded.HasUnreadablePassword());
        loaded.SaveToIni(ini, u"AGAIN");
        EXPECT_NE(ini.ReadString(u"AGAIN", u"Password", u""), stored);
        EXPECT_EQ(TPop3Config::LoadFromIni(ini, u"AGAIN").GetPassword(), u"entered");
    }
    ini.WriteString(u"STORED", u"Password", u"");
    EXPECT_FALSE(TPop3Config::LoadFromIni(ini, u"STORED").HasUnreadablePassword()) << "no password is no problem";
}

TEST(Pop3Config, EmptyPasswordIsWrittenEmpty)
{
    TXdgTestFolders folders;
    TMemIniFile ini(folders.Work() / "p.TovrenR");
    Account(u"h", u"u", 110, u"").SaveToIni(ini, u"POP3");
    // The fallback "x" tells a key written with an empty value from a key that was not written at
    // all.
    EXPECT_EQ(ini.ReadString(u"POP3", u"Password", u"x"), u"");
    EXPECT_FALSE(std::filesystem::exists(folders.Config() / "Brenlow")) << "no key is made for nothing";
}

TEST(Pop3Config, CreatePop3CarriesTheAccount)
{
    const TPop3Config account(u"POP3", u"mail.example.jp", u"shop", u"pw", 995, true, true, false);
    // CreatePop3 hands over the login but does not connect, so this test needs no server. Host,
    // user and password arrive as narrow strings.
    const auto client = account.CreatePop3();
    EXPECT_EQ(client->Login().Host, "mail.example.jp");
    EXPECT_EQ(client->Login().Port, 995);
    EXPECT_TRUE(client->Login().ImplicitTls);
    EXPECT_EQ(client->Login().User, "shop");
    EXPECT_EQ(client->Login().Password, "pw");
    EXPECT_EQ(client->Options().ConnectTimeoutMs, 10000);
    EXPECT_FALSE(client->IsConnected());
    EXPECT_FALSE(TPop3Config(u"POP3", u"h", u"u", u"p", 110, false, true, false).CreatePop3()->Login().ImplicitTls);
}
} // namespace
