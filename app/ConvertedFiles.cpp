/*
 * Packs file paths into shared buffers and rebuilds each on demand. Add splits a path at its last
 * slash, stores the folder once and appends the name; operator[] finds both again by index. Files
 * /a/b.eml, /a/c.eml and /d/x give folderRuns (0,0), (2,1) and nameEnds 5, 10, 11.
 */
#include "app/ConvertedFiles.h"

#include "base/Exception.h"

#include <algorithm>
#include <cstring>

namespace {
// The top bit of a nameEnds entry, which leaves 31 bits for the offset itself.
constexpr std::uint32_t kWide = 0x80000000;
} // namespace

TConvertedFiles::TConvertedFiles(const std::vector<std::u16string>& paths)
{
    for (const std::u16string& path : paths)
        Add(path);
}

void TConvertedFiles::Add(std::u16string_view path)
{
    // Copy on write: data that another copy still holds is cloned before it is changed.
    if (!m_data || m_data.use_count() > 1)
        m_data = m_data ? std::make_shared<TData>(*m_data) : std::make_shared<TData>();
    TData& data = *m_data;
    // the folder with its last slash
    const std::size_t slash = path.rfind(u'/');
    const std::u16string_view folder
        = slash == std::u16string_view::npos ? std::u16string_view() : path.substr(0, slash + 1);
    const std::u16string_view name = path.substr(folder.size());
    const bool wide = std::any_of(name.begin(), name.end(), [](char16_t unit) { return unit >= 0x100; });
    const std::size_t bytes = wide ? name.size() * sizeof(char16_t) : name.size();
    // Checked before anything is stored, so a throw leaves the list as it was. Offsets must stay
    // below kWide or they would run into the flag.
    if (data.names.size() + bytes >= kWide || data.nameEnds.size() >= UINT32_MAX || data.folders.size() >= UINT32_MAX)
        throw Exception(u"変換したファイルが多すぎます。");
    if (data.folderRuns.empty() || data.folders[data.folderRuns.back().second] != folder) {
        const auto [found, added]
            = data.folderIndexes.try_emplace(std::u16string(folder), static_cast<std::uint32_t>(data.folders.size()));
        if (added)
            data.folders.emplace_back(folder);
        data.folderRuns.emplace_back(static_cast<std::uint32_t>(data.nameEnds.size()), found->second);
    }
    const std::size_t start = data.names.size();
    data.names.resize(start + bytes);
    if (wide)
        std::memcpy(data.names.data() + start, name.data(), bytes);
    else
        std::copy(name.begin(), name.end(), data.names.begin() + static_cast<std::ptrdiff_t>(start));
    data.nameEnds.push_back(static_cast<std::uint32_t>(data.names.size()) | (wide ? kWide : 0));
}

std::u16string TConvertedFiles::operator[](std::size_t index) const
{
    const TData& data = *m_data;
    // Finds the first run that starts after index; the one before it holds the file. For index 1
    // with runs starting at 0 and 2, that is the run at 0.
    const auto run = std::upper_bound(data.folderRuns.begin(), data.folderRuns.end(), index,
                                      [](std::size_t file, const auto& folderRun) { return file < folderRun.first; });
    std::u16string path = data.folders[std::prev(run)->second];
    const std::size_t start = index == 0 ? 0 : data.nameEnds[index - 1] & ~kWide;
    const std::size_t end = data.nameEnds[index] & ~kWide;
    const char* const bytes = data.names.data() + start;
    if ((data.nameEnds[index] & kWide) == 0) {
        // Read as unsigned, because a signed char of 0xE9 would widen to 0xFFE9.
        path.append(reinterpret_cast<const unsigned char*>(bytes),
                    reinterpret_cast<const unsigned char*>(bytes) + (end - start));
    } else {
        const std::size_t units = (end - start) / sizeof(char16_t);
        const std::size_t at = path.size();
        path.resize(at + units);
        // Copied bytewise, since a wide name may start at an odd offset after a narrow one.
        std::memcpy(path.data() + at, bytes, end - start);
    }
    return path;
}

std::vector<std::u16string> TConvertedFiles::ToVector() const
{
    return std::vector<std::u16string>(begin(), end());
}
