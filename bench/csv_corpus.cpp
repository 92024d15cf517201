// The mail sources that scripts/compare-csv.sh converts with two builds (csv_run): the EML folder of the
// run benchmarks (bench/RunFolder.h), one of hard cases and faults (bench/FaultFolder.h), and each of them
// and of the fixture folders as one mbox file and as one DBX file, the mails in the order of their names.
//   csv_corpus OUT [COUNT]
// writes OUT/eml/NAME/, OUT/mbox/NAME.mbox and OUT/dbx/NAME.dbx, the made mails also as a text folder
// (OUT/text/faults/) and a Thunderbird mbox file with deleted mails (OUT/thunderbird/faults); COUNT mails
// to a made folder (default 2000); with LARGE, the two made EML folders of that many mails each, and as
// mbox files, in OUT/large/.
#include "bench/FaultFolder.h"
#include "bench/RunFolder.h"
#include "tests/support/DbxWriter.h"

#include <algorithm>
#include <iterator>
#include <utility>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {
// the files of the folder, not its sub-folders, by name
std::vector<fs::path> FilesOf(const fs::path& folder)
{
    std::vector<fs::path> files;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder))
        if (entry.is_regular_file())
            files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    return files;
}

std::string ReadBytes(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteBytes(const fs::path& path, const std::string& bytes)
{
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

// Each mail after an envelope line, ending in a line break; for Thunderbird, every third mail after a
// status line that marks it deleted and the others after one that does not.
std::string MboxOf(const std::vector<fs::path>& files, bool thunderbird = false)
{
    std::string mbox;
    int index = 0;
    for (const fs::path& file : files) {
        std::string mail = ReadBytes(file);
        if (!mail.empty() && mail.back() != '\n')
            mail += '\n';
        mbox += "From order@tirova.example Mon Jan 15 10:00:00 2024\n";
        if (thunderbird)
            mbox += index++ % 3 == 0 ? "X-Mozilla-Status: 0009\n" : "X-Mozilla-Status: 0001\n";
        mbox += mail;
    }
    return mbox;
}

// CR LF line breaks throughout
std::string CrLf(const std::string& text)
{
    std::string result;
    result.reserve(text.size() + text.size() / 16);
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r'))
            result += '\r';
        result += text[i];
    }
    return result;
}

// the mails as the messages of one DBX file, in a tree deeper than one level, texts over several blocks
std::string DbxOf(const std::vector<fs::path>& files)
{
    TDbxWriter writer;
    std::vector<std::uint32_t> records;
    for (const fs::path& file : files)
        records.push_back(writer.AddMessage(CrLf(ReadBytes(file)), std::nullopt, std::nullopt, 256));
    writer.Finish(records, 3);
    return writer.Bytes();
}
} // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: csv_corpus OUT [COUNT [LARGE]]\n");
        return 2;
    }
    const fs::path out = argv[1];
    const int count = argc > 2 ? std::atoi(argv[2]) : 2000;
    const int large = argc > 3 ? std::atoi(argv[3]) : 0;
    const fs::path fixtures = TOVREN_FIXTURES;

    TRunFolder::WriteFolder(TRunFolder::TTemplates(), count, out / "eml" / "bench");
    TFaultFolder::TWriter(count, 20240115).Write(out / "eml" / "faults");
    TFaultFolder::TWriter(count, 20240116).WriteText(out / "text" / "faults");
    WriteBytes(out / "thunderbird" / "faults", MboxOf(FilesOf(out / "eml" / "faults"), true));
    std::vector<std::pair<std::string, fs::path>> folders{{"run", fixtures / "run"},
                                                          {"mail", fixtures / "mail"},
                                                          {"order", fixtures / "order"},
                                                          {"orderdb", fixtures / "orderdb" / "mails"}};
    for (const fs::directory_entry& made : fs::directory_iterator(out / "eml"))
        folders.emplace_back(made.path().filename().string(), made.path());
    for (const auto& [name, folder] : folders) {
        const std::vector<fs::path> files = FilesOf(folder);
        WriteBytes(out / "mbox" / (name + ".mbox"), MboxOf(files));
        WriteBytes(out / "dbx" / (name + ".dbx"), DbxOf(files));
    }
    if (large > 0) {
        TRunFolder::WriteFolder(TRunFolder::TTemplates(), large, out / "large" / "eml" / "bench");
        TFaultFolder::TWriter(large, 20240117).Write(out / "large" / "eml" / "faults");
        for (const char* name : {"bench", "faults"})
            WriteBytes(out / "large" / "mbox" / (std::string(name) + ".mbox"),
                       MboxOf(FilesOf(out / "large" / "eml" / name)));
    }
    return 0;
}
