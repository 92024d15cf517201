/*
 * Checks the shared Outlook connection that GetOutlook creates on demand and ResetOutlook deletes.
 * The fixtures put a scripted Outlook in place that is either running already or can be started,
 * and this decides whether connecting may open a window and whether a failed connect has to quit
 * Outlook again. Other tests cover the folder look-up by path, the kept list of top folders and
 * the reading of the version. Most proofs are call counts on the scripted application, namespace
 * and inbox.
 */
#include "sources/outlook/Toutlook.h"

#include "platform/automation/ComInitialization.h"
#include "platform/automation/Eoleexception.h"
#include "sources/Tmailtype.h"
#include "sources/outlook/Toutlookexception.h"
#include "sources/outlook/Toutlooksingleton.h"
#include "support/OutlookTestBed.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {
// A personal store with an inbox holding a sub-folder, a calendar, and a second store.
class OutlookConnection : public ::testing::Test
{
protected:
    // The default lets the test framework create the fixture without arguments, while
    // StartedOutlook passes the other start mode.
    explicit OutlookConnection(TOutlookTestBed::TStart start = TOutlookTestBed::osRunning)
        : m_bed(start)
    {
        TOutlookTestFolder& store = m_bed.Outlook.AddTopFolder(u"個人用フォルダー");
        TOutlookTestFolder& inbox = store.AddFolder(u"受信トレイ");
        inbox.AddFolder(u"Tirova");
        store.AddFolder(u"予定表", olAppointmentItem);
        m_bed.Outlook.AddTopFolder(u"アーカイブ");
        m_bed.Outlook.SetDefaultFolder(olFolderInbox, inbox);
    }

    // The indexes follow the order of the constructor's calls: the personal store is added first,
    // and the inbox first inside it.
    TScriptedAutomationObject& Inbox() const { return m_bed.Outlook.TopFolder(0).Folder(0).Object(); }

    TOutlookTestBed m_bed;
};

// The same folders, but Outlook is not running yet, so the first GetOutlook has to start it.
class StartedOutlook : public OutlookConnection
{
protected:
    StartedOutlook()
        : OutlookConnection(TOutlookTestBed::osStartable)
    {
    }
};

// Turns the outcome of a connect into a text. Only TOutlookException is caught, so an automation
// error that was not wrapped fails the calling test.
std::u16string ConnectMessage()
{
    try {
        GetOutlook();
    } catch (const Outlook::TOutlookException& e) {
        return e.Message();
    }
    return u"(connected)";
}

TEST_F(OutlookConnection, AttachesToTheRunningOutlookWithoutOpeningAWindow)
{
    TOutlook* outlook = GetOutlook();
    EXPECT_EQ(GetOutlook(), outlook) << "one shared connection";
    EXPECT_EQ(m_bed.Server().StartCount(kOutlookTestProgId), 0);
    EXPECT_EQ(Inbox().CallCount(u"Display"), 0);
    const auto& calls = m_bed.Outlook.Application().Calls();
    // An assertion that ends the test, because front() below needs at least one call.
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ(calls.front().Name, u"GetNamespace");
    EXPECT_EQ(calls.front().Args, std::vector<TAutomationVariant>{TAutomationVariant::Text(u"MAPI")});
    EXPECT_EQ(m_bed.Outlook.Namespace().CallCount(u"Logon"), 0);
}

TEST_F(StartedOutlook, StartsOutlookAndShowsItsInboxOnce)
{
    GetOutlook();
    GetOutlook();
    EXPECT_EQ(m_bed.Server().StartCount(kOutlookTestProgId), 1);
    EXPECT_EQ(Inbox().CallCount(u"Display"), 1);
    // Deleting the connection does not end the Outlook it started, so the next GetOutlook finds it
    // running: no second start and no second window.
    ResetOutlook();
    GetOutlook();
    EXPECT_EQ(m_bed.Server().StartCount(kOutlookTestProgId), 1) << "started once, then attached to";
    EXPECT_EQ(Inbox().CallCount(u"Display"), 1);
}

TEST_F(OutlookConnection, DeletingTheConnectionLeavesOutlookRunningAndBalancesTheInitialisation)
{
    ASSERT_EQ(ComInitializationDepth(), 0);
    GetOutlook()->GetFolders();
    // The connection holds exactly one COM initialisation: the depth goes from 0 to 1 and back to
    // 0 when it is deleted.
    EXPECT_EQ(ComInitializationDepth(), 1);
    ResetOutlook();
    EXPECT_EQ(ComInitializationDepth(), 0);
    EXPECT_EQ(m_bed.Outlook.Application().CallCount(u"Quit"), 0);
    EXPECT_EQ(m_bed.Outlook.Namespace().CallCount(u"Logoff"), 0);
}

TEST(OutlookWithoutServer, CannotBeStartedAndTheSourceListStillOffersIt)
{
    // No test bed here, so no automation server is registered. The reset makes sure that no
    // earlier connection answers instead.
    ResetOutlook();
    const std::u16string expected = u"Outlookの起動に失敗しました。\nオートメーション "
                                    u"サーバー「Outlook.Application」はこのコンピューターにはありません。";
    EXPECT_EQ(ConnectMessage(), expected);
    EXPECT_EQ(ConnectMessage(), expected) << "nothing kept: the next call tries again";
    EXPECT_EQ(ComInitializationDepth(), 0);
    const std::vector<std::u16string> names = GetMailTypeNames(u"", u"");
    EXPECT_NE(std::find(names.begin(), names.end(), u"Outlookのメール"), names.end());
    EXPECT_EQ(ComboIndexToMailType(4), mlOutlookFolder);
}

TEST_F(OutlookConnection, FailedConnectLetsTheUsersOutlookRun)
{
    m_bed.Outlook.Application().Fail(u"GetNamespace", u"プロファイルを開けません。");
    EXPECT_EQ(ConnectMessage(), u"Outlookの起動に失敗しました。\nプロファイルを開けません。");
    EXPECT_EQ(m_bed.Outlook.Application().CallCount(u"Quit"), 0);
    // An Outlook that was already running belongs to the user, so the clean-up does not even ask
    // for its session.
    EXPECT_EQ(m_bed.Outlook.Application().CallCount(u"Session"), 0);
    m_bed.Outlook.Application().Heal(u"GetNamespace");
    EXPECT_NE(GetOutlook(), nullptr) << "the next call connects";
}

TEST_F(StartedOutlook, FailedConnectQuitsTheOutlookItStarted)
{
    // The version is read once the namespace is held but before the inbox is shown. A failure here
    // therefore has a namespace to log off and no window to expect.
    m_bed.Outlook.Application().Fail(u"Version", u"バージョンを読み取れません。");
    EXPECT_EQ(ConnectMessage(), u"Outlookの起動に失敗しました。\nバージョンを読み取れません。");
    EXPECT_EQ(m_bed.Outlook.Namespace().CallCount(u"Logoff"), 2) << "the namespace, then the session";
    EXPECT_EQ(m_bed.Outlook.Application().CallCount(u"Quit"), 1);
    EXPECT_EQ(Inbox().CallCount(u"Display"), 0);
}

TEST_F(StartedOutlook, FailingCleanUpReportsOnlyTheConnectError)
{
    m_bed.Outlook.Application().Fail(u"GetNamespace", u"プロファイルを開けません。");
    // The clean-up needs the session and now fails as well. Its error must not replace the first
    // one, which tells the user why the connect failed.
    m_bed.Outlook.Application().Fail(u"Session", u"応答がありません。");
    EXPECT_EQ(ConnectMessage(), u"Outlookの起動に失敗しました。\nプロファイルを開けません。");
    EXPECT_EQ(m_bed.Outlook.Application().CallCount(u"Quit"), 0) << "the clean-up stops at its first failure";
}

TEST_F(OutlookConnection, FindsFoldersByBackslashPathOfExactNames)
{
    // A second store with the name of the first. Its folder "second" exists only there, so finding
    // it would mean that the search went on past the first match.
    m_bed.Outlook.AddTopFolder(u"個人用フォルダー").AddFolder(u"受信トレイ").AddFolder(u"second");
    m_bed.Outlook.AddTopFolder(u"a\\b");
    TOutlook& outlook = *GetOutlook();
    Outlook::TFolder* tirova = outlook.FindFolder(u"\\個人用フォルダー\\受信トレイ\\Tirova");
    ASSERT_NE(tirova, nullptr);
    EXPECT_EQ(tirova->GetName(), u"Tirova");
    struct TCase
    {
        const char* name;
        std::u16string path;
        bool found;
    };
    // The path is cut at backslashes and empty parts are skipped, so doubled and trailing ones do
    // no harm, while a path with no parts finds nothing. "\a\b" is read as b below a and can never
    // reach the top folder whose own name is "a\b".
    const TCase cases[] = {
        {"without_leading_backslash", u"個人用フォルダー\\受信トレイ\\Tirova", true},
        {"doubled_and_trailing", u"\\\\個人用フォルダー\\\\受信トレイ\\Tirova\\", true},
        {"empty", u"", false},
        {"backslashes_only", u"\\\\\\", false},
        {"other_case", u"\\個人用フォルダー\\受信トレイ\\tirova", false},
        {"missing", u"\\個人用フォルダー\\送信済みアイテム", false},
        {"below_a_missing_folder", u"\\個人用フォルダー\\送信済みアイテム\\Tirova", false},
        {"name_with_backslash", u"\\a\\b", false},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        Outlook::TFolder* folder = outlook.FindFolder(c.path);
        EXPECT_EQ(folder != nullptr, c.found);
        if (c.found) {
            // The same object, not just an equal one: folders once read are kept between look-ups.
            EXPECT_EQ(folder, tirova);
        }
        EXPECT_EQ(outlook.FolderExists(c.path), c.found);
    }
    EXPECT_EQ(outlook.FindFolder(u"\\個人用フォルダー\\受信トレイ\\second"), nullptr)
        << "the first of two top folders of one name is searched";
}

TEST_F(OutlookConnection, TopFoldersAreReadAnewOnlyByLoadFolders)
{
    TOutlook& outlook = *GetOutlook();
    EXPECT_EQ(outlook.GetFolders().size(), 2u);
    m_bed.Outlook.AddTopFolder(u"新しいストア");
    EXPECT_EQ(outlook.GetFolders().size(), 2u);
    // The look-up uses the same kept list as GetFolders, so a store added later stays unknown
    // until LoadFolders.
    EXPECT_FALSE(outlook.FolderExists(u"\\新しいストア"));
    outlook.LoadFolders();
    EXPECT_EQ(outlook.GetFolders().size(), 3u);
    EXPECT_TRUE(outlook.FolderExists(u"\\新しいストア"));
}

TEST_F(OutlookConnection, AutomationErrorsPassThroughTheLookUp)
{
    TOutlook& outlook = *GetOutlook();
    Outlook::TFolder* store = outlook.FindFolder(u"\\個人用フォルダー");
    ASSERT_NE(store, nullptr);
    // Folder 1 is the calendar. Names are compared in order, so the inbox at 0 is found before the
    // broken name is read, while a search for the calendar runs into it. Listing the folders reads
    // no names.
    m_bed.Outlook.TopFolder(0).Folder(1).Object().Fail(u"Name", u"切断されました。");
    EXPECT_EQ(store->GetFolders().size(), 2u);
    EXPECT_THROW(outlook.FindFolder(u"\\個人用フォルダー\\予定表"), EOleException);
    EXPECT_NE(outlook.FindFolder(u"\\個人用フォルダー\\受信トレイ"), nullptr) << "found before the failing one";
}

TEST(OutlookVersion, MajorNumberIsTheTextBeforeTheFirstDot)
{
    struct TCase
    {
        std::u16string version;
        std::int32_t major;
    };
    // All of the text before the dot has to be a number: "12abc.0" gives 0, not 12. Without a dot
    // the whole text counts, so "15" gives 15.
    const TCase cases[] = {{u"16.0.0.17328", 16}, {u"15", 15}, {u"", 0}, {u"abc", 0}, {u"x.1", 0}, {u"12abc.0", 0}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(testing::PrintToString(std::string(c.version.begin(), c.version.end())));
        // A new bed for each case, with the version set before GetOutlook connects.
        TOutlookTestBed bed;
        bed.Outlook.Application().SetValue(u"Version", TAutomationVariant::Text(c.version));
        EXPECT_EQ(GetOutlook()->GetMajorVersion(), c.major);
    }
}
} // namespace
