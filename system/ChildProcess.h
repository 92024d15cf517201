#pragma once

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

// What a started program gets besides its arguments.
struct TProcessOptions
{
    // The folder it starts in; empty for the caller's.
    std::filesystem::path workingFolder;
    // A session of its own (setsid): no controlling terminal, and it is not ended with the caller's session.
    bool newSession = false;
    // Its standard output goes to /dev/null.
    bool discardOutput = false;
};

// A program started with posix_spawn from an argument vector, never through a shell, with the caller's
// environment. Wait() waits for it and reaps it. A process that is not waited for runs on after its
// TChildProcess has gone and is reaped aside when it ends, so that it never stays a zombie.
//
//     const int exitCode = TChildProcess::Start({"update-mime-database", folder}).Wait();
//
//     TProcessOptions options;
//     options.workingFolder = folder;
//     options.newSession = true;
//     TChildProcess::Start({program, argument}, options); // runs on, reaped aside
class TChildProcess
{
public:
    // arguments[0] is the program: a path (a relative one from the working folder), or a name looked up in
    // PATH when it holds no "/". Raises ESystemError "プログラム "<program>" を起動できません。<reason>"
    // (ENOENT for a missing program).
    static TChildProcess Start(const std::vector<std::string>& arguments, const TProcessOptions& options = {});

    TChildProcess(TChildProcess&& other) noexcept
        : m_pid(other.m_pid)
    {
        other.m_pid = -1;
    }
    TChildProcess& operator=(TChildProcess&& other) noexcept;
    TChildProcess(const TChildProcess&) = delete;
    TChildProcess& operator=(const TChildProcess&) = delete;
    ~TChildProcess();

    pid_t Id() const noexcept { return m_pid; }
    // Waits until it ends: its exit code, or 128 + the number of the signal that ended it. Once only;
    // raises ESystemError when there is nothing to wait for.
    int Wait();
    // Waits at most the timeout: once it has ended, its exit code as Wait gives it (it is then reaped);
    // nothing while it still runs. Raises ESystemError when there is nothing to wait for.
    std::optional<int> WaitFor(std::chrono::milliseconds timeout);

private:
    explicit TChildProcess(pid_t pid) noexcept
        : m_pid(pid)
    {
    }
    void ReapAside() noexcept;

    pid_t m_pid = -1;
};
