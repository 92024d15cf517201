// A conversion run as the conversion worker drives it: TCSVConverter over a folder of N EML files (order,
// mobile-order and cancellation mails made from the run fixtures, each order number its own, with a date
// condition on), then the three CSV files. Writing the folder is not timed; listing it, reading, parsing
// and storing every mail and writing the CSV files is. Prints mails/s, the time per mail against that of
// the smallest run (in CPU time, which other work on the machine disturbs less than the wall clock), the
// memory in use after each run and the peak of the process.
// Run a Release build: run_bench [N ...] (default 1000 5000 20000 50000).
#include "app/ConvertAllMails.h"
#include "app/Tcsvconverter.h"

#include "app/Tloadmailcondition.h"
#include "bench/RunFolder.h"
#include "common/TutilityFileBytes.h"
#include "common/TfileutilsShell.h"
#include "sources/Temlparser.h"

#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <ctime>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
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

long PeakMemoryKb()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

long CurrentMemoryKb()
{
    long pages = 0;
    long resident = 0;
    std::ifstream("/proc/self/statm") >> pages >> resident;
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

struct TResult
{
    double mailSeconds = 0;
    double csvSeconds = 0;
    double cpuSeconds = 0;
    std::size_t converted = 0;
    int failed = 0;
};

TResult Run(const fs::path& mails, const fs::path& out)
{
    TResult result;
    const double cpuStart = CpuSeconds();
    const auto start = TClock::now();
    TCSVConverter converter(std::make_unique<TEMLParser>(TFileUtils::FromPath(mails)), u"");
    TLoadMailCondition condition = TLoadMailCondition::SingleDate(EncodeDateTime(2024, 1, 1), ldtAfter);
    condition.SetIsCheckDate(true);
    converter.SetLoadCondition(condition);
    converter.SetItemChoices({u"色", u"サイズ"});
    converter.SetFieldOptions(TFieldOptions({TFieldOptions::foWrapping, TFieldOptions::foDeliveryCost}),
                              {OrderItem::TTirovaOrderItem::ddtDay, OrderItem::TTirovaOrderItem::ddtTime,
                               OrderItem::TTirovaOrderItem::ddtNote});
    converter.Start();
    result.failed = static_cast<int>(ConvertAllMails(converter).size());
    converter.Finish();
    const auto csvStart = TClock::now();
    converter.SaveOrderCsv(TFileUtils::FromPath(out / "order.csv"), 0, true);
    converter.SaveItemCsv(TFileUtils::FromPath(out / "item.csv"), 65001, true);
    converter.SaveCancelCsv(TFileUtils::FromPath(out / "cancel.csv"), 65001, true);
    const auto end = TClock::now();
    result.cpuSeconds = CpuSeconds() - cpuStart;
    result.mailSeconds = std::chrono::duration<double>(csvStart - start).count();
    result.csvSeconds = std::chrono::duration<double>(end - csvStart).count();
    result.converted = converter.GetConvertedFiles().size();
    return result;
}
} // namespace

int main(int argc, char** argv)
{
    std::vector<int> counts;
    for (int i = 1; i < argc; ++i)
        counts.push_back(std::atoi(argv[i]));
    if (counts.empty())
        counts = {1000, 5000, 20000, 50000};

    std::u16string rootText;
    if (!TFileUtils::CreateTempDirectory(u"", u"", rootText)) {
        std::fprintf(stderr, "no temporary folder\n");
        return 1;
    }
    const fs::path root = TFileUtils::ToPath(rootText);
    const TRunFolder::TTemplates templates;
    double firstCpuPerMail = 0;
    std::printf("%8s %10s %7s %9s %7s %9s %9s %8s %10s %8s %8s\n", "mails", "converted", "failed", "mails s", "csv s",
                "mails/s", "cpu s", "cpu x", "cpu mail/s", "RSS MB", "peak MB");
    for (const int count : counts) {
        TRunFolder::WriteFolder(templates, count, root / "mails");
        fs::create_directories(root / "out");
        const TResult result = Run(root / "mails", root / "out");
        const double total = result.mailSeconds + result.csvSeconds;
        const double cpuPerMail = result.cpuSeconds / count;
        if (firstCpuPerMail == 0)
            firstCpuPerMail = cpuPerMail;
        std::printf("%8d %10zu %7d %9.3f %7.3f %9.0f %9.3f %8.2f %10.0f %8.1f %8.1f\n", count, result.converted,
                    result.failed, result.mailSeconds, result.csvSeconds, count / total, result.cpuSeconds,
                    cpuPerMail / firstCpuPerMail, count / result.cpuSeconds, CurrentMemoryKb() / 1024.0,
                    PeakMemoryKb() / 1024.0);
    }
    fs::remove_all(root);
    return 0;
}
