// The archive layer over any bytes, read as each of the four families: it unpacks or raises its own
// error, and writes nothing but folders and plain files inside its target folder.
#include "platform/archive/ArchiveExtraction.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <stdlib.h>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>

namespace fs = std::filesystem;

namespace {
// a folder of the run's own, removed when the fuzzer ends
class TTarget
{
public:
    TTarget()
    {
        std::string pattern = (fs::temp_directory_path() / "tovren-archive-fuzz-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr)
            std::abort();
        m_path = pattern;
    }
    ~TTarget()
    {
        std::error_code ignored;
        fs::remove_all(m_path, ignored);
    }
    const fs::path& Path() const noexcept { return m_path; }

private:
    fs::path m_path;
};

const fs::path& Target()
{
    static const TTarget target;
    return target.Path();
}

void CheckAndEmpty(const fs::path& folder)
{
    std::error_code error;
    for (auto it = fs::recursive_directory_iterator(folder, error); !error && it != fs::recursive_directory_iterator();
         it.increment(error)) {
        const fs::file_status status = it->symlink_status();
        if (!fs::is_regular_file(status) && !fs::is_directory(status))
            std::abort();
    }
    for (const auto& entry : fs::directory_iterator(folder))
        fs::remove_all(entry.path());
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const TArchiveLimits limits{200, 4 * 1024 * 1024};
    for (const TArchiveFamily family :
         {TArchiveFamily::afLha, TArchiveFamily::afZip, TArchiveFamily::afCab, TArchiveFamily::afTar}) {
        try {
            ExtractArchive(bytes, u"fuzz.gz", family, Target(), limits);
        } catch (const EArchiveError&) {
        }
        CheckAndEmpty(Target());
    }
    return 0;
}
