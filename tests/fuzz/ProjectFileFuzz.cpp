// Feeds one file's bytes to the project reader, as a project file on disk would reach it (a memory file
// named through /proc). A project that loads is saved into a file of its own and loaded again: it must
// come back equal, for every field the file stores. A key that begins with "[" (only the UIDL section
// takes its keys from the file: the account names) is left out: INI text cannot hold it, since its line
// reads as a section when its value ends with "]".
#include "app/Tproject.h"
#include "base/Exception.h"
#include "common/Tmeminifile.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <sys/mman.h>
#include <unistd.h>

namespace {
// a settings folder of its own for the key that protects the passwords, and a folder for the saved file
const std::filesystem::path& Folder()
{
    static const std::filesystem::path folder = [] {
        std::string name = (std::filesystem::temp_directory_path() / "project-fuzz-XXXXXX").string();
        if (::mkdtemp(name.data()) == nullptr)
            std::abort();
        ::setenv("XDG_CONFIG_HOME", name.c_str(), 1);
        return std::filesystem::path(name);
    }();
    return folder;
}

bool HasKeyLikeASection(const TMemIniFile& ini)
{
    for (const std::u16string& section : ini.ReadSections())
        for (const std::u16string& key : ini.ReadSection(section))
            if (key.starts_with(u'['))
                return true;
    return false;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::filesystem::path saved = Folder() / "saved.TovrenR";
    static const int fd = ::memfd_create("project", MFD_CLOEXEC);
    if (fd < 0 || ::ftruncate(fd, 0) != 0 || ::pwrite(fd, data, size, 0) != static_cast<ssize_t>(size))
        return 0;
    const std::string input = "/proc/self/fd/" + std::to_string(fd);
    TProject project;
    try {
        if (HasKeyLikeASection(TMemIniFile(input)))
            return 0;
        project.LoadFromFile(input);
    } catch (const Exception&) {
        // no mail type, or bytes the ANSI code page cannot read
        return 0;
    }
    std::filesystem::remove(saved);
    project.SaveToFile(saved);
    TProject again;
    again.LoadFromFile(saved);
    if (!again.Equals(project))
        std::abort();
    return 0;
}
