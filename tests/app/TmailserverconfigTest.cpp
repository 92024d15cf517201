/*
 * Checks the mail server settings as they are saved to an ini section and loaded again, above all
 * their two passwords. These exist in three stored forms: clear text without a VERSION, Base64
 * with version 1, and the protected form with version 2, the only one still written. The protected
 * form depends on a key file in the test's own configuration folder; deleting that file plays the
 * part of another user. Passwords that cannot be read then load as empty, yet their stored text is
 * kept for the next save.
 */
#include "app/Tmailserverconfig.h"

#include "common/Base64.h"
#include "base/Exception.h"
#include "common/ProtectedText.h"
#include "common/Tmeminifile.h"
#include "base/Utf.h"
#include "support/XdgTestFolders.h"

#include <gtest/gtest.h>

namespace fs = std::filesystem;

namespace {
TMemIniFile FromText(std::u16string_view text)
{
    // The empty name means that no file is read; the content comes from the text alone.
    TMemIniFile ini("");
    ini.SetText(text);
    return ini;
}

// Loads over settings that are all filled with other values. A field that LoadFromIni left alone
// would keep "old" or 1 and fail the comparison with the expected result.
TMailServerConfig Loaded(const TMemIniFile& ini)
{
    TMailServerConfig config(u"old", 1, 1, u"old", u"old", 1, true, u"old", 1, u"old", u"old", 1);
    config.LoadFromIni(ini, u"ERROR_MAIL");
    return config;
}

// The folders keep the key file out of the real user's configuration. m_full has every field
// filled, and one password holds both a blank and characters outside ASCII.
class MailServerConfig : public ::testing::Test
{
protected:
    TXdgTestFolders m_folders;
    const TMailServerConfig m_full{
        u"smtp.example.jp", 587, 2, u"shop", u"秘密 pass", 1, true, u"pop.example.jp", 995, u"popper", u"p@ss", 60};
};

TEST_F(MailServerConfig, MissingSectionGivesTheDefaults)
{
    EXPECT_EQ(Loaded(FromText(u"")), TMailServerConfig());
    const TMailServerConfig defaults;
    EXPECT_EQ(defaults.SmtpServerPort, 25);
    EXPECT_EQ(defaults.SmtpSSLMethod, 3);
    EXPECT_EQ(defaults.PopServerPort, 110);
    EXPECT_EQ(defaults.PopBeforeSmtpTime, 300);
    EXPECT_FALSE(defaults.UsePopBeforeSmtp);
}

// The values run from 0 to 3. Numbers outside, such as 9 and -1, and text that is no number become
// 3, which is also the default.
TEST_F(MailServerConfig, SslMethodOutsideItsRangeReadsAsThree)
{
    for (const auto& [stored, expected] : {std::pair{u"9", 3}, {u"-1", 3}, {u"0", 0}, {u"2", 2}, {u"x", 3}}) {
        SCOPED_TRACE(Utf16ToUtf8(stored));
        EXPECT_EQ(Loaded(FromText(u"[ERROR_MAIL]\r\nSmtpSSLMethod=" + std::u16string(stored))).SmtpSSLMethod, expected);
    }
}

TEST_F(MailServerConfig, WritesVersionTwoAndNoPasswordInClear)
{
    TMemIniFile ini("");
    m_full.SaveToIni(ini, u"ERROR_MAIL");
    EXPECT_EQ(ini.ReadSection(u"ERROR_MAIL"),
              (std::vector<std::u16string>{u"VERSION", u"SmtpServer", u"SmtpServerPort", u"SmtpAuthType", u"SmtpUserID",
                                           u"SmtpPassword", u"SmtpSSLMethod", u"UsePopBeforeSmtp", u"PopServer",
                                           u"PopServerPort", u"PopUserID", u"PopUserPassword", u"PopBeforeSmtpTime"}));
    EXPECT_EQ(ini.ReadInteger(u"ERROR_MAIL", u"VERSION", 0), 2);
    const std::u16string text = ini.GetText();
    for (const std::u16string_view password : {u"秘密 pass", u"p@ss"})
        EXPECT_EQ(text.find(password), std::u16string::npos);
    // Base64 can be decoded by anyone, so a password in that form would count as readable too.
    EXPECT_EQ(text.find(Latin1ToUtf16(TBase64::Encode("p@ss", false))), std::u16string::npos) << "nor in Base64";
    EXPECT_EQ(Loaded(ini), m_full);

    // An empty password is stored as an empty value and not in protected form. The default "x"
    // tells the key with an empty value from a missing key.
    TMailServerConfig empty = m_full;
    empty.SmtpPassword.clear();
    TMemIniFile emptyIni("");
    empty.SaveToIni(emptyIni, u"ERROR_MAIL");
    EXPECT_EQ(emptyIni.ReadString(u"ERROR_MAIL", u"SmtpPassword", u"x"), u"");
}

// VERSION decides how the password text is read: with 1 as Base64 of its UTF-8 bytes, without the
// key as it stands. The wrong choice would turn a readable password into a different one.
TEST_F(MailServerConfig, OlderFormsStillRead)
{
    const std::u16string base64 = Latin1ToUtf16(TBase64::Encode(Utf16ToUtf8(u"旧パス"), false));
    const TMailServerConfig version1
        = Loaded(FromText(u"[ERROR_MAIL]\r\nVERSION=1\r\nSmtpPassword=" + base64 + u"\r\nPopUserPassword=\r\n"));
    EXPECT_EQ(version1.SmtpPassword, u"旧パス");
    EXPECT_EQ(version1.PopUserPassword, u"");

    const TMailServerConfig plain = Loaded(FromText(u"[ERROR_MAIL]\r\nSmtpPassword=clear\r\nPopUserPassword=text\r\n"));
    EXPECT_EQ(plain.SmtpPassword, u"clear");
    EXPECT_EQ(plain.PopUserPassword, u"text");

    // after a save only the protected form is left
    TMemIniFile ini("");
    version1.SaveToIni(ini, u"ERROR_MAIL");
    EXPECT_EQ(ini.ReadInteger(u"ERROR_MAIL", u"VERSION", 0), 2);
    EXPECT_NE(ini.ReadString(u"ERROR_MAIL", u"SmtpPassword", u""), base64);
    EXPECT_EQ(Loaded(ini).SmtpPassword, u"旧パス");
}

// The round trip goes through the ini's text, as it would through a file. The SMTP password keeps
// its blanks, while the POP password and the server name lose theirs.
TEST_F(MailServerConfig, BlanksAroundSurviveForSmtpOnly)
{
    TMailServerConfig config;
    config.SmtpPassword = u" smtp ";
    config.PopUserPassword = u" pop ";
    config.SmtpServer = u" smtp.example.jp ";
    TMemIniFile ini("");
    config.SaveToIni(ini, u"ERROR_MAIL");
    const TMailServerConfig loaded = Loaded(FromText(ini.GetText()));
    EXPECT_EQ(loaded.SmtpPassword, u" smtp ");
    EXPECT_EQ(loaded.PopUserPassword, u"pop");
    EXPECT_EQ(loaded.SmtpServer, u"smtp.example.jp");
}

TEST_F(MailServerConfig, PasswordOfAnotherUserReadsAsEmpty)
{
    TMemIniFile ini("");
    m_full.SaveToIni(ini, u"ERROR_MAIL");
    // Without the key the stored passwords can no longer be read. Loading does not raise: it
    // leaves the two passwords empty and still takes the other settings.
    fs::remove(TProtectedText::KeyFile());
    const TMailServerConfig elsewhere = Loaded(FromText(ini.GetText()));
    EXPECT_EQ(elsewhere.SmtpPassword, u"");
    EXPECT_EQ(elsewhere.PopUserPassword, u"");
    EXPECT_EQ(elsewhere.SmtpServer, m_full.SmtpServer);

    // Damaged text is treated in the same way as a password of another user.
    ini.WriteString(u"ERROR_MAIL", u"SmtpPassword", u"!!not base64!!");
    EXPECT_EQ(Loaded(ini).SmtpPassword, u"");
}

// A password that could not be read is saved again exactly as it was found, so loading and saving
// as another user does not destroy it for its owner.
TEST_F(MailServerConfig, PasswordsOfAnotherUserAreWrittenBackAsTheyStood)
{
    TMemIniFile ini("");
    m_full.SaveToIni(ini, u"ERROR_MAIL");
    const std::u16string smtp = ini.ReadString(u"ERROR_MAIL", u"SmtpPassword", u"");
    const std::u16string pop = ini.ReadString(u"ERROR_MAIL", u"PopUserPassword", u"");
    fs::remove(TProtectedText::KeyFile());
    TMailServerConfig elsewhere = Loaded(FromText(ini.GetText()));
    TMemIniFile again("");
    elsewhere.SaveToIni(again, u"ERROR_MAIL");
    EXPECT_EQ(again.ReadString(u"ERROR_MAIL", u"SmtpPassword", u""), smtp);
    EXPECT_EQ(again.ReadString(u"ERROR_MAIL", u"PopUserPassword", u""), pop);
    EXPECT_EQ(Loaded(again), elsewhere);

    // A newly entered password replaces the kept text, and only for its own field: the POP
    // password stays as it stood. The save also works after the key file was removed.
    elsewhere.SmtpPassword = u"entered";
    elsewhere.SaveToIni(again, u"ERROR_MAIL");
    EXPECT_EQ(Loaded(again).SmtpPassword, u"entered");
    EXPECT_EQ(again.ReadString(u"ERROR_MAIL", u"PopUserPassword", u""), pop);
}

TEST_F(MailServerConfig, KeyThatCannotBeMadeRaisesBeforeAnythingIsWritten)
{
    // A file with the name of the key's folder keeps that folder from being created. SaveToIni has
    // to fail before its first write, or the ini would be left with half a section.
    TXdgTestFolders::Write(m_folders.Config() / "Brenlow", "a file where the folder should be");
    TMemIniFile ini("");
    EXPECT_THROW(m_full.SaveToIni(ini, u"ERROR_MAIL"), Exception);
    EXPECT_FALSE(ini.SectionExists(u"ERROR_MAIL"));
}
} // namespace
