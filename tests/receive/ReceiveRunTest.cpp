/*
 * Drives receive runs against a scripted POP3 server and checks the promises about mails: none is
 * lost, saved twice, or deleted before it was saved. A script sees each command and returns either
 * an empty action for the normal answer or a fault. Run wires settings, recorder, receive
 * condition and optional UIDL store together, executes, and returns the result; hooks let a test
 * hold or cancel the run from inside. The UIDL list in the settings is the memory between attempts
 * and runs, so tests compare it with the files saved and the mails left on the server.
 */
#include "receive/ReceiveRun.h"

#include "receive/Tconditionmallmail.h"
#include "support/FakePop3Server.h"
#include "support/TestTempFolder.h"
#include "support/XdgTestFolders.h"
#include "tests/receive/ReceiveTestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <thread>

namespace fs = std::filesystem;

namespace {
using TAction = TFakePop3Server::TAction;

// two order mails with a newsletter between them, which the receive condition leaves on the server
std::vector<TFakePop3Server::TMail> Mailbox()
{
    // The position in this list is the number used in TOP, RETR and DELE: uid-1 is mail 1, the
    // newsletter mail 2 and uid-3 mail 3.
    return {{"uid-1", FixtureMail("a01-order.eml")},
            {"uid-2", "Subject: =?UTF-8?B?44GK55+l44KJ44Gb?=\r\n\r\nnews\r\n"},
            {"uid-3", FixtureMail("a04-cancel.eml")}};
}

class ReceiveRunOnFakeServer : public ::testing::Test
{
protected:
    TMailReveiveConfig Settings(const TFakePop3Server& server, bool deleteMail = true) const
    {
        return ReceiveSettings(server.Port(), TFakePop3Server::kUser, TFakePop3Server::kPassword, m_folder / "in",
                               deleteMail);
    }

    // a run with a short read time-out; the hook sees each log line as it comes
    TReceiveRun::TResult Run(TMailReveiveConfig& settings, bool silent = true,
                             std::function<void(TReceiveRun&, const std::u16string&)> hook = {})
    {
        TReceiveRun::TOptions options;
        options.Silent = silent;
        // Bounds the case in which the server stays silent, where each such attempt lasts until
        // the time-out.
        options.Client.ReadTimeoutMs = 500;
        TReceiveRun run(settings, m_events, options);
        run.SetReceiveCondition(CreateConditionMallMail());
        run.SetUidlStore(m_store);
        // The recorder calls this on the thread that executes the run, so a hook can act at an
        // exact point of the log.
        if (hook)
            m_events.OnLine = [&](const std::u16string& text) { hook(run, text); };
        if (m_onSaved)
            m_events.OnSaved = [&](const std::u16string&) { m_onSaved(run); };
        run.Execute();
        // Both handlers refer to the local run, while the recorder belongs to the fixture and
        // lives on. They must be gone before the run is destroyed.
        m_events.OnLine = nullptr;
        m_events.OnSaved = nullptr;
        return run.GetReceiveResult();
    }

    // no log line and no file of the receive folder holds the password
    void ExpectPasswordNowhere() const
    {
        // Log lines are UTF-16 and the files are raw bytes, so the password is searched for in
        // both forms.
        const std::u16string password = Utf8ToUtf16(TFakePop3Server::kPassword);
        for (const auto& line : m_events.Lines)
            EXPECT_EQ(line.Text.find(password), std::u16string::npos) << Utf16ToUtf8(line.Text);
        for (const auto& [name, bytes] : FolderFiles(m_folder / "in"))
            EXPECT_EQ(bytes.find(TFakePop3Server::kPassword), std::string::npos) << name;
    }

    // the order mails, each saved once
    void ExpectOrderMailsSavedOnce() const
    {
        // A multiset, since a set would hide a mail that was saved twice.
        std::multiset<std::string> saved;
        for (const auto& [name, bytes] : FolderFiles(m_folder / "in"))
            saved.insert(bytes);
        EXPECT_EQ(saved, (std::multiset<std::string>{FixtureMail("a01-order.eml"), FixtureMail("a04-cancel.eml")}));
    }

    TTestTempFolder m_folder;
    TRecordingEvents m_events;
    // where the runs keep their memory, and what happens after each saved mail
    IUidlStore* m_store = nullptr;
    // The store pointer above is not owned; a test that sets it must keep the store alive until
    // its last run is over, or reset the pointer.
    std::function<void(TReceiveRun&)> m_onSaved;
};

// One fault: the command that triggers it, the server's answer, and the error the run should
// report. The command is compared as a whole, arguments included, so "RETR 3" leaves "RETR 1"
// alone.
struct TFaultCase
{
    const char* name;
    std::string command;
    TAction action;
    // the status line of the failed attempt; empty: the fault costs no attempt
    std::u16string error;
};

TEST_F(ReceiveRunOnFakeServer, EveryFaultLosesNoMailAndDeletesNoUnsavedOne)
{
    // Trace for a refused RETR 3: the first attempt saves mail 1, passes over mail 2 and fails at
    // mail 3. The second attempt finds mail 1 remembered, fetches only mail 3 and finishes.
    // Refused TOP, DELE and QUIT commands do not fail an attempt at all.
    const TFaultCase cases[] = {
        {"user_refused", "USER shop", {TAction::akRefuse, "test refusal"}, u"ERROR:test refusal"},
        {"pass_refused", "PASS Fake-s3cret!", {TAction::akRefuse, "test refusal"}, u"ERROR:test refusal"},
        {"stat_refused", "STAT", {TAction::akRefuse, "test refusal"}, u"ERROR:test refusal"},
        {"uidl_refused", "UIDL", {TAction::akRefuse, "test refusal"}, u"ERROR:UIDLの取得に失敗しました。"},
        {"top_refused", "TOP 3 0", {TAction::akRefuse, "test refusal"}, u""},
        {"retr_refused", "RETR 3", {TAction::akRefuse, "test refusal"}, u"ERROR:メールの受信に失敗しました。"},
        {"dropped_inside_retr",
         "RETR 3",
         {TAction::akPartial, "", 200},
         u"ERROR:メールサーバーとの接続が切断されました。"},
        {"silent_at_retr",
         "RETR 3",
         {TAction::akSilent, ""},
         u"ERROR:メールサーバーからの応答がタイムアウトしました。"},
        {"ten_megabyte_stat_line",
         "STAT",
         {TAction::akRaw, "+OK " + std::string(10 << 20, '9') + "\r\n"},
         u"ERROR:メールサーバーの応答が長すぎます。"},
        {"dele_refused_once", "DELE 1", {TAction::akRefuse, "test refusal"}, u""},
        {"quit_refused", "QUIT", {TAction::akRefuse, "test refusal"}, u""},
    };
    for (const TFaultCase& c : cases) {
        SCOPED_TRACE(c.name);
        // All cases share one fixture, so the recorder and the receive folder are emptied first.
        // Files left by the case before would otherwise count as saved mails.
        m_events = TRecordingEvents();
        fs::remove_all(m_folder / "in");
        // The fault strikes once per case. Without this flag it would return in each attempt and
        // the run could not finish.
        bool struck = false;
        TFakePop3Server server(Mailbox(), [&](const std::string& command, int) {
            if (struck || command != c.command)
                return TAction{};
            struck = true;
            return c.action;
        });
        TMailReveiveConfig settings = Settings(server);
        // The failed attempt is repeated within the same run, so a single fault still ends in
        // rrFinished.
        EXPECT_EQ(Run(settings), TReceiveRun::rrFinished);
        ExpectOrderMailsSavedOnce();
        const std::vector<std::u16string> status = m_events.Status();
        const auto errors
            = std::count_if(status.begin(), status.end(), [](const auto& s) { return s.starts_with(u"ERROR:"); });
        // An empty error means that the run works around the fault: no error line appears, and the
        // order mails are saved all the same.
        if (c.error.empty()) {
            EXPECT_EQ(errors, 0);
        } else {
            EXPECT_EQ(errors, 1);
            EXPECT_NE(std::find(status.begin(), status.end(), c.error), status.end());
            EXPECT_EQ(m_events.Warnings.size(), 1u);
        }
        EXPECT_EQ(server.Count("RETR 1"), 1) << "a mail handled before the failure is not fetched again";
        // POP3 carries out deletions only after QUIT, so with that command refused nothing is
        // expected of the mails left on the server.
        if (c.command != "QUIT") {
            EXPECT_EQ(server.Uidls(), (std::vector<std::string>{"uid-2"}))
                << "the saved mails are deleted, also those of a failed attempt, and no other";
        }
        // The newsletter is remembered too, although it was neither saved nor deleted.
        EXPECT_EQ(*settings.GetUidl().GetUidl(u"shop@127.0.0.1"), (TUidl::TUidlList{u"uid-1", u"uid-2", u"uid-3"}));
        ExpectPasswordNowhere();
    }
}

TEST_F(ReceiveRunOnFakeServer, DeleteThatKeepsFailingLeavesTheMailsButRemembersThem)
{
    // Unlike a single refusal, this one answers every DELE, so the repeated tries are used up.
    TFakePop3Server server(Mailbox(), [](const std::string& command, int) {
        return command.starts_with("DELE") ? TAction{TAction::akRefuse, "read-only mailbox"} : TAction{};
    });
    TMailReveiveConfig settings = Settings(server);
    EXPECT_EQ(Run(settings), TReceiveRun::rrFinished);
    ExpectOrderMailsSavedOnce();
    // Each saved mail gets three tries; after that the run gives up on it and still counts as
    // finished.
    EXPECT_EQ(server.Count("DELE 1"), 3);
    EXPECT_EQ(server.Count("DELE 3"), 3);
    EXPECT_EQ(server.Count("DELE 2"), 0) << "the newsletter was never saved";
    EXPECT_EQ(server.Uidls().size(), 3u);
    const std::vector<std::u16string> status = m_events.Status();
    const auto said = std::find(status.begin(), status.end(), u"サーバーから削除できなかったメールがあります。");
    // Has to stop the test when the line is missing, because the next check reads the element
    // after it.
    ASSERT_NE(said, status.end());
    EXPECT_EQ(*(said + 1), u"メールを削除しました。");
    // The mails stay on the server, so only this memory keeps the next run from saving them again.
    EXPECT_EQ(settings.GetUidl().GetUidl(u"shop@127.0.0.1")->size(), 3u);
}

TEST_F(ReceiveRunOnFakeServer, ThreeFailuresAskWhetherToGoOn)
{
    TFakePop3Server server(Mailbox(), [](const std::string& command, int) {
        // Matching the start of the command refuses the login whatever password is sent.
        return command.starts_with("PASS") ? TAction{TAction::akRefuse, "[AUTH] Authentication failed."} : TAction{};
    });
    TMailReveiveConfig settings = Settings(server);
    // Answers to the two questions, in order. Three attempts fail, Yes allows three more, and No
    // ends the run: six connections, six warnings and two questions.
    m_events.Answers = {true, false};
    EXPECT_EQ(Run(settings, false), TReceiveRun::rrRunning);
    EXPECT_EQ(m_events.Questions, (std::vector<std::u16string>(2, u"エラーが発生しました。\n処理を継続しますか。")));
    EXPECT_EQ(m_events.Warnings, (std::vector<std::u16string>(6, u"[AUTH] Authentication failed.")));
    EXPECT_EQ(server.Connections(), 6) << "Yes gives three more attempts";
    EXPECT_TRUE(FolderFiles(m_folder / "in").empty());
    // An account without any list gives null, not an empty list, so other tests may dereference
    // the result only where UIDLs were kept.
    EXPECT_EQ(settings.GetUidl().GetUidl(u"shop@127.0.0.1"), nullptr) << "nothing is remembered";
    ExpectPasswordNowhere();
}

TEST_F(ReceiveRunOnFakeServer, SilentRunMakesThreeAttemptsAndAsksNothing)
{
    TFakePop3Server server(Mailbox(), [](const std::string& command, int) {
        return command == "UIDL" ? TAction{TAction::akRefuse, "no"} : TAction{};
    });
    TMailReveiveConfig settings = Settings(server);
    // A silent run stops where the other kind would ask, as if the answer had been No.
    EXPECT_EQ(Run(settings, true), TReceiveRun::rrRunning);
    EXPECT_TRUE(m_events.Questions.empty());
    // Each attempt opens its own connection, so connections count attempts.
    EXPECT_EQ(server.Connections(), 3);
    EXPECT_EQ(m_events.Status().back(), u"ERROR:UIDLの取得に失敗しました。");
}

TEST_F(ReceiveRunOnFakeServer, UnsavableMailIsNeitherDeletedNorRemembered)
{
    TFakePop3Server server(Mailbox());
    // A plain file stands where a parent folder is needed. Creating a folder below it fails for
    // every user, while missing permissions would not stop root.
    TXdgTestFolders::Write(m_folder / "file", "in the way");
    TMailReveiveConfig settings = Settings(server);
    settings.SetSaveDir(TFileUtils::FromPath(m_folder / "file" / "in"));
    EXPECT_EQ(Run(settings), TReceiveRun::rrRunning);
    EXPECT_EQ(server.Uidls().size(), 3u);
    // Null shows that not even the newsletter was remembered. After the cause is removed, a later
    // run therefore still sees all three mails as new.
    EXPECT_EQ(settings.GetUidl().GetUidl(u"shop@127.0.0.1"), nullptr);
    EXPECT_EQ(m_events.Warnings.size(), 3u);
    EXPECT_TRUE(m_events.Warnings[0].starts_with(u"フォルダー \"")) << Utf16ToUtf8(m_events.Warnings[0]);
}
TEST_F(ReceiveRunOnFakeServer, BackupThatFailsSavesNoMailTwice)
{
    TFakePop3Server server(Mailbox());
    TXdgTestFolders::Write(m_folder / "file", "in the way");
    TMailReveiveConfig settings = Settings(server);
    // The backup folder cannot be created, while the receive folder works. A mail is therefore
    // saved first and the attempt fails afterwards.
    settings.SetMailBackupDir(TFileUtils::FromPath(m_folder / "file" / "backup"));
    EXPECT_EQ(Run(settings), TReceiveRun::rrFinished) << "the third attempt finds nothing new";
    ExpectOrderMailsSavedOnce();
    // Attempt one saves mail 1 and fails at its backup. Attempt two skips mail 1, saves mail 3 and
    // fails the same way. Attempt three has nothing left to fetch, which makes two warnings and
    // not three.
    EXPECT_EQ(m_events.Warnings.size(), 2u);
    EXPECT_EQ(server.Uidls().size(), 3u) << "a mail without its backup is not deleted";
    EXPECT_EQ(settings.GetUidl().GetUidl(u"shop@127.0.0.1")->size(), 3u);
}

TEST_F(ReceiveRunOnFakeServer, CancelStopsAtTheNextCheckAndRemembersNothing)
{
    TFakePop3Server server(Mailbox());
    TMailReveiveConfig settings = Settings(server);
    // An entry from an earlier run, to show that a cancel leaves the memory exactly as it was.
    settings.GetUidl().SetUidl(u"shop@127.0.0.1", {u"old"});
    // The awaited line is logged before the first RETR, so the cancel takes effect while no mail
    // has been fetched yet.
    const auto result = Run(settings, false, [](TReceiveRun& run, const std::u16string& text) {
        if (text == u"メールを受信します。")
            run.Release(true); // the user answered Yes to the cancel question
    });
    EXPECT_EQ(result, TReceiveRun::rrCancelled);
    EXPECT_EQ(m_events.Status().back(), u"キャンセルされました。");
    EXPECT_EQ(server.Count("RETR 1"), 0);
    EXPECT_EQ(server.Uidls().size(), 3u);
    EXPECT_EQ(*settings.GetUidl().GetUidl(u"shop@127.0.0.1"), TUidl::TUidlList{u"old"});
}

TEST_F(ReceiveRunOnFakeServer, CancelBeforeTheRunBeginsIsACancel)
{
    TFakePop3Server server(Mailbox());
    TMailReveiveConfig settings = Settings(server);
    // Built by hand because Run would execute at once and leave no moment for a cancel before the
    // start.
    TReceiveRun run(settings, m_events);
    // the user answered Yes before the worker had begun
    run.Hold();
    run.Release(true);
    run.Execute();
    EXPECT_EQ(run.GetReceiveResult(), TReceiveRun::rrCancelled);
    // The cancel line stands alone: the run ends before it announces or opens a connection.
    EXPECT_EQ(m_events.Status(), std::vector<std::u16string>{u"キャンセルされました。"});
    EXPECT_EQ(server.Connections(), 0);
}

TEST_F(ReceiveRunOnFakeServer, CancelAnsweredNoGoesOnWhereItWasHeld)
{
    TFakePop3Server server(Mailbox());
    TMailReveiveConfig settings = Settings(server);
    std::thread user;
    // The hook runs on the run's own thread. It holds the run at the line that announces
    // receiving, and another thread has to release it, because this one will wait at its next
    // check.
    const auto result = Run(settings, false, [&](TReceiveRun& run, const std::u16string& text) {
        if (user.joinable())
            user.join(); // the run goes on: the answer is over, and done with the run before the run ends
        if (text != u"メールを受信します。")
            return;
        run.Hold();
        user = std::thread([&run] {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            run.Release(false);
        });
    });
    // Covers the case that no further line came after the hold; destroying a thread that is still
    // joinable ends the program.
    if (user.joinable())
        user.join();
    EXPECT_EQ(result, TReceiveRun::rrFinished);
    // The pause must neither skip a mail nor fetch one twice.
    ExpectOrderMailsSavedOnce();
    EXPECT_EQ(m_events.Status().back(), u"メールを削除しました。");
}

TEST_F(ReceiveRunOnFakeServer, FilteredMailIsFetchedButNeitherSavedNorDeleted)
{
    TFakePop3Server server(Mailbox());
    TMailReveiveConfig settings = Settings(server);
    // only cancellations are saved
    settings.GetFilterRules().push_back(TFilterRuleItem(2, u"", u"キャンセル", 0, false, false, false));
    EXPECT_EQ(Run(settings), TReceiveRun::rrFinished);
    // Mail 1 passes the receive condition, and the filter turns it away only after the fetch.
    EXPECT_EQ(server.Count("RETR 1"), 1);
    const auto files = FolderFiles(m_folder / "in");
    ASSERT_EQ(files.size(), 1u);
    EXPECT_EQ(files.begin()->second, FixtureMail("a04-cancel.eml"));
    // Only a saved mail may be deleted, so the filtered order stays beside the newsletter even
    // though this account deletes its mails.
    EXPECT_EQ(server.Uidls(), (std::vector<std::string>{"uid-1", "uid-2"}));
    EXPECT_EQ(settings.GetUidl().GetUidl(u"shop@127.0.0.1")->size(), 3u) << "every mail looked at is remembered";
    ASSERT_EQ(m_events.Saved.size(), 1u);
    EXPECT_EQ(m_events.Saved[0].second, u"uid-3");
}

TEST_F(ReceiveRunOnFakeServer, MailAFilterCannotDecideOnStaysForTheNextRun)
{
    TFakePop3Server server(Mailbox());
    TMailReveiveConfig settings = Settings(server);
    // The pattern cannot be compiled, so the rule gives neither a yes nor a no for a mail.
    settings.GetFilterRules().push_back(TFilterRuleItem(2, u"", u"(unclosed", 0, false, false, true));
    // The undecided mails are left out one by one and cost no attempt, unlike a failed save.
    EXPECT_EQ(Run(settings), TReceiveRun::rrFinished) << "one mail does not stop the run";
    EXPECT_TRUE(FolderFiles(m_folder / "in").empty());
    EXPECT_EQ(server.Uidls().size(), 3u);
    // Forgetting uid-1 and uid-3 is what gives them another chance once the rule has been
    // corrected.
    EXPECT_EQ(*settings.GetUidl().GetUidl(u"shop@127.0.0.1"), TUidl::TUidlList{u"uid-2"})
        << "only the mail the receive condition refused is remembered";
    // The log names each mail that was left behind, so it can be found on the server.
    EXPECT_TRUE(m_events.AnyLineHolds(u"(UIDL: uid-1)"));
    EXPECT_TRUE(m_events.AnyLineHolds(u"(UIDL: uid-3)"));
}

TEST_F(ReceiveRunOnFakeServer, StatusLinesOfARun)
{
    TFakePop3Server server(Mailbox());
    TMailReveiveConfig settings = Settings(server);
    // One of the three mails on the server is already known, which leaves two new ones. The other
    // entry matches no mail there.
    settings.GetUidl().SetUidl(u"shop@127.0.0.1", {u"uid-1", u"gone-from-server"});
    EXPECT_EQ(Run(settings), TReceiveRun::rrFinished);
    // The full list is compared, so an additional, missing or moved line fails the test as well.
    EXPECT_EQ(m_events.Status(),
              (std::vector<std::u16string>{
                  u"メールサーバーに接続します。(shop@127.0.0.1)",
                  u"メールサーバーに接続しました。",
                  u"3通のメールがあります。",
                  u"UIDLを取得します。",
                  u"UIDLを取得しました。",
                  u"2通の新着メールがあります。",
                  u"メールを受信します。",
                  u"メールを受信しました。",
                  u"メールを削除します。",
                  u"メールを削除しました。",
              }));
    EXPECT_EQ(m_events.Captions, (std::vector<std::u16string>{u"UIDLの取得中", u"メールの受信中"}));
    EXPECT_EQ(m_events.AccountSteps, 1);
    // Progress counts the new mails only: the maximum is 2, and the positions 0 and 1 belong to
    // uid-2 and uid-3.
    EXPECT_EQ(m_events.MailMaximum, 2);
    EXPECT_EQ(m_events.MailPositions, (std::vector<int>{0, 1}));
    // A UIDL that the server no longer lists is kept, and the mails of this run are added to it.
    EXPECT_EQ(*settings.GetUidl().GetUidl(u"shop@127.0.0.1"),
              (TUidl::TUidlList{u"gone-from-server", u"uid-1", u"uid-2", u"uid-3"}))
        << "the memory only grows";
    EXPECT_TRUE(m_events.AnyLineHolds(u">>> Connecting to \"127.0.0.1\" ["));
    // The command itself appears in the log, with its argument masked.
    EXPECT_TRUE(m_events.AnyLineHolds(u"PASS ********"));
    ExpectPasswordNowhere();
}

TEST_F(ReceiveRunOnFakeServer, DisabledAccountIsPassedOver)
{
    TFakePop3Server server(Mailbox());
    TMailReveiveConfig settings = Settings(server);
    settings.GetPop3Config().SetEnabled(false);
    EXPECT_EQ(Run(settings), TReceiveRun::rrFinished);
    EXPECT_EQ(server.Connections(), 0);
    // A disabled account still takes its step, so the progress over the accounts reaches its end.
    EXPECT_EQ(m_events.AccountSteps, 1);
}

TEST_F(ReceiveRunOnFakeServer, EachSavedMailIsStoredOnceItsFileIsThere)
{
    TFakePop3Server server(Mailbox());
    // The mails stay on the server here, so the stored UIDLs alone decide what a later run
    // fetches.
    TMailReveiveConfig settings = Settings(server, false);
    TRecordingUidlStore store(settings, m_folder / "in");
    m_store = &store;
    EXPECT_EQ(Run(settings), TReceiveRun::rrFinished);
    // Must stop the test when nothing was stored, because front and back of an empty list are
    // undefined.
    ASSERT_FALSE(store.Stored.empty());
    EXPECT_EQ(store.Stored.front().Uidls, TUidl::TUidlList{u"uid-1"}) << "stored as soon as the first mail was saved";
    for (const TRecordingUidlStore::TStored& stored : store.Stored) {
        // Leaves out uid-2, which never becomes a file. A record of uid-1 and uid-2 therefore
        // needs one file in the folder at the moment of storing, and adding uid-3 needs two.
        const auto savedMails = std::count_if(stored.Uidls.begin(), stored.Uidls.end(),
                                              [](const std::u16string& uidl) { return uidl != u"uid-2"; });
        EXPECT_LE(static_cast<std::size_t>(savedMails), stored.Files) << "a UIDL is stored only after its file";
    }
    // The last record holds the complete memory, including the refused newsletter.
    EXPECT_EQ(store.Stored.back().Uidls, (TUidl::TUidlList{u"uid-1", u"uid-2", u"uid-3"}));
}

TEST_F(ReceiveRunOnFakeServer, ACancelOrFailedAttemptsKeepWhatWasReceived)
{
    struct TCase
    {
        const char* name;
        bool cancelAfterFirstMail;
        // An empty script means a server without faults.
        TFakePop3Server::TScript script;
        TReceiveRun::TResult result;
    };
    const TCase cases[] = {
        {"cancelled_after_the_first_mail", true, {}, TReceiveRun::rrCancelled},
        {"server_breaks_off_at_the_last_mail_every_time", false,
         [](const std::string& command, int) {
             // Breaks off at the last mail in each attempt, so all three fail after mail 1 was
             // saved in the first one.
             return command == "RETR 3" ? TAction{TAction::akDrop, ""} : TAction{};
         },
         TReceiveRun::rrRunning},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        m_events = TRecordingEvents();
        fs::remove_all(m_folder / "in");
        // Lives outside the block, because it is the only thing handed from the first run to the
        // second.
        TUidl::TUidlList stored;
        {
            // The first server, its settings and the store end with this block, as they would when
            // the program is closed between two runs.
            TFakePop3Server server(Mailbox(), c.script);
            TMailReveiveConfig settings = Settings(server, false);
            TRecordingUidlStore store(settings, m_folder / "in");
            m_store = &store;
            if (c.cancelAfterFirstMail)
                m_onSaved = [](TReceiveRun& run) { run.Release(true); };
            EXPECT_EQ(Run(settings), c.result);
            // The store is local to this block and the second run must not be cancelled, so both
            // members are reset before it.
            m_store = nullptr;
            m_onSaved = nullptr;
            ASSERT_FALSE(store.Stored.empty());
            stored = store.Stored.back().Uidls;
            EXPECT_EQ(stored, *settings.GetUidl().GetUidl(u"shop@127.0.0.1")) << "stored at the end of the run";
            EXPECT_NE(std::find(stored.begin(), stored.end(), u"uid-1"), stored.end());
        }
        // the next run starts from what was stored
        TFakePop3Server server(Mailbox());
        // Fresh settings that know nothing of the first run until the stored list is put in.
        TMailReveiveConfig settings = Settings(server, false);
        settings.GetUidl().SetUidl(u"shop@127.0.0.1", stored);
        EXPECT_EQ(Run(settings), TReceiveRun::rrFinished);
        // Counts the files of both runs together: mail 1 comes from the first and mail 3 from the
        // second.
        ExpectOrderMailsSavedOnce();
        // This server started its own count, so zero means that the second run never asked for
        // mail 1 again.
        EXPECT_EQ(server.Count("RETR 1"), 0);
    }
}

TEST_F(ReceiveRunOnFakeServer, AMemoryThatCannotBeStoredIsToldOnceAndTheRunGoesOn)
{
    TFakePop3Server server(Mailbox());
    TMailReveiveConfig settings = Settings(server, false);
    TRecordingUidlStore store(settings, m_folder / "in");
    // With this text set, the store reports a failure whenever the run wants to keep its memory.
    store.Failure = u"ファイル \"p.TovrenR\" に書き込めません。";
    m_store = &store;
    // A failed store costs no attempt and stops nothing, because the mails themselves are saved.
    EXPECT_EQ(Run(settings), TReceiveRun::rrFinished);
    ExpectOrderMailsSavedOnce();
    // The run stores after a saved mail and again at its end, so the failure occurs more than once
    // but is reported only the first time.
    EXPECT_EQ(m_events.Warnings, std::vector<std::u16string>{*store.Failure});
    const std::vector<std::u16string> status = m_events.Status();
    // The status list follows the same rule as the warnings: one line for the whole run.
    EXPECT_EQ(std::count(status.begin(), status.end(), u"ERROR:" + *store.Failure), 1);
}
} // namespace
