/*
 * Checks that a receive which is cancelled or killed loses no mail and saves none again beyond the
 * one in hand. The fixture writes a project file that points at the test's mail server, and keeps
 * the bytes of each mail it adds. Runs take place in this process or in a separate receive
 * program, and the ids stored in the project file carry over from one to the next. Saved .eml
 * files are then matched with the kept bytes.
 */
#include "app/ProjectUidlStore.h"

#include "app/Tproject.h"
#include "receive/ReceiveRun.h"
#include "support/DovecotTest.h"
#include "support/XdgTestFolders.h"
#include "tests/receive/ReceiveTestSupport.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <map>
#include <random>
#include <thread>

extern char** environ;

namespace fs = std::filesystem;

namespace {
// A project file that receives from the test's dovecot, which holds mails that differ from each other.
class ReceiveIntoProject : public TDovecotTest
{
protected:
    void SetUp() override
    {
        TDovecotTest::SetUp();
        // A failed ASSERT in the base SetUp only leaves that function, so without this check the
        // lines below would use a server that did not start.
        if (HasFatalFailure())
            return;
        // after dovecot, which needs the machine's temporary folder
        m_folders = std::make_unique<TXdgTestFolders>();
        TProject project;
        project.ReceiveConfig
            = ReceiveSettings(m_server->Pop3Port(), TDovecotServer::kUser, TDovecotServer::kPassword, In());
        project.SaveToFile(ProjectFile());
    }

    void AddMails(int count)
    {
        // The number makes each mail unique, which SavedCopies needs because it tells mails apart
        // by their bytes. Counting starts at 0 on each call, so a second call in one test would
        // add equal mails.
        for (int i = 0; i < count; ++i) {
            const std::string n = std::to_string(i);
            m_mails.push_back("Subject: mail " + n + "\r\nMessage-ID: <" + n + "@test>\r\n\r\nbody " + n + "\r\n");
            m_server->AddMail(m_mails.back());
        }
    }

    fs::path ProjectFile() const { return m_folders->Work() / "shop.TovrenR"; }
    fs::path In() const { return m_folders ? m_folders->Work() / "in" : fs::path(); }

    std::size_t SavedMails() const
    {
        std::size_t count = 0;
        // The folder may not exist before the first save; with an error code that counts as no
        // mails instead of throwing.
        std::error_code ignored;
        for (const auto& entry : fs::directory_iterator(In(), ignored))
            count += entry.path().extension() == ".eml";
        return count;
    }

    // how often each mail of the server was saved, by the mail
    std::map<std::string, int> SavedCopies() const
    {
        std::map<std::string, int> copies;
        // Starts at 0 so that a lost mail appears in the result. A saved file whose bytes match no
        // mail gets an entry of its own, and the mail it came from stays at 0.
        for (const std::string& mail : m_mails)
            copies[mail] = 0;
        for (const auto& [name, bytes] : FolderFiles(In()))
            if (fs::path(name).extension() == ".eml")
                ++copies[bytes];
        return copies;
    }

    // the receive program started on the project file
    pid_t StartReceive() const
    {
        const std::string program = TOVREN_RECEIVE_INTO_PROJECT;
        const std::string project = ProjectFile().string();
        char* argv[] = {const_cast<char*>(program.c_str()), const_cast<char*>(project.c_str()), nullptr};
        pid_t pid = -1;
        EXPECT_EQ(posix_spawn(&pid, argv[0], nullptr, nullptr, argv, environ), 0);
        return pid;
    }

    // the exit code of a receive program run to its end
    int Receive() const
    {
        const pid_t pid = StartReceive();
        int status = 0;
        while (waitpid(pid, &status, 0) < 0) { }
        // -1 marks an end by a signal and can't be mistaken for an exit code, which is 0 to 255.
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    std::unique_ptr<TXdgTestFolders> m_folders;
    std::vector<std::string> m_mails;
};

TEST_F(ReceiveIntoProject, ACancelledReceiveSavesNoMailTwiceInTheNextRun)
{
    AddMails(8);
    {
        TProject project;
        project.LoadFromFile(ProjectFile());
        TProjectUidlStore store(project, ProjectFile());
        TRecordingEvents events;
        TReceiveRun::TOptions options;
        options.Silent = true;
        TReceiveRun run(project.ReceiveConfig, events, options);
        run.SetUidlStore(&store);
        // キャンセル, then はい, after the third mail
        events.OnSaved = [&](const std::u16string&) {
            if (events.Saved.size() == 3)
                run.Release(true);
        };
        run.Execute();
        EXPECT_EQ(run.GetReceiveResult(), TReceiveRun::rrCancelled);
        ASSERT_EQ(SavedMails(), 3u);
    }
    // Read from disk after the first run and its store are gone, so only what was really stored
    // counts. With three ids known, the next receive has to fetch the other five mails.
    TProject stored;
    stored.LoadFromFile(ProjectFile());
    EXPECT_EQ(stored.ReceiveConfig.GetUidl().GetUidl(u"shop@127.0.0.1")->size(), 3u);

    EXPECT_EQ(Receive(), 0);
    for (const auto& [mail, copies] : SavedCopies())
        EXPECT_EQ(copies, 1) << mail;
}

TEST_F(ReceiveIntoProject, AKilledReceiveCostsAtMostTheMailBeingSaved)
{
    constexpr int kMails = 40;
    constexpr int kKills = 6;
    AddMails(kMails);
    const unsigned seed = std::random_device()();
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 random(seed);

    int kills = 0;
    for (int i = 0; i < kKills; ++i) {
        const pid_t pid = StartReceive();
        // killed somewhere after one to four more mails, a little after or before the next
        const std::size_t target = SavedMails() + 1 + random() % 4;
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        int status = 0;
        bool ended = false;
        while (!ended && SavedMails() < target && std::chrono::steady_clock::now() < giveUp) {
            ended = waitpid(pid, &status, WNOHANG) == pid;
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        // The poll above has already reaped the program, so its pid may belong to another process
        // by now and must not be killed.
        if (ended)
            continue;
        std::this_thread::sleep_for(std::chrono::microseconds(random() % 3000));
        kill(pid, SIGKILL);
        while (waitpid(pid, &status, 0) < 0) { }
        // A receive that finished during the short sleep ended without a signal and isn't counted,
        // which keeps the limit on duplicates tight.
        kills += WIFSIGNALED(status) ? 1 : 0;
    }
    EXPECT_GT(kills, 0) << "every receive ended before it was killed";
    EXPECT_EQ(Receive(), 0);

    int duplicates = 0;
    for (const auto& [mail, copies] : SavedCopies()) {
        EXPECT_GE(copies, 1) << "lost: " << mail;
        duplicates += std::max(copies - 1, 0);
    }
    EXPECT_LE(duplicates, kills) << "at most the mail being saved per kill";
    RecordProperty("kills", kills);
    RecordProperty("duplicates", duplicates);
    EXPECT_EQ(m_server->MailCount(), static_cast<std::size_t>(kMails)) << "an account that keeps its mails";
}
} // namespace
