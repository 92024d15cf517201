/*
 * Starts real programs through TCommandExec and checks what reaches them, where they run, how long
 * the wait lasts and what is left of them. WriteProgram makes a shell script that records its
 * arguments, Execute starts it, FinishedWithin polls until the wait is over, and ArgumentsReceived
 * reads the record. The constructor's last number is the wait in seconds, where -1 means until the
 * program ends and 0 means no wait. The record may be read only after the wait, because the script
 * writes it while running.
 */
#include "app/Tcommandexec.h"

#include "common/TfileutilsShell.h"
#include "support/TestTempFolder.h"
#include "support/XdgTestFolders.h"

#include <gtest/gtest.h>

#include <csignal>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <thread>

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {
// A program in a folder of its own (whose name has a blank and Japanese in it) that writes each of its
// arguments, NUL-ended, into "args.out" of the folder it runs in, and then runs the rest of its script.
class CommandExec : public ::testing::Test
{
protected:
    fs::path WriteProgram(const std::string& rest = "") const
    {
        fs::create_directories(m_folder);
        const fs::path program = m_folder / "run me.sh";
        // args.out is a relative name, so it lands in the program's own folder only if the program
        // was started there. Reading it therefore checks the working folder too.
        TXdgTestFolders::Write(program,
                               "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\0' \"$a\"; done > args.out\n" + rest);
        fs::permissions(program, fs::perms::owner_all);
        return program;
    }

    std::vector<std::string> ArgumentsReceived() const
    {
        const std::string bytes = TXdgTestFolders::Read(m_folder / "args.out");
        std::vector<std::string> arguments;
        // Each NUL closes one argument, so blanks and empty arguments survive: "a b", NUL, ";",
        // NUL gives the two arguments "a b" and ";". Text after the last NUL is dropped.
        for (std::size_t start = 0, end; (end = bytes.find('\0', start)) != std::string::npos; start = end + 1)
            arguments.push_back(bytes.substr(start, end - start));
        return arguments;
    }

    // polls the wait the way the run does, until it is over or the limit has passed
    static bool FinishedWithin(TCommandExec& exec, std::chrono::milliseconds limit)
    {
        const auto end = std::chrono::steady_clock::now() + limit;
        while (!exec.IsFinished()) {
            if (std::chrono::steady_clock::now() > end)
                return false;
        }
        return true;
    }

    // Signal 0 sends nothing and only tests whether the process exists; a zombie still counts as
    // existing.
    static bool Running(pid_t pid) { return ::kill(pid, 0) == 0; }

    static void Stop(pid_t pid)
    {
        // kill with 0 or -1 would reach many processes at once, and -1 is what GetProcessId gives
        // when nothing runs.
        if (pid > 0)
            ::kill(pid, SIGKILL);
    }

    TTestTempFolder m_root;
    fs::path m_folder = m_root / "変換後 tools";
};

TEST_F(CommandExec, CommandLineIsTheQuotedProgramAndItsArguments)
{
    // The program is put in quotes and a quote inside it is doubled. In the fourth case the
    // leading blank of the arguments stays next to the joining one, hence two blanks before -v,
    // while the trailing one goes.
    const struct
    {
        const char* name;
        std::u16string program;
        std::u16string args;
        std::u16string expected;
    } cases[] = {
        {"program_and_arguments", u"C:\\Tools\\run.exe", u"-a", u"\"C:\\Tools\\run.exe\" -a"},
        {"program_alone", u"/usr/bin/report", u"", u"\"/usr/bin/report\""},
        {"arguments_alone", u"", u"x", u"x"},
        {"quote_inside_doubled_blanks_trimmed_at_the_ends", u"/opt/a\"b", u" -v ", u"\"/opt/a\"\"b\"  -v"},
        {"nothing", u"", u"", u""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(TCommandExec(c.program, c.args, 1, 0).GetCommandLine(), c.expected);
    }
}

TEST_F(CommandExec, ArgumentsReachTheProgramAsTheyStandAndNoShellSeesThem)
{
    const fs::path program = WriteProgram();
    TCommandExec exec(TFileUtils::FromPath(program),
                      u"\"a b\" \"say \\\"hi\\\"\" 受注 ; $(touch injected) `touch injected` 'x' > redirected", 1, -1);
    ASSERT_TRUE(exec.Execute());
    ASSERT_TRUE(FinishedWithin(exec, 10s));
    // Double quotes hold words together and a backslash before a quote gives a plain quote, while
    // $(touch injected) is just split at its blank into two arguments.
    EXPECT_EQ(ArgumentsReceived(),
              (std::vector<std::string>{"a b", "say \"hi\"", "受注", ";", "$(touch", "injected)", "`touch", "injected`",
                                        "'x'", ">", "redirected"}));
    EXPECT_FALSE(fs::exists(m_folder / "injected"));
    EXPECT_FALSE(fs::exists(m_folder / "redirected"));
    EXPECT_FALSE(fs::exists("injected"));
    EXPECT_EQ(exec.GetProcessId(), -1) << "reaped";
}

TEST_F(CommandExec, ProgramRunsInItsOwnFolderAlsoWhenGivenRelatively)
{
    WriteProgram();
    const fs::path here = fs::current_path();
    fs::current_path(m_root.Path());
    TCommandExec exec(u"./変換後 tools/run me.sh", u"one", 1, -1);
    const bool started = exec.Execute();
    // Put back before the assertions, which could return early and leave the whole test process in
    // the wrong folder.
    fs::current_path(here);
    ASSERT_TRUE(started);
    ASSERT_TRUE(FinishedWithin(exec, 10s));
    EXPECT_EQ(ArgumentsReceived(), std::vector<std::string>{"one"});
}

TEST_F(CommandExec, WithoutAProgramTheFirstArgumentIsTheProgram)
{
    const fs::path program = WriteProgram();
    TCommandExec exec(u"", u"\"" + TFileUtils::FromPath(program) + u"\" two", 1, -1);
    ASSERT_TRUE(exec.Execute());
    ASSERT_TRUE(FinishedWithin(exec, 10s));
    EXPECT_EQ(ArgumentsReceived(), std::vector<std::string>{"two"});
}

TEST_F(CommandExec, WaitUntilTheEndIsOverSoonAfterTheProgramEnds)
{
    const fs::path program = WriteProgram("sleep 0.3\n");
    TCommandExec exec(TCommandLineProgram(TFileUtils::FromPath(program), u"", 0, 0));
    EXPECT_EQ(exec.GetWaitSeconds(), -1);
    EXPECT_TRUE(exec.IsFinished()) << "nothing started yet";
    ASSERT_TRUE(exec.Execute());
    // Taken now because the pid is -1 once the program is reaped. A zombie would keep its /proc
    // entry, so the missing entry below shows that it was reaped.
    const pid_t pid = exec.GetProcessId();
    EXPECT_FALSE(exec.IsFinished()) << "it sleeps";
    EXPECT_TRUE(FinishedWithin(exec, 10s));
    EXPECT_FALSE(fs::exists("/proc/" + std::to_string(pid))) << "ended and reaped, no zombie left";
}

TEST_F(CommandExec, SetTimeEndsTheWaitWhileTheProgramRunsOn)
{
    // exec replaces the shell by sleep under the same pid, so Stop ends the sleep itself and
    // leaves no child behind.
    const fs::path program = WriteProgram("exec sleep 30\n");
    TCommandExec exec(TFileUtils::FromPath(program), u"", 1, 1);
    ASSERT_TRUE(exec.Execute());
    const pid_t pid = exec.GetProcessId();
    const auto started = std::chrono::steady_clock::now();
    EXPECT_FALSE(exec.IsFinished());
    EXPECT_TRUE(FinishedWithin(exec, 10s));
    EXPECT_GE(std::chrono::steady_clock::now() - started, 1s);
    EXPECT_TRUE(Running(pid)) << "never ended from here";
    EXPECT_EQ(::getsid(pid), pid) << "a session of its own";
    Stop(pid);
}

TEST_F(CommandExec, ProgramNotWaitedForKeepsRunningAfterTheRun)
{
    const fs::path program = WriteProgram("exec sleep 30\n");
    pid_t pid = -1;
    {
        TCommandExec exec(TCommandLineProgram(TFileUtils::FromPath(program), u"", 2, 2));
        EXPECT_EQ(exec.GetWaitSeconds(), 0);
        EXPECT_EQ(exec.GetShowCommand(), 7);
        ASSERT_TRUE(exec.Execute());
        pid = exec.GetProcessId();
        EXPECT_TRUE(exec.IsFinished()) << "no wait";
    }
    // The TCommandExec is destroyed by now, so its destructor must neither end the program nor
    // wait for it.
    EXPECT_TRUE(Running(pid));
    EXPECT_EQ(::getsid(pid), pid) << "a session of its own";
    EXPECT_NE(::getsid(pid), ::getsid(0));
    Stop(pid);
}

TEST_F(CommandExec, ProgramThatCannotStartIsReportedAndChangesNothing)
{
    fs::create_directories(m_folder);
    const fs::path notExecutable = m_folder / "plain.txt";
    TXdgTestFolders::Write(notExecutable, "text");
    fs::permissions(notExecutable, fs::perms::owner_read | fs::perms::owner_write);
    // A missing path, a name not on the search path, a file without execute permission and a
    // folder. Each has to fail in Execute itself and leave no pid to wait for.
    for (const std::u16string& program :
         {TFileUtils::FromPath(m_folder / "missing"), std::u16string(u"no-such-program-anywhere"),
          TFileUtils::FromPath(notExecutable), TFileUtils::FromPath(m_folder)}) {
        SCOPED_TRACE(TFileUtils::ToPath(program).string());
        TCommandExec exec(program, u"a", 1, -1);
        EXPECT_FALSE(exec.Execute());
        EXPECT_EQ(exec.GetProcessId(), -1);
        EXPECT_TRUE(exec.IsFinished());
    }
    EXPECT_FALSE(TCommandExec(u"", u"", 1, -1).Execute()) << "nothing to start";
}
} // namespace
