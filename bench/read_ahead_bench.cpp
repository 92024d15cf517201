// The read-ahead of a conversion run alone: the mails of run_bench's folder of N EML files (or, with -m, of
// the same mails in one mbox file) made on T threads by TMailReadAhead and taken in order by a run that
// does nothing else with them than give them back, so that the threads make mails as fast as they can; with
// -w US the run spends US microseconds of CPU on each mail as a slower run would, so that the threads wait
// for it. Writing the folder is not timed; listing it is, apart. Each thread count runs in a process of its
// own and prints the wall time, the CPU time per mail, the part of it in the kernel, the context switches
// a mail (voluntary: waits; involuntary: preemptions), the CPU time of the run's thread per mail and the
// peak memory.
// Run a Release build: read_ahead_bench [-m] [-w US] [-t T ...] [N] (default N 100000, T 1 2 4 8 and all
// cores but one).
#include "app/MailReadAhead.h"

#include "bench/InChild.h"
#include "bench/RunFolder.h"
#include "bench/RunSettings.h"
#include "common/TfileutilsShell.h"
#include "orderdb/CsvLayout.h"
#include "sources/Temlparser.h"
#include "sources/Tmboxparser.h"

#include <sys/resource.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace fs = std::filesystem;

namespace {
using TClock = std::chrono::steady_clock;

double Seconds(const timeval& time)
{
    return static_cast<double>(time.tv_sec) + static_cast<double>(time.tv_usec) / 1e6;
}

double ThreadCpuSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

// the run's thread busy, as a run that converts each mail would be (the steady clock is read without a
// system call, the thread's CPU clock is not)
void Spend(double microseconds)
{
    const auto until = TClock::now() + std::chrono::duration<double, std::micro>(microseconds);
    while (TClock::now() < until) { }
}

void Measure(const fs::path& mails, int count, int threads, double workMicroseconds, bool unordered)
{
    TInChild::Run([&] {
        const auto start = TClock::now();
        std::unique_ptr<TBasicMailParser> source = TRunFolder::Source(mails);
        std::mutex sourceLock;
        const int end = source->GetCount();
        const auto listed = TClock::now();
        rusage before{};
        ::getrusage(RUSAGE_SELF, &before);
        const double runStart = ThreadCpuSeconds();
        const TLoadMailCondition condition = TRunSettings::Condition();
        const TCsvLayout layout(TRunSettings::ItemChoices(), TRunSettings::DeliveryDateTypes(),
                                TRunSettings::FieldOptions());
        std::atomic<int> records = 0;
        if (unordered) {
            std::atomic<int> next = 0;
            const auto make = [&] {
                for (int i = next++; i < end; i = next++) {
                    TBasicMailParser::TMailMaker maker;
                    {
                        const std::lock_guard lock(sourceLock);
                        maker = source->PrepareMail(i, u"");
                    }
                    records += PrepareMail(maker(), &condition, layout).record ? 1 : 0;
                }
            };
            std::vector<std::thread> pool;
            for (int i = 0; i < threads; ++i)
                pool.emplace_back(make);
            for (std::thread& thread : pool)
                thread.join();
        } else {
            TMailReadAhead readAhead(*source, sourceLock, u"", &condition, layout, threads, 0, end);
            while (std::optional<TPreparedMail> mail = readAhead.Take()) {
                // the store takes the record and frees it on a thread of its own
                if (mail->record) {
                    ++records;
                    const TStoredRecord stored = std::move(*mail->record);
                }
                if (workMicroseconds > 0)
                    Spend(workMicroseconds);
                readAhead.GiveBack(std::move(*mail));
            }
        }
        const double run = ThreadCpuSeconds() - runStart;
        const auto done = TClock::now();
        rusage after{};
        ::getrusage(RUSAGE_SELF, &after);
        const double user = Seconds(after.ru_utime) - Seconds(before.ru_utime);
        const double system = Seconds(after.ru_stime) - Seconds(before.ru_stime);
        const double perMail = 1e6 / count;
        std::printf(
            "%7d %8d %7d %8.3f %8.3f %9.0f %8.1f %8.1f %7.2f %7.2f %7.1f %8.1f\n", threads, count, records.load(),
            std::chrono::duration<double>(listed - start).count(), std::chrono::duration<double>(done - listed).count(),
            count / std::chrono::duration<double>(done - listed).count(), (user + system) * perMail, system * perMail,
            static_cast<double>(after.ru_nvcsw - before.ru_nvcsw) / count,
            static_cast<double>(after.ru_nivcsw - before.ru_nivcsw) / count, run * perMail, TInChild::PeakMegabytes());
    });
}
} // namespace

int main(int argc, char** argv)
{
    int count = 100000;
    std::vector<int> threads;
    bool mbox = false;
    bool unordered = false;
    double workMicroseconds = 0;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "-m")
            mbox = true;
        else if (arg == "-u")
            unordered = true;
        else if (arg == "-w" && i + 1 < argc)
            workMicroseconds = std::atof(argv[++i]);
        else if (arg == "-t" && i + 1 < argc)
            threads.push_back(std::atoi(argv[++i]));
        else
            count = std::atoi(argv[i]);
    }
    if (threads.empty())
        threads = {1, 2, 4, 8, std::max(1, static_cast<int>(std::thread::hardware_concurrency()) - 1)};

    std::u16string rootText;
    if (!TFileUtils::CreateTempDirectory(u"", u"", rootText)) {
        std::fprintf(stderr, "no temporary folder\n");
        return 1;
    }
    const fs::path root = TFileUtils::ToPath(rootText);
    const fs::path mails = mbox ? root / "mails.mbox" : root / "mails";
    const TRunFolder::TTemplates templates;
    if (mbox)
        TRunFolder::WriteMbox(templates, count, mails);
    else
        TRunFolder::WriteFolder(templates, count, mails);
    std::printf("%7s %8s %7s %8s %8s %9s %8s %8s %7s %7s %7s %8s\n", "threads", "mails", "records", "list s", "make s",
                "mails/s", "cpu us", "sys us", "vcsw", "ivcsw", "run us", "peak MB");
    for (const int t : threads)
        Measure(mails, count, t, workMicroseconds, unordered);
    fs::remove_all(root);
    return 0;
}
