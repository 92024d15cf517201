// A conversion run as the conversion worker drives it: TCSVConverter over a folder of N EML files (order,
// mobile-order and cancellation mails made from the run fixtures, each order number its own, with a date
// condition on), then the three CSV files together (SaveCsvFiles). Writing the folder is not timed; listing
// it, reading, parsing and storing every mail and writing the CSV files is. Each size runs with the mails
// made one by one on the converting thread ("1") and read ahead on all cores, each in a process of its own
// so that its peak memory is its own, beside a plain read of every file of the folder (list, open, read,
// close) on one thread and on all cores. Prints mails/s of the whole run, the CPU time, and the peak memory.
// Run a Release build: run_bench [N ...] (default 1000 20000 100000); -t T reads ahead on T threads in
// place of all cores but one; -m runs the same mails from one mbox file too ("mbox"), whose mails have no
// files to count as converted.
#include "app/ConvertAllMails.h"
#include "app/Tcsvconverter.h"

#include "bench/RunFolder.h"
#include "bench/RunSettings.h"
#include "common/TfileutilsShell.h"
#include "sources/FolderFiles.h"
#include "sources/Temlparser.h"
#include "sources/Tmboxparser.h"
#include "system/FileDescriptor.h"
#include "system/FileIo.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace fs = std::filesystem;

namespace {
using TClock = std::chrono::steady_clock;

double CpuSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

struct TResult
{
    double mailSeconds = 0;
    double csvSeconds = 0;
    double cpuSeconds = 0;
    std::size_t converted = 0;
    std::size_t failed = 0;
};

// mails: the folder of EML files, or the mbox file
TResult Run(const fs::path& mails, const fs::path& out, int threads)
{
    TResult result;
    const double cpuStart = CpuSeconds();
    const auto start = TClock::now();
    std::unique_ptr<TBasicMailParser> source = TRunFolder::Source(mails);
    TCSVConverter converter(std::move(source), u"");
    converter.SetReadAheadThreads(threads);
    TRunSettings::Apply(converter);
    converter.GetCount();
    converter.Start();
    result.failed = ConvertAllMails(converter).size();
    converter.Finish();
    const auto csvStart = TClock::now();
    result.failed
        += converter
               .SaveCsvFiles({{TCsvOutput::TKind::ckOrder, TFileUtils::FromPath(out / "order.csv"), 0, true},
                              {TCsvOutput::TKind::ckItem, TFileUtils::FromPath(out / "item.csv"), 65001, true},
                              {TCsvOutput::TKind::ckCancel, TFileUtils::FromPath(out / "cancel.csv"), 65001, true}})
               .size();
    const auto end = TClock::now();
    result.cpuSeconds = CpuSeconds() - cpuStart;
    result.mailSeconds = std::chrono::duration<double>(csvStart - start).count();
    result.csvSeconds = std::chrono::duration<double>(end - csvStart).count();
    result.converted = converter.GetConvertedFileCount();
    return result;
}

// Lists the folder and reads every file whole, each of the threads taking the next file.
TResult PlainRead(const fs::path& mails, int threads)
{
    TResult result;
    const double cpuStart = CpuSeconds();
    const auto start = TClock::now();
    const std::vector<std::u16string> files = ListFolderFiles(TFileUtils::FromPath(mails), false);
    std::atomic<std::size_t> next = 0;
    std::atomic<std::size_t> bytes = 0;
    const auto read = [&] {
        std::string content;
        for (std::size_t i = next++; i < files.size(); i = next++) {
            const TFileDescriptor fd = TFileDescriptor::Open(TFileUtils::ToPath(files[i]), O_RDONLY);
            content.clear();
            TFileIo::ReadAll(fd.Get(), content);
            bytes += content.size();
        }
    };
    std::vector<std::thread> workers;
    for (int i = 1; i < threads; ++i)
        workers.emplace_back(read);
    read();
    for (std::thread& worker : workers)
        worker.join();
    result.mailSeconds = std::chrono::duration<double>(TClock::now() - start).count();
    result.cpuSeconds = CpuSeconds() - cpuStart;
    result.converted = files.size();
    return result;
}

// The measurement in a child process of its own, with its peak memory.
template <typename TMeasure> void InChild(const char* what, int count, int threads, TMeasure measure)
{
    std::fflush(stdout);
    const pid_t child = ::fork();
    if (child == 0) {
        const TResult result = measure();
        const double total = result.mailSeconds + result.csvSeconds;
        rusage usage{};
        ::getrusage(RUSAGE_SELF, &usage);
        std::printf("%-8s %8d %7d %9zu %6zu %8.3f %7.3f %9.0f %8.3f %8.1f\n", what, count, threads, result.converted,
                    result.failed, result.mailSeconds, result.csvSeconds, count / total, result.cpuSeconds,
                    static_cast<double>(usage.ru_maxrss) / 1024.0);
        std::fflush(stdout);
        ::_exit(0);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
}
} // namespace

int main(int argc, char** argv)
{
    std::vector<int> counts;
    int threads = std::max(1, static_cast<int>(std::thread::hardware_concurrency())) - 1;
    bool mbox = false;
    for (int i = 1; i < argc; ++i) {
        if (std::string(argv[i]) == "-t" && i + 1 < argc)
            threads = std::atoi(argv[++i]);
        else if (std::string(argv[i]) == "-m")
            mbox = true;
        else
            counts.push_back(std::atoi(argv[i]));
    }
    if (counts.empty())
        counts = {1000, 20000, 100000};

    std::u16string rootText;
    if (!TFileUtils::CreateTempDirectory(u"", u"", rootText)) {
        std::fprintf(stderr, "no temporary folder\n");
        return 1;
    }
    const fs::path root = TFileUtils::ToPath(rootText);
    const fs::path mails = root / "mails";
    const fs::path out = root / "out";
    const TRunFolder::TTemplates templates;
    const int cores = static_cast<int>(std::thread::hardware_concurrency());
    std::printf("%-8s %8s %7s %9s %6s %8s %7s %9s %8s %8s\n", "what", "mails", "threads", "converted", "failed",
                "mails s", "csv s", "mails/s", "cpu s", "peak MB");
    for (const int count : counts) {
        TRunFolder::WriteFolder(templates, count, mails);
        fs::create_directories(out);
        InChild("read", count, 1, [&] { return PlainRead(mails, 1); });
        InChild("read", count, cores, [&] { return PlainRead(mails, cores); });
        InChild("run", count, 1, [&] { return Run(mails, out, 0); });
        InChild("run", count, threads + 1, [&] { return Run(mails, out, threads); });
        if (mbox) {
            const fs::path file = root / "mails.mbox";
            TRunFolder::WriteMbox(templates, count, file);
            InChild("mbox", count, 1, [&] { return Run(file, out, 0); });
            InChild("mbox", count, threads + 1, [&] { return Run(file, out, threads); });
            fs::remove(file);
        }
    }
    fs::remove_all(root);
    return 0;
}
