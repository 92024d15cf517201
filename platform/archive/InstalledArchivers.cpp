/*
 * Puts the archive extraction behind plain function pointers in the style of the archiver
 * libraries. Load picks a row of a constant table and gives the caller a new TArchiverLibrary with
 * that row's entry points. A command runs through RunCommand, which splits the line, picks out the
 * archive and the folder, unpacks under limits and turns the outcome into a return code and a text
 * in the caller's buffer.
 */
#include "platform/archive/InstalledArchivers.h"

#include "base/Exception.h"
#include "base/Utf.h"
#include "platform/archive/ArchiveExtraction.h"
#include "platform/archive/ArchiverCommandLine.h"

#include <array>
#include <cstring>
#include <exception>
#include <filesystem>
#include <string>
#include <vector>

namespace {
constexpr int kCommandError = 0x8001;
constexpr int kArchiveError = 0x8002;

// The text cut to fit the buffer with its terminating zero, never inside a UTF-8 sequence.
void WriteOutput(std::string_view text, char* output, std::uint32_t outputSize)
{
    // Without a buffer the text is dropped, and the return code alone tells the outcome.
    if (output == nullptr || outputSize == 0)
        return;
    std::size_t length = std::min<std::size_t>(text.size(), outputSize - 1);
    // text[length] is the first byte left out. If it continues a UTF-8 sequence, the cut would
    // split a character, so it moves back: a three-byte character and an outputSize of 3 give
    // length 2, then 1, then 0, an empty text.
    while (length > 0 && length < text.size() && (static_cast<unsigned char>(text[length]) & 0xC0) == 0x80)
        --length;
    std::memcpy(output, text.data(), length);
    output[length] = '\0';
}

// The archive and the folder of an extract command; empty when the command is none.
std::vector<std::string> ExtractOperands(TArchiveFamily family, const std::vector<std::string>& words)
{
    bool extract = false;
    std::vector<std::string> operands;
    for (std::size_t i = 0; i < words.size(); ++i) {
        const std::string& word = words[i];
        // For LZH the command is the first word and has no dash, so it is taken here and never
        // becomes an operand.
        if (family == TArchiveFamily::afLha && i == 0) {
            extract = word == "x" || word == "e";
            continue;
        }
        // Switches are recognised only before the first operand; from then on a word with a
        // leading dash is an operand too. "-x -o a.cab out/" leaves a.cab and out/.
        if (operands.empty() && word.size() > 1 && word.front() == '-') {
            extract = extract || word == "-x";
            continue;
        }
        operands.push_back(word);
    }
    // The result is either empty or has at least two entries, which RunCommand relies on when it
    // reads operands 0 and 1.
    if (!extract || operands.size() < 2)
        return {};
    return operands;
}

int RunCommand(TArchiveFamily family, const char* commandLine, char* output, std::uint32_t outputSize)
{
    try {
        const std::vector<std::string> operands
            = ExtractOperands(family, SplitArchiverCommandLine(commandLine == nullptr ? "" : commandLine));
        if (operands.empty()) {
            WriteOutput("コマンドが正しくありません。", output, outputSize);
            return kCommandError;
        }
        // Words after the folder are file patterns. They are checked before unpacking starts, so a
        // refused command writes no files.
        for (std::size_t i = 2; i < operands.size(); ++i) {
            if (operands[i] != "*") {
                WriteOutput("対応していないファイルの指定です: " + operands[i], output, outputSize);
                return kCommandError;
            }
        }
        const std::uint64_t files
            = ExtractArchive(operands[0], family, operands[1], ArchiveLimitsFor(operands[0], operands[1]));
        WriteOutput(std::to_string(files) + "個のファイルを展開しました。", output, outputSize);
        return 0;
    } catch (const Exception& e) {
        // Caught ahead of std::exception because this message is UTF-16 and has to be converted
        // for the byte buffer.
        WriteOutput(Utf16ToUtf8(e.Message()), output, outputSize);
    } catch (const std::exception& e) {
        WriteOutput(e.what(), output, outputSize);
    }
    return kArchiveError;
}

// The entry point signature has no room for the family, so it is a template argument and each
// family gets a function of its own.
template <TArchiveFamily family>
int Command(std::uintptr_t, const char* commandLine, char* output, std::uint32_t outputSize)
{
    return RunCommand(family, commandLine, output, outputSize);
}

template <TArchiveFamily family> int CheckArchive(const char* fileName, int)
{
    try {
        // The null test comes first, as a path must not be built from a null pointer. An exception
        // counts as not readable.
        return fileName != nullptr && IsReadableArchive(fileName, family) ? 1 : 0;
    } catch (const std::exception&) {
        return 0;
    }
}

int GetVersion()
{
    return ArchiveLibraryVersion();
}

// The views point at string literals, so a prefix stays valid in every library made from a row.
struct TInstalled
{
    std::u16string_view Name;
    TArchiverLibrary::TExports Exports;
};

const std::array<TInstalled, 4> kInstalled{{
    {u"UNLHA32.DLL", {"Unlha", Command<TArchiveFamily::afLha>, CheckArchive<TArchiveFamily::afLha>, GetVersion}},
    {u"UNZIP32.DLL", {"UnZip", Command<TArchiveFamily::afZip>, CheckArchive<TArchiveFamily::afZip>, GetVersion}},
    {u"CAB32.DLL", {"Cab", Command<TArchiveFamily::afCab>, CheckArchive<TArchiveFamily::afCab>, GetVersion}},
    {u"TAR32.DLL", {"Tar", Command<TArchiveFamily::afTar>, CheckArchive<TArchiveFamily::afTar>, GetVersion}},
}};

bool SameAsciiText(std::u16string_view a, std::u16string_view b)
{
    const auto upper = [](char16_t c) { return c >= u'a' && c <= u'z' ? static_cast<char16_t>(c - 32) : c; };
    // The sizes are compared first because std::equal reads as many characters from b as a has.
    return a.size() == b.size()
        && std::equal(a.begin(), a.end(), b.begin(), [&](char16_t x, char16_t y) { return upper(x) == upper(y); });
}

class TInstalledArchivers : public IArchiverLibraries
{
public:
    std::unique_ptr<TArchiverLibrary> Load(std::u16string_view name) const override
    {
        for (const TInstalled& installed : kInstalled) {
            // The new library carries the table's spelling: loading "unzip32.dll" gives one named
            // "UNZIP32.DLL".
            if (SameAsciiText(installed.Name, name))
                return std::make_unique<TArchiverLibrary>(std::u16string(installed.Name), installed.Exports);
        }
        return nullptr;
    }
};
} // namespace

const IArchiverLibraries& InstalledArchiverLibraries()
{
    // Built on the first call and kept until the process ends, so callers may hold on to the
    // reference.
    static const TInstalledArchivers installed;
    return installed;
}
