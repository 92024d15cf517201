#include "app/Tcommandexec.h"

#include "base/Exception.h"
#include "common/TfileutilsShell.h"
#include "common/TutilityProcess.h"
#include "common/TutilityText.h"
#include "base/Utf.h"

#include <filesystem>

namespace {
constexpr std::chrono::milliseconds kEndPoll{100};
} // namespace

TCommandExec::TCommandExec(std::u16string program, std::u16string args, int showCommand, int waitSeconds)
    : m_program(std::move(program))
    , m_args(std::move(args))
    , m_showCommand(showCommand)
    , m_waitSeconds(waitSeconds)
{
}

TCommandExec::TCommandExec(const TCommandLineProgram& program)
    : TCommandExec(program.GetProgram(), program.GetArgs(), program.GetCmdShow(),
                   WaitTimeToSeconds(program.GetWaitType(), program.GetWaitTimeNumber(), program.GetWaitTimeType()))
{
}

TCommandExec::~TCommandExec() = default;

std::u16string TCommandExec::GetCommandLine() const
{
    const std::u16string program = m_program.empty() ? std::u16string() : TUtility::QuotedStr(m_program, u'"');
    return TUtility::Trim(program + u" " + m_args);
}

std::vector<std::u16string> TCommandExec::GetArguments() const
{
    if (m_program.empty())
        return TUtility::ParseCommandLine(TUtility::Trim(m_args));
    // the arguments split as those after a program; the program itself stays as the user wrote it
    std::vector<std::u16string> arguments = TUtility::ParseCommandLine(u"x " + m_args);
    arguments.front() = m_program;
    return arguments;
}

bool TCommandExec::Execute()
{
    const std::vector<std::u16string> arguments = GetArguments();
    if (arguments.empty())
        return false;
    std::filesystem::path program = TFileUtils::ToPath(arguments.front());
    TProcessOptions options;
    // a new console on Windows: here a session of its own, so that it outlives the run
    options.newSession = true;
    std::vector<std::string> argv;
    try {
        if (program.has_parent_path()) {
            program = std::filesystem::absolute(program);
            options.workingFolder = program.parent_path();
        }
        argv.push_back(program.native());
        for (std::size_t i = 1; i < arguments.size(); ++i)
            argv.push_back(Utf16ToBytes(arguments[i]));
        m_process.emplace(TChildProcess::Start(argv, options));
    } catch (const std::exception&) {
        return false;
    }
    m_finished = false;
    m_deadline = std::chrono::steady_clock::now() + std::chrono::seconds(m_waitSeconds > 0 ? m_waitSeconds : 0);
    return true;
}

bool TCommandExec::IsFinished()
{
    if (m_finished)
        return true;
    if (m_waitSeconds == 0)
        return true;
    if (m_waitSeconds < 0) {
        try {
            if (!m_process->WaitFor(kEndPoll))
                return false;
        } catch (const Exception&) {
            // nothing left to wait for: the wait is over all the same
        }
    } else if (std::chrono::steady_clock::now() <= m_deadline) {
        return false;
    }
    Close();
    return true;
}

void TCommandExec::Close()
{
    // a process still running is reaped aside when it ends
    m_process.reset();
    m_finished = true;
}
