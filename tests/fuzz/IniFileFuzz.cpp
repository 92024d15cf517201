// Feeds one file's bytes to the INI reader, as a file on disk would reach it (a memory file named through
// /proc), with every encoding it tells apart: byte-order marks, UTF-8 and the ANSI code page. Every section
// and key is read back in each of the value types, and the text it writes must read back to the same
// sections, keys and values.
#include "base/Exception.h"
#include "common/Tmeminifile.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <sys/mman.h>
#include <unistd.h>
#include <vector>

namespace {
using TContent = std::vector<std::pair<std::u16string, std::vector<std::pair<std::u16string, std::u16string>>>>;

TContent ContentOf(const TMemIniFile& ini)
{
    TContent content;
    for (const std::u16string& section : ini.ReadSections()) {
        auto& entries = content.emplace_back(section, std::vector<std::pair<std::u16string, std::u16string>>()).second;
        for (const std::u16string& key : ini.ReadSection(section)) {
            entries.emplace_back(key, ini.ReadString(section, key, u""));
            (void)ini.ReadInteger(section, key, -1);
            (void)ini.ReadBool(section, key, false);
        }
    }
    return content;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const int fd = ::memfd_create("ini", MFD_CLOEXEC);
    if (fd < 0 || ::ftruncate(fd, 0) != 0 || ::pwrite(fd, data, size, 0) != static_cast<ssize_t>(size))
        return 0;
    try {
        const TMemIniFile ini("/proc/self/fd/" + std::to_string(fd));
        const TContent content = ContentOf(ini);
        TMemIniFile again("/nonexistent/again.ini");
        again.SetText(ini.GetText());
        if (ContentOf(again) != content)
            std::abort();
    } catch (const EInOutError&) {
        // bytes the ANSI code page cannot read
    }
    return 0;
}
