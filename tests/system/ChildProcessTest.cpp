/*
 * Drives TChildProcess with small real programs (touch, true, false, sleep) and checks what they
 * leave behind: files, exit codes, session ids and entries in /proc. The tests cover the whole
 * life of a child, from passing arguments and failing to start, through waiting with and without a
 * limit, to the reaping of a child that nobody waited for.
 */
#include "system/ChildProcess.h"

#include "system/SystemError.h"
#include "support/TestEnvironment.h"
#include "support/TestTempFolder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <thread>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {
TProcessOptions InFolder(const fs::path& folder)
{
    TProcessOptions options;
    options.workingFolder = folder;
    return options;
}

TProcessOptions InSessionOfItsOwn()
{
    TProcessOptions options;
    options.newSession = true;
    return options;
}

// whether the process has gone entirely: ended and reaped
bool GoneWithin(pid_t pid, std::chrono::seconds limit)
{
    const auto end = std::chrono::steady_clock::now() + limit;
    // A child that has ended but is not yet reaped keeps its entry in /proc, so the entry
    // disappears only after the reaping.
    while (fs::exists("/proc/" + std::to_string(pid))) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

TEST(ChildProcess, ArgumentsReachTheProgramAsTheyStand)
{
    TTestTempFolder folder;
    // A shell would change each of these names: run the embedded command, strip the quotes, split
    // at the space or expand the star. A single touch receives them all as separate arguments.
    const std::vector<std::string> names
        = {"a; touch injected", "$(touch injected)", "`touch injected`", "quote \" and 'single'", "受注 ファイル", "*"};
    std::vector<std::string> arguments = {"touch"};
    for (const std::string& name : names)
        arguments.push_back((folder / name).native());
    EXPECT_EQ(TChildProcess::Start(arguments).Wait(), 0);
    for (const std::string& name : names)
        EXPECT_TRUE(fs::exists(folder / name)) << name;
    // An injected command would run in the test's current folder, so that is checked as well as
    // the temporary one.
    EXPECT_FALSE(fs::exists("injected"));
    EXPECT_FALSE(fs::exists(folder / "injected"));
}

TEST(ChildProcess, WaitGivesTheExitCodeOrTheSignal)
{
    EXPECT_EQ(TChildProcess::Start({"true"}).Wait(), 0);
    EXPECT_EQ(TChildProcess::Start({"false"}).Wait(), 1);
    TChildProcess sleeper = TChildProcess::Start({"sleep", "30"});
    ::kill(sleeper.Id(), SIGKILL);
    // Death by a signal is given as 128 plus its number: SIGKILL is 9, so the result is 137.
    EXPECT_EQ(sleeper.Wait(), 128 + SIGKILL);
    // The first Wait has already reaped the child, so a second one has nothing to wait for and
    // throws.
    EXPECT_THROW(sleeper.Wait(), ESystemError);
}

TEST(ChildProcess, WaitForGivesUpAfterItsTimeAndReapsOnceEnded)
{
    TChildProcess sleeper = TChildProcess::Start({"sleep", "30"});
    const auto started = std::chrono::steady_clock::now();
    // An empty result means the child is still running; it can be waited for again, as the loop
    // below does.
    EXPECT_EQ(sleeper.WaitFor(std::chrono::milliseconds(100)), std::nullopt);
    // Only the lower bound is checked, since a busy machine may take longer.
    EXPECT_GE(std::chrono::steady_clock::now() - started, std::chrono::milliseconds(100));
    const pid_t pid = sleeper.Id();
    ::kill(pid, SIGKILL);
    std::optional<int> code;
    // Tries at most 100 times 100 ms, about ten seconds, and stops at the first exit code.
    for (int i = 0; i < 100 && !code; ++i)
        code = sleeper.WaitFor(std::chrono::milliseconds(100));
    ASSERT_TRUE(code);
    EXPECT_EQ(*code, 128 + SIGKILL);
    EXPECT_FALSE(fs::exists("/proc/" + std::to_string(pid))) << "reaped";
    EXPECT_THROW(sleeper.WaitFor(std::chrono::milliseconds(1)), ESystemError);
    EXPECT_EQ(TChildProcess::Start({"false"}).WaitFor(std::chrono::seconds(10)), 1);
}

TEST(ChildProcess, MissingProgramIsReportedWithTheSystemsReason)
{
    // a folder of PATH that may not be searched would give EACCES
    TTestEnvironment environment;
    environment.Set("PATH", "/usr/bin:/bin");
    // A full path, a bare name looked up on PATH and an empty name must all fail with the same
    // error.
    for (const std::string program : {"/no/such/program", "no-such-program-anywhere", ""}) {
        SCOPED_TRACE(program);
        try {
            TChildProcess::Start({program, "x"});
            FAIL() << "no exception";
        } catch (const ESystemError& e) {
            EXPECT_EQ(e.Error(), ENOENT);
            EXPECT_EQ(e.Message(), u"プログラム \"" + PathText(program) + u"\" を起動できません。" + e.Reason());
        }
    }
}

TEST(ChildProcess, StartsInTheWorkingFolder)
{
    TTestTempFolder folder;
    EXPECT_EQ(TChildProcess::Start({"touch", "here"}, InFolder(folder.Path())).Wait(), 0);
    EXPECT_TRUE(fs::exists(folder / "here"));
    // A missing working folder makes the start itself fail, although the program exists.
    EXPECT_THROW(TChildProcess::Start({"true"}, InFolder(folder / "missing")), ESystemError);
}

TEST(ChildProcess, NewSessionLeadsASessionOfItsOwn)
{
    TChildProcess own = TChildProcess::Start({"sleep", "30"}, InSessionOfItsOwn());
    TChildProcess shared = TChildProcess::Start({"sleep", "30"});
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    // The leader of a session has a session id equal to its own process id, while the plain child
    // stays in the session of the test.
    EXPECT_EQ(::getsid(own.Id()), own.Id());
    EXPECT_EQ(::getsid(shared.Id()), ::getsid(0));
    ::kill(own.Id(), SIGKILL);
    ::kill(shared.Id(), SIGKILL);
    own.Wait();
    shared.Wait();
}

TEST(ChildProcess, NotWaitedForIsReapedAside)
{
    pid_t pid = 0;
    {
        // The block ends without a Wait, so the reaping has to follow from the object's
        // destruction.
        const TChildProcess process = TChildProcess::Start({"true"}, InSessionOfItsOwn());
        pid = process.Id();
    }
    EXPECT_TRUE(GoneWithin(pid, std::chrono::seconds(10)));

    TChildProcess moved = TChildProcess::Start({"true"});
    pid = moved.Id();
    // Assigning over a child that was not waited for must get it reaped too, while the object goes
    // on to stand for the second child, whose exit code is still to be had.
    moved = TChildProcess::Start({"true"});
    EXPECT_TRUE(GoneWithin(pid, std::chrono::seconds(10)));
    EXPECT_EQ(moved.Wait(), 0);
}
} // namespace
