#include "app/ConvertedFiles.h"

#include "base/Exception.h"

TConvertedFiles::TConvertedFiles(const std::vector<std::u16string>& paths)
{
    for (const std::u16string& path : paths)
        Add(path);
}

void TConvertedFiles::Add(std::u16string_view path)
{
    if (!m_data || m_data.use_count() > 1)
        m_data = m_data ? std::make_shared<TData>(*m_data) : std::make_shared<TData>();
    TData& data = *m_data;
    // the folder with its last slash
    const std::size_t slash = path.rfind(u'/');
    const std::u16string_view folder
        = slash == std::u16string_view::npos ? std::u16string_view() : path.substr(0, slash + 1);
    const std::u16string_view name = path.substr(folder.size());
    if (data.names.size() + name.size() > UINT32_MAX || data.folders.size() >= UINT32_MAX)
        throw Exception(u"変換したファイルが多すぎます。");
    std::uint32_t index = 0;
    if (!data.folderOf.empty() && data.folders[data.folderOf.back()] == folder) {
        index = data.folderOf.back();
    } else {
        const auto [found, added]
            = data.folderIndexes.try_emplace(std::u16string(folder), static_cast<std::uint32_t>(data.folders.size()));
        if (added)
            data.folders.emplace_back(folder);
        index = found->second;
    }
    data.names += name;
    data.nameEnds.push_back(static_cast<std::uint32_t>(data.names.size()));
    data.folderOf.push_back(index);
}

std::u16string TConvertedFiles::operator[](std::size_t index) const
{
    const TData& data = *m_data;
    const std::size_t start = index == 0 ? 0 : data.nameEnds[index - 1];
    return data.folders[data.folderOf[index]] + data.names.substr(start, data.nameEnds[index] - start);
}

std::vector<std::u16string> TConvertedFiles::ToVector() const
{
    return std::vector<std::u16string>(begin(), end());
}
