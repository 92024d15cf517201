/*
 * Starts programs with posix_spawnp and looks after reaping them. Start turns the options into
 * spawn settings, raises the first error it meets and otherwise returns an object that holds the
 * process id. Wait and WaitFor collect the exit status through WaitPid and then set m_pid to -1,
 * because the system may give a reaped id to another process. An object that is destroyed or
 * assigned over while it holds an id leaves the waiting to a detached thread.
 */
#include "system/ChildProcess.h"

#include "base/Utf.h"
#include "system/SystemError.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace {
// The file actions and attributes of one start, released when it is done.
class TSpawnSettings
{
public:
    explicit TSpawnSettings(const TProcessOptions& options)
    {
        // The two results are kept apart so that the destructor destroys only what was
        // initialised.
        m_actionsReady = posix_spawn_file_actions_init(&m_actions) == 0;
        m_attributesReady = posix_spawnattr_init(&m_attributes) == 0;
        m_error = m_actionsReady && m_attributesReady ? Apply(options) : ENOMEM;
    }
    ~TSpawnSettings()
    {
        if (m_actionsReady)
            posix_spawn_file_actions_destroy(&m_actions);
        if (m_attributesReady)
            posix_spawnattr_destroy(&m_attributes);
    }
    TSpawnSettings(const TSpawnSettings&) = delete;
    TSpawnSettings& operator=(const TSpawnSettings&) = delete;

    // 0 or the error number of the first step that failed
    int Error() const noexcept { return m_error; }
    const posix_spawn_file_actions_t* Actions() const noexcept { return &m_actions; }
    const posix_spawnattr_t* Attributes() const noexcept { return &m_attributes; }

private:
    int Apply(const TProcessOptions& options)
    {
        // The folder change takes place in the child, so the caller's own working folder stays as
        // it is.
        if (!options.workingFolder.empty())
            if (const int error = posix_spawn_file_actions_addchdir_np(&m_actions, options.workingFolder.c_str()))
                return error;
        // Only standard output is redirected; standard error is still the caller's.
        if (options.discardOutput)
            if (const int error = posix_spawn_file_actions_addopen(&m_actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0))
                return error;
        return options.newSession ? posix_spawnattr_setflags(&m_attributes, POSIX_SPAWN_SETSID) : 0;
    }

    posix_spawn_file_actions_t m_actions{};
    posix_spawnattr_t m_attributes{};
    bool m_actionsReady = false;
    bool m_attributesReady = false;
    int m_error = 0;
};

// Returns 0 once the process is reaped and status is filled, otherwise an error number. EAGAIN
// stands for "still running", which waitpid reports as 0 only under WNOHANG. A wait broken off by
// a signal is resumed.
int WaitPid(pid_t pid, int& status, int options = 0)
{
    pid_t result = 0;
    while ((result = ::waitpid(pid, &status, options)) < 0)
        if (errno != EINTR)
            return errno;
    return result == 0 ? EAGAIN : 0;
}

int ExitCode(int status)
{
    // A process ended by signal 9 gives 137; one that exits with 3 gives 3.
    return WIFSIGNALED(status) ? 128 + WTERMSIG(status) : WEXITSTATUS(status);
}
} // namespace

TChildProcess TChildProcess::Start(const std::vector<std::string>& arguments, const TProcessOptions& options)
{
    const std::u16string program = arguments.empty() ? std::u16string() : Utf8ToUtf16(arguments.front());
    const auto raise
        = [&program](int error) { throw ESystemError(u"プログラム \"" + program + u"\" を起動できません。", error); };
    // An empty name is reported like a missing program, and argv[0] below is certain to exist. The
    // raise lambda throws, so nothing after it runs.
    if (arguments.empty() || arguments.front().empty())
        raise(ENOENT);
    std::vector<char*> argv;
    // The pointers borrow the strings of arguments, which outlive the spawn call. The cast only
    // meets the signature, as posix_spawnp does not change the strings.
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);

    const TSpawnSettings settings(options);
    if (settings.Error() != 0)
        raise(settings.Error());
    pid_t pid = -1;
    // glibc reports a program that cannot be run (ENOENT, EACCES, ...) here, not as an exit code
    if (const int error = posix_spawnp(&pid, argv[0], settings.Actions(), settings.Attributes(), argv.data(), environ))
        raise(error);
    return TChildProcess(pid);
}

TChildProcess& TChildProcess::operator=(TChildProcess&& other) noexcept
{
    if (this != &other) {
        // The process held so far is handed over before its id is overwritten, or nothing would
        // reap it.
        ReapAside();
        m_pid = other.m_pid;
        other.m_pid = -1;
    }
    return *this;
}

TChildProcess::~TChildProcess()
{
    ReapAside();
}

int TChildProcess::Wait()
{
    if (m_pid <= 0)
        throw ESystemError(u"終了を待つプロセスがありません。", ECHILD);
    int status = 0;
    const int error = WaitPid(m_pid, status);
    // Cleared before the error is checked, so after a failed wait too a second call raises ECHILD.
    m_pid = -1;
    if (error != 0)
        throw ESystemError(u"プロセスの終了を待てません。", error);
    return ExitCode(status);
}

std::optional<int> TChildProcess::WaitFor(std::chrono::milliseconds timeout)
{
    if (m_pid <= 0)
        throw ESystemError(u"終了を待つプロセスがありません。", ECHILD);
    // The steady clock keeps the timeout independent of changes to the system time.
    const auto end = std::chrono::steady_clock::now() + timeout;
    constexpr std::chrono::milliseconds kPoll{5};
    for (;;) {
        int status = 0;
        // Asked before the time is checked, so a timeout of zero still notices a process that has
        // ended.
        const int error = WaitPid(m_pid, status, WNOHANG);
        if (error == 0) {
            m_pid = -1;
            return ExitCode(status);
        }
        if (error != EAGAIN) {
            m_pid = -1;
            throw ESystemError(u"プロセスの終了を待てません。", error);
        }
        const auto now = std::chrono::steady_clock::now();
        if (now >= end)
            return std::nullopt;
        // The last sleep is cut to the time left: a timeout of 12 ms sleeps about 5, 5 and 2 ms,
        // then asks once more.
        std::this_thread::sleep_for(std::min<std::chrono::steady_clock::duration>(kPoll, end - now));
    }
}

void TChildProcess::ReapAside() noexcept
{
    if (m_pid <= 0)
        return;
    const pid_t pid = m_pid;
    m_pid = -1;
    try {
        // The id is captured by value because the thread may outlive this object.
        std::thread([pid] {
            int status = 0;
            WaitPid(pid, status);
        }).detach();
    } catch (...) {
        // no thread to be had: the process is reaped when this program ends
    }
}
