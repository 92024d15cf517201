// The mbox source over a generated mbox file of each size asked for (default 128, 512 and 1024 MB), made
// of the run fixtures' mails into a temporary folder that is removed afterwards. Times the index pass
// (the first GetCount) and the reading of every mail (GetMail), in MB/s, beside `grep -c '^From '` over the
// same file, and prints the peak memory of the process after each size: it must not grow with the file.
// Run a Release build: mbox_bench [MB ...]
#include "sources/Tthunderbirdparser.h"

#include "common/TutilityFileBytes.h"
#include "common/TfileutilsShell.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

extern char** environ;

namespace fs = std::filesystem;

namespace {
using TClock = std::chrono::steady_clock;

const fs::path kFixtures = fs::path(TOVREN_FIXTURES) / "run";

double Seconds(TClock::time_point since)
{
    return std::chrono::duration<double>(TClock::now() - since).count();
}

long PeakKilobytes()
{
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// Mails of the fixtures after envelope lines, with a status header, until the file has the size.
std::int64_t WriteMbox(const fs::path& file, std::int64_t bytes)
{
    std::string block;
    for (const char* name : {"a01-order.eml", "a02-order.eml", "a03-mobile.eml", "a04-cancel.eml", "a06-newsletter.eml",
                             "a13-order-sjis.eml"}) {
        std::string mail = TUtility::LoadFromFile(TFileUtils::FromPath(kFixtures / name));
        if (mail.back() != '\n')
            mail += '\n';
        block += "From order@tirova.example Mon Jan 15 10:00:00 2024\nX-Mozilla-Status: 0001\n" + mail;
    }
    std::ofstream out(file, std::ios::binary);
    std::int64_t written = 0;
    for (; written < bytes; written += static_cast<std::int64_t>(block.size()))
        out.write(block.data(), static_cast<std::streamsize>(block.size()));
    return written;
}

// grep -c over the file; seconds. Its count goes into a file beside it: grep stops at the first match
// when its output is /dev/null.
double TimeGrep(const fs::path& file)
{
    const std::string countFile = (file.parent_path() / "grep-count").string();
    const std::string path = file.string();
    std::vector<char*> argv{const_cast<char*>("grep"), const_cast<char*>("-c"), const_cast<char*>("^From "),
                            const_cast<char*>(path.c_str()), nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, countFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const TClock::time_point start = TClock::now();
    pid_t pid = 0;
    if (posix_spawnp(&pid, "grep", &actions, nullptr, argv.data(), environ) != 0)
        return -1;
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    ::waitpid(pid, &status, 0);
    return Seconds(start);
}

void Run(const fs::path& folder, std::int64_t megabytes)
{
    const fs::path file = folder / "inbox.mbox";
    const std::int64_t bytes = WriteMbox(file, megabytes * 1024 * 1024);
    const double mb = static_cast<double>(bytes) / (1024.0 * 1024.0);
    {
        TThunderbirdParser parser(TFileUtils::FromPath(file));
        TClock::time_point start = TClock::now();
        const int count = parser.GetCount();
        const double index = Seconds(start);
        start = TClock::now();
        std::size_t lines = 0;
        for (int i = 0; i < count; ++i)
            lines += parser.GetMail(i).size();
        const double read = Seconds(start);
        const double grep = TimeGrep(file);
        std::printf("%7.0f MB %8d mails  index %7.0f MB/s  read all %7.0f MB/s  grep -c %7.0f MB/s  "
                    "peak %6ld MB (%zu lines)\n",
                    mb, count, mb / index, mb / read, mb / grep, PeakKilobytes() / 1024, lines);
    }
    fs::remove(file);
}
} // namespace

int main(int argc, char** argv)
{
    std::vector<std::int64_t> sizes;
    for (int i = 1; i < argc; ++i)
        sizes.push_back(std::atoll(argv[i]));
    if (sizes.empty())
        sizes = {128, 512, 1024};
    std::string pattern = (fs::temp_directory_path() / "tovren-mbox-bench-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) {
        std::perror("mkdtemp");
        return 1;
    }
    const fs::path folder = pattern;
    for (const std::int64_t size : sizes)
        Run(folder, size);
    fs::remove_all(folder);
    return 0;
}
