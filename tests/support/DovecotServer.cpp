/*
 * Runs a real dovecot as a child process on a private configuration, so that a test can talk POP3
 * to it over loopback. The constructor picks the run user, has openssl make the certificates,
 * creates the maildir and then makes up to three attempts, each with freshly drawn ports. Start
 * reports success only once the POP3 port greets, so a constructed object is ready for log-ins.
 * Mails pass through the file system: AddMail drops them into the maildir and MailCount counts
 * what is there. m_pid ties Start, Stop and the destructor together and is positive only while a
 * child is left to stop.
 */
#include "support/DovecotServer.h"

#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <fstream>
#include <grp.h>
#include <netinet/in.h>
#include <pwd.h>
#include <stdexcept>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {
constexpr const char* kDovecot = "/usr/sbin/dovecot";
constexpr const char* kOpenSsl = "/usr/bin/openssl";
constexpr const char* kErrorLog = "dovecot.stderr";

// A port that nothing listens on now.
int FreePort()
{
    // Binding to port 0 lets the kernel choose an unused port, which getsockname then reads back.
    // The socket is closed again before the return, because dovecot has to bind the port itself.
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    int port = 0;
    if (fd >= 0 && ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0
        && ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0)
        port = ntohs(address.sin_port);
    if (fd >= 0)
        ::close(fd);
    if (port == 0)
        throw std::runtime_error("no free loopback port");
    return port;
}

// true when the port answers with a POP3 greeting
bool Greets(int port)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    bool greeted = false;
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) {
        // Without a limit, a listener that accepts but says nothing would hold up Start beyond its
        // own deadline.
        timeval wait{2, 0};
        ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
        char buffer[4] = {};
        // MSG_WAITALL joins a greeting that arrives in pieces; a timeout or an early close yields
        // fewer than three bytes and counts as no greeting.
        greeted = ::recv(fd, buffer, 3, MSG_WAITALL) == 3 && std::string_view(buffer, 3) == "+OK";
    }
    ::close(fd);
    return greeted;
}

// Replaces an existing file, so WriteFiles can run again for the next attempt. A path that cannot
// be opened leaves the stream failed and ends in the same exception.
void WriteFile(const fs::path& path, std::string_view text)
{
    std::ofstream out(path, std::ios::binary);
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
    if (!out)
        throw std::runtime_error("cannot write " + path.string());
}

// A missing file reads as an empty string, so Log works before dovecot has written anything.
std::string ReadFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}
} // namespace

// No shell and no PATH search are involved: the first argument must be the program's path, and the
// others need no quoting. The result is 127 when the program cannot be executed, and -1 when the
// fork fails or a signal ends the child.
int RunProgram(const std::vector<std::string>& arguments)
{
    std::vector<char*> argv;
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    const pid_t pid = ::fork();
    if (pid < 0)
        return -1;
    // The argument array is built before the fork because the child of a threaded process may only
    // make async-signal-safe calls. _exit keeps it from flushing the parent's copied stdio
    // buffers.
    if (pid == 0) {
        const int null = ::open("/dev/null", O_WRONLY);
        ::dup2(null, STDOUT_FILENO);
        ::dup2(null, STDERR_FILENO);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    int status = 0;
    // An interrupted wait must be repeated: status would still be 0 and read as success.
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) { }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// m_folder comes from m_temp, which the class declares first and so builds first.
TDovecotServer::TDovecotServer(TCertificate certificate)
    : m_folder(m_temp.Path())
{
    // dovecot never runs as root: as root the test hands it to "nobody"
    const passwd* user = ::geteuid() == 0 ? ::getpwnam("nobody") : ::getpwuid(::geteuid());
    if (!user)
        throw std::runtime_error("no user to run dovecot as");
    // The passwd entry lies in static storage that later calls may overwrite, so its values are
    // copied at once.
    m_uid = user->pw_uid;
    m_gid = user->pw_gid;
    m_userName = user->pw_name;
    const group* primary = ::getgrgid(m_gid);
    if (!primary)
        throw std::runtime_error("no group to run dovecot as");
    m_groupName = primary->gr_name;
    if (::access(kDovecot, X_OK) != 0)
        throw std::runtime_error(std::string(kDovecot) + " is missing: scripts/setup.sh installs dovecot-pop3d");

    const std::string ca = (m_folder / "ca").string();
    const std::string server = (m_folder / "server").string();
    WriteFile(m_folder / "server.ext", "subjectAltName=DNS:localhost\n");
    // Each step reads files of the one before, and the first failure ends the chain: a self-signed
    // CA, a key and request for the server, then the CA's signature. The extension file is given
    // at signing because that step does not take extensions from the request by itself. The days
    // count from now, so -1 ends the certificate a day ago while the CA keeps its 2 days.
    const bool made
        = RunProgram({kOpenSsl, "req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes",
                      "-keyout", ca + ".key", "-out", ca + ".pem", "-days", "2", "-subj", "/CN=Tovren Test CA"})
            == 0
        && RunProgram({kOpenSsl, "req", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes",
                       "-keyout", server + ".key", "-out", server + ".csr", "-subj", "/CN=localhost"})
            == 0
        && RunProgram({kOpenSsl, "x509", "-req", "-in", server + ".csr", "-CA", ca + ".pem", "-CAkey", ca + ".key",
                       "-CAcreateserial", "-out", server + ".pem", "-days",
                       certificate == TCertificate::Expired ? "-1" : "2", "-extfile",
                       (m_folder / "server.ext").string()})
            == 0;
    if (!made)
        throw std::runtime_error("openssl could not make the test certificates: scripts/setup.sh installs openssl");

    for (const char* folder : {"run", "mail/Maildir/new", "mail/Maildir/cur", "mail/Maildir/tmp"})
        fs::create_directories(m_folder / folder);
    std::string why;
    for (int attempt = 0; attempt < 3; ++attempt) {
        m_pop3Port = FreePort();
        m_pop3sPort = FreePort();
        // The first port is already released when the second is drawn, so the kernel may hand out
        // the same number twice.
        if (m_pop3sPort == m_pop3Port)
            continue;
        WriteFiles();
        if (Start(why))
            return;
    }
    // The logs go into the message because no object is left to ask for them after the throw.
    throw std::runtime_error("dovecot did not start: " + why + "\n" + Log());
}

// The members are destroyed after this body, so the server has ended before m_temp goes.
TDovecotServer::~TDovecotServer()
{
    Stop();
}

void TDovecotServer::WriteFiles()
{
    const std::string root = m_folder.string();
    // Dovecot starts without root here, so its internal and log-in users are the run user, and the
    // chroot settings are emptied because chroot needs root. The "<" before the certificate and
    // key paths makes dovecot read the files' contents.
    WriteFile(m_folder / "dovecot.conf",
              "base_dir = " + root
                  + "/run\n"
                    "state_dir = "
                  + root
                  + "/run\n"
                    "log_path = "
                  + root
                  + "/dovecot.log\n"
                    "protocols = pop3\n"
                    "listen = 127.0.0.1\n"
                    "default_internal_user = "
                  + m_userName
                  + "\n"
                    "default_internal_group = "
                  + m_groupName
                  + "\n"
                    "default_login_user = "
                  + m_userName
                  + "\n"
                    "first_valid_uid = 1\n"
                    "ssl = yes\n"
                    "ssl_cert = <"
                  + root
                  + "/server.pem\n"
                    "ssl_key = <"
                  + root
                  + "/server.key\n"
                    "disable_plaintext_auth = no\n"
                    "auth_mechanisms = plain\n"
                    "auth_failure_delay = 0\n"
                    "passdb {\n  driver = passwd-file\n  args = "
                  + root
                  + "/users\n}\n"
                    "userdb {\n  driver = passwd-file\n  args = "
                  + root
                  + "/users\n}\n"
                    "mail_location = maildir:"
                  + root
                  + "/mail/Maildir\n"
                    // no penalty that doubles the delay of each further failed log-in
                    "service anvil {\n  chroot =\n  unix_listener anvil-auth-penalty {\n    mode = 0\n  }\n}\n"
                    "service stats {\n  chroot =\n}\n"
                    "service pop3-login {\n  chroot =\n"
                    "  inet_listener pop3 {\n    port = "
                  + std::to_string(m_pop3Port)
                  + "\n  }\n"
                    "  inet_listener pop3s {\n    port = "
                  + std::to_string(m_pop3sPort) + "\n    ssl = yes\n  }\n}\n");
    // One passwd-file line serves both passdb and userdb: name, password with its scheme, uid,
    // gid, an empty field, then the home folder. A colon in the name or password would shift the
    // fields.
    WriteFile(m_folder / "users",
              std::string(kUser) + ":{PLAIN}" + std::string(kPassword) + ":" + std::to_string(m_uid) + ":"
                  + std::to_string(m_gid) + "::" + root + "/mail::\n");
    // Comes after all files are written and before Start, since a child that has dropped root must
    // still read the key and change the maildir.
    GiveToRunUser(m_folder);
}

// Does nothing unless the test runs as root. lchown changes a symbolic link itself and not its
// target.
void TDovecotServer::GiveToRunUser(const fs::path& path) const
{
    if (::geteuid() != 0)
        return;
    if (::lchown(path.c_str(), m_uid, m_gid) != 0)
        throw std::runtime_error("cannot hand " + path.string() + " to " + m_userName);
    if (fs::is_directory(path) && !fs::is_symlink(path))
        for (const auto& entry : fs::recursive_directory_iterator(path))
            if (::lchown(entry.path().c_str(), m_uid, m_gid) != 0)
                throw std::runtime_error("cannot hand " + entry.path().string() + " to " + m_userName);
}

// On false, why holds the reason and no child is left, so the constructor can try again.
bool TDovecotServer::Start(std::string& why)
{
    const std::string config = (m_folder / "dovecot.conf").string();
    // -F keeps dovecot in the foreground, so the forked pid is the server itself and not a
    // launcher that exits.
    std::vector<std::string> arguments{kDovecot, "-F", "-c", config};
    std::vector<char*> argv;
    for (std::string& argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    const std::string errors = (m_folder / kErrorLog).string();
    const bool asRoot = ::geteuid() == 0;
    const pid_t parent = ::getpid();
    m_pid = ::fork();
    if (m_pid < 0) {
        why = "fork failed";
        return false;
    }
    if (m_pid == 0) {
        // The groups must go before the user, because after setuid the process may no longer
        // change them. The codes 125, 126 and 127 turn up in why as dovecot's status.
        if (asRoot && (::setgroups(0, nullptr) != 0 || ::setgid(m_gid) != 0 || ::setuid(m_uid) != 0))
            ::_exit(125);
        // dies with the test, also when the test crashes (set after setuid, which clears it)
        ::prctl(PR_SET_PDEATHSIG, SIGTERM);
        // If the parent died before prctl took effect, no signal would come; a changed parent pid
        // reveals that.
        if (::getppid() != parent)
            ::_exit(126);
        // none of the test's own streams: a server left behind must not hold the test runner's pipe open
        const int null = ::open("/dev/null", O_RDWR);
        // Opened after the change of user, so the run user owns it; appending keeps the errors of
        // earlier attempts.
        const int log = ::open(errors.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
        ::dup2(null, STDIN_FILENO);
        ::dup2(null, STDOUT_FILENO);
        ::dup2(log >= 0 ? log : null, STDERR_FILENO);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(15);
    while (std::chrono::steady_clock::now() < deadline) {
        int status = 0;
        if (::waitpid(m_pid, &status, WNOHANG) == m_pid) {
            // The child is reaped and its pid may be reused, so Stop must not signal it.
            m_pid = -1;
            why = "dovecot ended with status " + std::to_string(WIFEXITED(status) ? WEXITSTATUS(status) : -1);
            return false;
        }
        if (Greets(m_pop3Port))
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    why = "dovecot did not answer within 15 seconds";
    // When the constructor throws, the destructor does not run, so the child has to be ended here.
    Stop();
    return false;
}

void TDovecotServer::Stop() noexcept
{
    // Makes a second call harmless, and keeps kill from getting -1, which would signal every
    // process the user may reach.
    if (m_pid <= 0)
        return;
    ::kill(m_pid, SIGTERM);
    int status = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // Zero means the child still runs. After 10 seconds SIGKILL ends it, and the blocking wait
    // then reaps it.
    while (::waitpid(m_pid, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            ::kill(m_pid, SIGKILL);
            ::waitpid(m_pid, &status, 0);
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    m_pid = -1;
}

// Follows maildir delivery: the mail is written and handed over in tmp, then renamed into new, so
// dovecot never sees half a mail. The counter keeps names apart: 1700000000.M0P1.tovren-test, then
// 1700000001.M1P1.tovren-test.
void TDovecotServer::AddMail(std::string_view bytes)
{
    const std::string name
        = std::to_string(1700000000 + m_mailNumber) + ".M" + std::to_string(m_mailNumber) + "P1.tovren-test";
    ++m_mailNumber;
    const fs::path staged = m_folder / "mail/Maildir/tmp" / name;
    WriteFile(staged, bytes);
    GiveToRunUser(staged);
    fs::rename(staged, m_folder / "mail/Maildir/new" / name);
}

// Both folders count because dovecot moves mails from new to cur once it has seen them.
std::size_t TDovecotServer::MailCount() const
{
    std::size_t count = 0;
    for (const char* folder : {"mail/Maildir/new", "mail/Maildir/cur"})
        for (const auto& entry : fs::directory_iterator(m_folder / folder))
            count += entry.is_regular_file() ? 1 : 0;
    return count;
}

std::string TDovecotServer::Log() const
{
    return ReadFile(m_folder / kErrorLog) + ReadFile(m_folder / "dovecot.log");
}
