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

const fs::path kFixtures = fs::path(TOVREN_FIXTURES) / "run";
// the order numbers the fixture mails carry, as ASCII inside their ISO-2022-JP bodies
const std::string kOrderNumber = "123456-20240115-0000100001";
const std::string kCancelNumber = "123456-20240110-0000099999";

// a missing fixture stops the run instead of timing empty mails
std::string ReadFile(const fs::path& path)
{
    return TUtility::LoadFromFile(TFileUtils::FromPath(path));
}

std::string Replace(std::string text, const std::string& from, const std::string& to)
{
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

std::string Number(int order)
{
    char text[40];
    std::snprintf(text, sizeof text, "123456-20240115-%010d", order);
    return text;
}

struct TTemplates
{
    std::string order = ReadFile(kFixtures / "a01-order.eml");
    std::string orderSjis = ReadFile(kFixtures / "a13-order-sjis.eml");
    std::string mobile = ReadFile(kFixtures / "a03-mobile.eml");
    std::string cancel = ReadFile(kFixtures / "a04-cancel.eml");
    std::string newsletter = ReadFile(kFixtures / "a06-newsletter.eml");
};

// Of every 20 mails: 13 orders, 1 second mail of an order, 3 mobile-order mails, 2 cancellations and one
// newsletter. The Shift_JIS order carries its number in Base64, so it keeps its own (a duplicate).
void WriteFolder(const TTemplates& templates, int count, const fs::path& folder)
{
    fs::remove_all(folder);
    fs::create_directories(folder);
    int orders = 0;
    for (int i = 0; i < count; ++i) {
        const int slot = i % 20;
        const std::string recent = Number(std::max(0, orders - 1 - i % 7));
        std::string mail;
        if (slot < 13)
            mail = Replace(templates.order, kOrderNumber, Number(orders++));
        else if (slot == 13)
            mail = templates.orderSjis;
        else if (slot < 17)
            mail = Replace(templates.mobile, kOrderNumber, recent);
        else if (slot < 19)
            mail = Replace(templates.cancel, kCancelNumber, recent);
        else
            mail = templates.newsletter;
        char name[32];
        std::snprintf(name, sizeof name, "m%07d.eml", i);
        std::ofstream(folder / name, std::ios::binary) << mail;
    }
    // the kernel's write-back of the new files is no part of the run
    ::sync();
}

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
    const TTemplates templates;
    double firstCpuPerMail = 0;
    std::printf("%8s %10s %7s %9s %7s %9s %9s %8s %10s %8s %8s\n", "mails", "converted", "failed", "mails s", "csv s",
                "mails/s", "cpu s", "cpu x", "cpu mail/s", "RSS MB", "peak MB");
    for (const int count : counts) {
        WriteFolder(templates, count, root / "mails");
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
