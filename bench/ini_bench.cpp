// The in-memory INI file over a file of N keys ("key" in one section, "uidl" the memory of N received mails
// as the project file holds it: one key whose value is their comma text). Each measurement runs in a
// process of its own, so that its peak memory is its own, and prints the best of the rounds in seconds,
// the file's size and the peak memory beside that of a child that reads nothing:
// "load" opens the file, "read" also reads every key (or the UIDLs into the memory of received mails),
// "save" opens it, changes one value and writes it back. Writing the files is not timed.
// Run a Release build: ini_bench [N ...] (default 80000 1000000); -r R measures R times each (default 3).
#include "bench/InChild.h"
#include "common/Tmeminifile.h"
#include "base/Utf.h"
#include "receive/Tuidl.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {
constexpr char16_t kSection[] = u"SECTION";
constexpr char16_t kUidlSection[] = u"UIDL";
constexpr char16_t kAccount[] = u"shop@pop.example.jp";

std::string Number(const char* format, int i)
{
    char text[64];
    std::snprintf(text, sizeof text, format, i);
    return text;
}

// N keys of one section, as the keys of a list are written (Item0, Item1, ...)
void WriteKeys(int count, const fs::path& file)
{
    std::ofstream out(file, std::ios::binary);
    out << "[SYSTEM]\r\nVersion=0\r\n\r\n[SECTION]\r\n";
    for (int i = 0; i < count; ++i)
        out << "Item" << i << "=" << Number("1,2,000000%d,\"/home/shop/mail %07d.eml\"", i) << "\r\n";
    out << "\r\n";
}

// the memory of N received mails, with UIDLs of the length POP3 servers give
void WriteUidls(int count, const fs::path& file)
{
    std::ofstream out(file, std::ios::binary);
    out << "[POP3]\r\nName=POP3\r\nHost=pop.example.jp\r\n\r\n[UIDL]\r\nshop@pop.example.jp=";
    for (int i = 0; i < count; ++i)
        out << (i == 0 ? "" : ",") << Number("000a1b2c%08d5e6f7a8b9c0d", i);
    out << "\r\n\r\n";
}

// The best of the rounds, in a child of its own; run gives the number of keys or UIDLs it met.
template <typename TRun> void Measure(const char* what, int count, const fs::path& file, int rounds, TRun run)
{
    TInChild::Run([&] {
        std::size_t met = 0;
        const double best = TInChild::BestOfRounds(rounds, run, met);
        std::printf("%-10s %8d %8zu %9.3f %8.1f %8.1f\n", what, count, met, best,
                    static_cast<double>(fs::file_size(file)) / (1024.0 * 1024.0), TInChild::PeakMegabytes());
    });
}
} // namespace

int main(int argc, char** argv)
{
    const TInChild::TArgs args = TInChild::ReadArgs(argc, argv, {80000, 1000000}, 3);
    const std::vector<int>& counts = args.counts;
    const int rounds = args.rounds;

    const fs::path folder = fs::temp_directory_path() / ("ini_bench-" + std::to_string(::getpid()));
    fs::create_directories(folder);
    const fs::path keys = folder / "keys.ini";
    const fs::path uidls = folder / "uidl.TovrenR";
    TInChild::Run([] { std::printf("peak MB of a child that reads nothing: %.1f\n", TInChild::PeakMegabytes()); });
    std::printf("%-10s %8s %8s %9s %8s %8s\n", "what", "N", "met", "best s", "file MB", "peak MB");
    for (const int count : counts) {
        WriteKeys(count, keys);
        Measure("key load", count, keys, rounds, [&] { return TMemIniFile(keys).ReadSection(kSection).size(); });
        Measure("key read", count, keys, rounds, [&] {
            const TMemIniFile ini(keys);
            std::size_t read = 0;
            for (int i = 0; i < count; ++i)
                read += !ini.ReadString(kSection, u"Item" + Utf8ToUtf16(std::to_string(i)), u"").empty();
            return read;
        });
        Measure("key save", count, keys, rounds, [&] {
            TMemIniFile ini(keys);
            ini.WriteInteger(u"SYSTEM", u"Version", 0);
            ini.UpdateFile();
            return ini.ReadSection(kSection).size();
        });
        WriteUidls(count, uidls);
        Measure("uidl load", count, uidls, rounds, [&] {
            const TMemIniFile ini(uidls);
            TUidl memory;
            memory.LoadFromIni(ini, kUidlSection);
            const TUidl::TUidlList* list = memory.GetUidl(kAccount);
            return list ? list->size() : 0;
        });
        Measure("uidl save", count, uidls, rounds, [&] {
            TMemIniFile ini(uidls);
            TUidl memory;
            memory.LoadFromIni(ini, kUidlSection);
            memory.SaveToIni(ini, kUidlSection);
            ini.UpdateFile();
            return memory.GetUidl(kAccount)->size();
        });
    }
    fs::remove_all(folder);
    return 0;
}
