// The listing of an EML folder as a conversion run starts it, over a folder of N empty "mNNNNNNN.eml"
// files, on one thread: the EML source built ("eml": ListFolderFiles with its filter, the names it keeps)
// and ListFolderFiles without a filter ("list"). Writing the folder is not timed. Each measurement runs in
// a process of its own, so that its peak memory is its own, and prints the best of the rounds in seconds
// and microseconds per file, and the peak memory beside that of a child that lists nothing.
// Run a Release build: folder_bench [N ...] (default 20000 100000); -r R lists R times each (default 5).
#include "bench/InChild.h"
#include "common/TfileutilsShell.h"
#include "sources/FolderFiles.h"
#include "sources/Temlparser.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

namespace fs = std::filesystem;

namespace {

void WriteFolder(int count, const fs::path& folder)
{
    fs::remove_all(folder);
    fs::create_directories(folder);
    for (int i = 0; i < count; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "m%07d.eml", i);
        std::ofstream(folder / name);
    }
}

// The best of the rounds of one listing, in a child of its own; list gives the number of files listed.
template <typename TList> void Measure(const char* what, int count, int rounds, TList list)
{
    TInChild::Run([&] {
        std::size_t listed = 0;
        const double best = TInChild::BestOfRounds(rounds, list, listed);
        std::printf("%-5s %8d %7zu %9.4f %8.3f %8.1f\n", what, count, listed, best, best * 1e6 / count,
                    TInChild::PeakMegabytes());
    });
}
} // namespace

int main(int argc, char** argv)
{
    const TInChild::TArgs args = TInChild::ReadArgs(argc, argv, {20000, 100000}, 5);
    const std::vector<int>& counts = args.counts;
    const int rounds = args.rounds;

    std::u16string rootText;
    if (!TFileUtils::CreateTempDirectory(u"", u"", rootText)) {
        std::fprintf(stderr, "no temporary folder\n");
        return 1;
    }
    const fs::path folder = TFileUtils::ToPath(rootText) / "mails";
    const std::u16string folderText = TFileUtils::FromPath(folder);
    TInChild::Run([] { std::printf("peak MB of a child that lists nothing: %.1f\n", TInChild::PeakMegabytes()); });
    std::printf("%-5s %8s %7s %9s %8s %8s\n", "what", "files", "listed", "best s", "us/file", "peak MB");
    for (const int count : counts) {
        WriteFolder(count, folder);
        Measure("eml", count, rounds, [&] { return static_cast<std::size_t>(TEMLParser(folderText).GetCount()); });
        Measure("list", count, rounds, [&] { return ListFolderFiles(folderText, false).size(); });
    }
    fs::remove_all(TFileUtils::ToPath(rootText));
    return 0;
}
