#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

// The files of a folder as ListFolderFiles lists them, kept compactly for a source that holds on to many:
// the folder's path once, and the rest of every file's path in one text of the bytes the file system gave,
// made UTF-16 as the file helpers make names (BytesToUtf16) when it is asked for.
class TFolderFileList
{
public:
    using TFilter = std::function<bool(std::u16string_view name)>;

    TFolderFileList() = default;
    TFolderFileList(const std::u16string& folder, bool recursive, const TFilter& filter = {});

    std::size_t Count() const { return m_ends.size(); }
    // The folder's path (with a trailing delimiter) followed by the file's path inside it.
    std::u16string Path(std::size_t index) const;
    std::vector<std::u16string> Paths() const;

private:
    std::u16string m_folder;
    std::string m_names; // the paths inside the folder, one after another
    std::vector<std::size_t> m_ends;
};
