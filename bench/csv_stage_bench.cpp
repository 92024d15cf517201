// The CSV stage of a run on its own: N mails of the run benchmark, from one mbox file, converted once on all
// cores (or read ahead on T threads), then the three CSV files written R times over (SaveCsvFiles, as run_bench
// writes them). Prints the seconds of the run's end after the last mail (Finish: the mobile-address merge and
// the commit), the wall and CPU seconds of each writing, and the peak memory of the process.
// Run a Release build: csv_stage_bench [-r R] [-t T] [-o order|item|cancel] N
#include "app/ConvertAllMails.h"
#include "app/Tcsvconverter.h"

#include "bench/RunFolder.h"
#include "bench/RunSettings.h"
#include "common/TfileutilsShell.h"
#include "sources/Tmboxparser.h"

#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

namespace fs = std::filesystem;

namespace {
double CpuSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}
} // namespace

int main(int argc, char** argv)
{
    int count = 100000;
    int rounds = 3;
    int threads = std::max(1, static_cast<int>(std::thread::hardware_concurrency()) - 1);
    std::string only;
    for (int i = 1; i < argc; ++i) {
        if (std::string(argv[i]) == "-r" && i + 1 < argc)
            rounds = std::atoi(argv[++i]);
        else if (std::string(argv[i]) == "-t" && i + 1 < argc)
            threads = std::atoi(argv[++i]);
        else if (std::string(argv[i]) == "-o" && i + 1 < argc)
            only = argv[++i];
        else
            count = std::atoi(argv[i]);
    }
    std::u16string rootText;
    if (!TFileUtils::CreateTempDirectory(u"", u"", rootText)) {
        std::fprintf(stderr, "no temporary folder\n");
        return 1;
    }
    const fs::path root = TFileUtils::ToPath(rootText);
    const fs::path file = root / "mails.mbox";
    TRunFolder::WriteMbox(TRunFolder::TTemplates(), count, file);

    TCSVConverter converter(std::make_unique<TMBOXParser>(TFileUtils::FromPath(file)), u"");
    converter.SetReadAheadThreads(threads);
    TRunSettings::Apply(converter);
    converter.GetCount();
    converter.Start();
    ConvertAllMails(converter);
    const auto finishStart = std::chrono::steady_clock::now();
    converter.Finish();
    const double finishSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - finishStart).count();

    rusage converted{};
    ::getrusage(RUSAGE_SELF, &converted);
    std::printf("converted %d mails: finished in %.3f s, peak %.1f MB\n", count, finishSeconds,
                static_cast<double>(converted.ru_maxrss) / 1024.0);
    std::vector<TCsvOutput> outputs;
    if (only.empty() || only == "order")
        outputs.push_back({TCsvOutput::TKind::ckOrder, TFileUtils::FromPath(root / "order.csv"), 0, true});
    if (only.empty() || only == "item")
        outputs.push_back({TCsvOutput::TKind::ckItem, TFileUtils::FromPath(root / "item.csv"), 65001, true});
    if (only.empty() || only == "cancel")
        outputs.push_back({TCsvOutput::TKind::ckCancel, TFileUtils::FromPath(root / "cancel.csv"), 65001, true});
    for (int round = 0; round < rounds; ++round) {
        const double cpuStart = CpuSeconds();
        const auto start = std::chrono::steady_clock::now();
        const std::size_t failed = converter.SaveCsvFiles(outputs).size();
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        const double cpuSeconds = CpuSeconds() - cpuStart;
        rusage usage{};
        ::getrusage(RUSAGE_SELF, &usage);
        std::printf("csv %d mails: %.3f s, cpu %.3f s, %zu failed, peak %.1f MB\n", count, seconds, cpuSeconds, failed,
                    static_cast<double>(usage.ru_maxrss) / 1024.0);
        std::fflush(stdout);
    }
    fs::remove_all(root);
    return 0;
}
