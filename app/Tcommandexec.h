#pragma once

#include "app/Tcommandlineprogram.h"
#include "system/ChildProcess.h"

#include <chrono>
#include <optional>
#include <string>
#include <sys/types.h>

// One start of one program after a conversion, and whether the wait for it is over. The program runs
// with its arguments split by the rules of a command line, in a session of its own, never through a shell,
// in its own folder; it is never ended from here, and one that is not waited for keeps running.
class TCommandExec
{
public:
    // waitSeconds: -1 until the process ends, 0 no wait, above 0 that many seconds.
    TCommandExec(std::u16string program, std::u16string args, int showCommand, int waitSeconds);
    explicit TCommandExec(const TCommandLineProgram& program);
    ~TCommandExec();
    TCommandExec(const TCommandExec&) = delete;
    TCommandExec& operator=(const TCommandExec&) = delete;

    // Starts the program; false, with nothing changed, when it cannot be started.
    bool Execute();
    // Whether the wait is over; meant to be polled. Waiting until the end waits here at most 100 ms.
    bool IsFinished();

    // The program in double quotes (inner ones doubled), a blank and the arguments, trimmed; the
    // arguments alone without a program.
    std::u16string GetCommandLine() const;
    // The arguments the program gets, itself first.
    std::vector<std::u16string> GetArguments() const;

    int GetShowCommand() const { return m_showCommand; }
    int GetWaitSeconds() const { return m_waitSeconds; }
    // the started process, or -1 before the start and once the wait is over
    pid_t GetProcessId() const { return m_process ? m_process->Id() : -1; }

private:
    void Close();

    std::u16string m_program;
    std::u16string m_args;
    int m_showCommand;
    int m_waitSeconds;
    std::chrono::steady_clock::time_point m_deadline{};
    std::optional<TChildProcess> m_process;
    bool m_finished = true;
};
