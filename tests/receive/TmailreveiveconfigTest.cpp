/*
 * The settings of one mail account are tested here together with the memory of mails already
 * received. TUidl keeps a sorted list of UIDLs for each account key, and the settings object holds
 * it beside the POP3 data, the filter rules and the folders. Saving spreads them over two ini
 * sections, one named by the caller and one called UIDL. The later tests check loading, copying,
 * folder resolution and rule matching, several of them starting from FullSettings.
 */
#include "receive/Tmailreveiveconfig.h"

#include "common/Tmeminifile.h"
#include "mail/Tmail.h"
#include "support/XdgTestFolders.h"

#include <gtest/gtest.h>

namespace {
using TList = TUidl::TUidlList;

// Order ignores case, and UIDLs equal but for case are then ordered exactly, which puts A before
// a. Only exact duplicates are dropped: the second b disappears, and B added twice is stored once,
// just before b.
TEST(Uidl, ListsAreSortedWithoutCaseButKeepEveryExactUidl)
{
    TUidl uidl;
    uidl.SetUidl(u"shop@host", {u"b", u"A", u"a", u"c", u"b"});
    EXPECT_EQ(*uidl.GetUidl(u"shop@host"), (TList{u"A", u"a", u"b", u"c"}))
        << "UIDLs that differ in case are two mails";
    EXPECT_EQ(uidl.GetUidl(u"Shop@host"), nullptr) << "account keys compare exactly";
    uidl.Add(u"shop@host", u"B");
    uidl.Add(u"shop@host", u"B");
    EXPECT_EQ(*uidl.GetUidl(u"shop@host"), (TList{u"A", u"a", u"B", u"b", u"c"}));
}

TEST(Uidl, EqualityComparesExactly)
{
    TUidl one;
    TUidl two;
    one.SetUidl(u"shop@host", {u"abc"});
    two.SetUidl(u"shop@host", {u"ABC"});
    EXPECT_FALSE(one.Equals(two));
    two.SetUidl(u"shop@host", {u"abc"});
    EXPECT_TRUE(one.Equals(two));
    // An account with an empty list still counts, so adding one makes the two objects differ.
    two.SetUidl(u"other@host", {});
    EXPECT_FALSE(one.Equals(two));
}

// Each account becomes one key whose value is its list as comma text. Items with a blank, comma or
// quote are quoted, and quotes inside are doubled. A list holding one empty UIDL is written as two
// quotes, which keeps it apart from an empty list, written as nothing.
TEST(Uidl, CommaTextRoundTrip)
{
    TXdgTestFolders folders;
    TMemIniFile ini(folders.Work() / "p.TovrenR");
    TUidl uidl;
    uidl.SetUidl(u"shop@host", {u"with,comma", u"plain", u"with blank", u"quote\"d"});
    uidl.SetUidl(u"empty@host", {});
    uidl.SetUidl(u"one-empty@host", {u""});
    // This key is planted before saving to show that old accounts don't survive in the section.
    ini.WriteString(u"UIDL", u"stale@host", u"x");
    uidl.SaveToIni(ini, u"UIDL");
    EXPECT_EQ(ini.ReadString(u"UIDL", u"shop@host", u""), u"plain,\"quote\"\"d\",\"with blank\",\"with,comma\"");
    EXPECT_EQ(ini.ReadString(u"UIDL", u"empty@host", u"x"), u"");
    EXPECT_EQ(ini.ReadString(u"UIDL", u"one-empty@host", u""), u"\"\"");
    EXPECT_FALSE(ini.ValueExists(u"UIDL", u"stale@host")) << "the section is written anew";
    TUidl loaded;
    loaded.LoadFromIni(ini, u"UIDL");
    EXPECT_TRUE(loaded.Equals(uidl));
}

TEST(Uidl, CompactForgetsUnlistedAccounts)
{
    TUidl uidl;
    uidl.SetUidl(u"a@h", {u"1"});
    uidl.SetUidl(u"b@h", {u"2"});
    // The argument names the accounts to keep, not those to forget.
    uidl.Compact({u"b@h"});
    EXPECT_EQ(uidl.GetUidl(u"a@h"), nullptr);
    ASSERT_NE(uidl.GetUidl(u"b@h"), nullptr);
}

// The fields set here differ from the defaults, so a value lost in saving, loading or copying
// shows up in a comparison. The UIDL list is stored under user name, "@" and host.
TMailReveiveConfig FullSettings()
{
    TMailReveiveConfig settings(true, u"mail.example.jp", u"shop", u"secret", 995, true, true, u"/srv/mail/in");
    settings.SetMailBackupDir(u"/srv/mail/backup");
    settings.GetFilterRules().push_back(TFilterRuleItem(2, u"", u"注文", 0, false, false, false));
    settings.GetUidl().SetUidl(u"shop@mail.example.jp", {u"u1", u"u2"});
    return settings;
}

TEST(MailReveiveConfig, NewSettingsReceiveNothing)
{
    const TMailReveiveConfig settings;
    EXPECT_FALSE(settings.GetPop3Config().GetEnabled());
    EXPECT_EQ(settings.GetPop3Config().GetName(), u"POP3");
    EXPECT_EQ(settings.GetPop3Config().GetPort(), 110);
    EXPECT_TRUE(settings.GetSaveDir().empty());
}

// Validate returns the text of a problem, or an empty text when there is none. The server is
// checked before the save folder, so the second message appears only once host and user name are
// set; a missing password is not reported.
TEST(MailReveiveConfig, ValidateNamesTheFirstProblem)
{
    TMailReveiveConfig settings;
    EXPECT_EQ(settings.Validate(), u"メールサーバーの設定に間違いがあります。");
    settings.GetPop3Config().SetHost(u"mail.example.jp");
    settings.GetPop3Config().SetUsername(u"shop");
    EXPECT_EQ(settings.Validate(), u"メールの保存場所が設定されていません。");
    settings.SetSaveDir(u"/tmp/in");
    EXPECT_EQ(settings.Validate(), u"") << "receiving off is no problem";
}

// The test covers the names and order of the keys as well as the values. The UIDL list goes to its
// own section, which is why it is absent from the POP3 keys.
TEST(MailReveiveConfig, SaveAndLoadGiveEqualSettings)
{
    TXdgTestFolders folders;
    const std::filesystem::path file = folders.Work() / "p.TovrenR";
    const TMailReveiveConfig settings = FullSettings();
    {
        TMemIniFile ini(file);
        settings.SaveToIni(ini, u"POP3");
        EXPECT_EQ(ini.ReadSection(u"POP3"),
                  (std::vector<std::u16string>{u"Name", u"Host", u"Username", u"Password", u"Port", u"POP3S",
                                               u"Enabled", u"DeleteMail", u"FILTER_RULE_COUNT", u"FILTER_RULE0",
                                               u"SAVE_DIR", u"MAIL_BACKUP_DIR"}));
        EXPECT_EQ(ini.ReadString(u"UIDL", u"shop@mail.example.jp", u""), u"u1,u2");
        // Changes stay in memory until UpdateFile, and the reload below reads the file from disk
        // with a new object.
        ini.UpdateFile();
    }
    // The password must not stand in the file as plain text, though loading has to give it back
    // for the comparison below.
    EXPECT_EQ(TXdgTestFolders::Read(file).find("secret"), std::string::npos);
    TMailReveiveConfig loaded;
    EXPECT_TRUE(loaded.LoadFromIni(TMemIniFile(file), u"POP3"));
    EXPECT_EQ(loaded, settings);
}

// Loading into filled settings must not leave old values behind. Without the account's section the
// result is false and the defaults return, and the UIDL list is emptied too, even though the file
// has one.
TEST(MailReveiveConfig, MissingSectionLoadsWithReceivingOff)
{
    TXdgTestFolders folders;
    TMemIniFile ini(folders.Work() / "p.TovrenR");
    ini.SetText(u"[UIDL]\nshop@host=u1,u2\n");
    TMailReveiveConfig settings = FullSettings();
    EXPECT_FALSE(settings.LoadFromIni(ini, u"POP3"));
    EXPECT_FALSE(settings.GetPop3Config().GetEnabled());
    EXPECT_EQ(settings.GetPop3Config().GetPort(), 110);
    EXPECT_TRUE(settings.GetSaveDir().empty());
    EXPECT_TRUE(settings.GetMailBackupDir().empty());
    EXPECT_TRUE(settings.GetFilterRules().empty());
    EXPECT_TRUE(settings.GetUidl().GetUidl().empty()) << "the UIDL section is not read";
}

// A copy owns its lists, whether made by assignment or by the copy constructor: clearing the UIDLs
// or the rules of the copy leaves the first object as it was.
TEST(MailReveiveConfig, AssignCopiesTheMemory)
{
    const TMailReveiveConfig first = FullSettings();
    TMailReveiveConfig copy;
    copy = first;
    EXPECT_EQ(copy, first);
    copy.GetUidl().Init();
    EXPECT_NE(first.GetUidl().GetUidl(u"shop@mail.example.jp"), nullptr);
    EXPECT_NE(copy, first);
    TMailReveiveConfig constructed(first);
    constructed.GetFilterRules().clear();
    EXPECT_EQ(first.GetFilterRules().size(), 1u);
}

// GetSaveDir returns the text as entered, while GetSaveFolder puts a relative one under the
// project folder, so 受信 becomes /home/shop/project/受信. An absolute folder is used unchanged.
TEST(MailReveiveConfig, RelativeFoldersAreTakenInsideTheProjectsFolderWhichCopiesKeep)
{
    TMailReveiveConfig settings(true, u"pop.example.jp", u"shop", u"secret", 110, false, false, u"受信");
    settings.SetMailBackupDir(u"/srv/控え");
    EXPECT_EQ(settings.GetSaveFolder(), u"受信") << "no project file: the working folder";
    settings.SetProjectFolder("/home/shop/project");
    EXPECT_EQ(settings.GetSaveFolder(), u"/home/shop/project/受信");
    EXPECT_EQ(settings.GetMailBackupFolder(), u"/srv/控え");
    EXPECT_EQ(settings.GetSaveDir(), u"受信") << "the text stays as given";

    TMailReveiveConfig copy(settings);
    EXPECT_EQ(copy.GetSaveFolder(), u"/home/shop/project/受信");
    // The project folder travels with both kinds of copy but is left out of the comparison, so
    // settings can be equal and still resolve to different folders.
    copy.SetProjectFolder("/elsewhere");
    EXPECT_TRUE(copy == settings) << "the folder is no setting";
    settings = copy;
    EXPECT_EQ(settings.GetSaveFolder(), u"/elsewhere/受信");
}

// Reset differs from newly built settings in one point: receiving is on afterwards. It also
// forgets the UIDLs, not just the account data and the rules.
TEST(MailReveiveConfig, ResetEnablesAnEmptyAccount)
{
    TMailReveiveConfig settings = FullSettings();
    settings.GetPop3Config().SetEnabled(false);
    settings.Reset();
    EXPECT_TRUE(settings.GetPop3Config().GetEnabled());
    EXPECT_EQ(settings.GetPop3Config().GetName(), u"POP3");
    EXPECT_TRUE(settings.GetPop3Config().GetHost().empty());
    EXPECT_TRUE(settings.GetFilterRules().empty());
    EXPECT_TRUE(settings.GetUidl().GetUidl().empty());
}

// The failing rule stays in the list when the second is added, so the last result shows that one
// match is enough. That match also relies on case being ignored, "abc" against "ABC".
TEST(MailReveiveConfig, IsMatchAppliesTheRules)
{
    TMailReveiveConfig settings;
    const std::vector<std::string> lines{"Subject: ABC", "", "body"};
    const TMail mail(lines, 0xFFFF, u"");
    EXPECT_TRUE(settings.IsMatch(mail)) << "no rules: every mail";
    settings.GetFilterRules().push_back(TFilterRuleItem(2, u"", u"XYZ", 0, false, false, false));
    EXPECT_FALSE(settings.IsMatch(mail));
    settings.GetFilterRules().push_back(TFilterRuleItem(2, u"", u"abc", 0, false, false, false));
    EXPECT_TRUE(settings.IsMatch(mail)) << "any rule";
}
} // namespace
