#include "sources/FolderFileList.h"

#include "base/Utf.h"
#include "mail/MailText.h"
#include "sources/FolderEntryKind.h"
#include "system/FileDescriptor.h"

#include <dirent.h>
#include <fcntl.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <utility>

namespace {
struct TDirectoryCloser
{
    void operator()(DIR* dir) const noexcept { ::closedir(dir); }
};
using TDirectory = std::unique_ptr<DIR, TDirectoryCloser>;

// The folder at path, a link at its end followed only when asked; null when it cannot be read.
TDirectory OpenFolder(const std::string& path, bool followLink)
{
    TFileDescriptor fd = TFileDescriptor::Open(path, O_RDONLY | O_DIRECTORY | (followLink ? 0 : O_NOFOLLOW));
    if (!fd.IsOpen())
        return nullptr;
    DIR* dir = ::fdopendir(fd.Get());
    if (dir != nullptr)
        fd.Release();
    return TDirectory(dir);
}

constexpr char16_t AsciiUpper(char16_t unit)
{
    return unit >= u'a' && unit <= u'z' ? static_cast<char16_t>(unit ^ 0x20) : unit;
}

// A name in the texts of a folder's names: its bytes as the file system gave them and, for a name that is
// not all ASCII, its UTF-16 text as the file helpers read names (BytesToUtf16) with the upper-cased text
// right after it. An ASCII name is its own text, upper-cased unit by unit as it is compared, which gives
// the same. The first units of the upper-cased name, one byte each, decide most comparisons: up to the
// first unit from 0xFF on, which counts as 0xFF and ends them.
struct TName
{
    std::uint64_t head = 0;
    std::size_t byteOffset = 0;
    std::size_t textOffset = 0;
    // a name of a folder entry has at most 255 bytes, and no more UTF-16 units than bytes
    std::uint16_t byteSize = 0;
    std::uint16_t size = 0;
    bool ascii = true;
};

// The names of one folder, read one after another into one text.
class TFolderNames
{
public:
    // Appends the name; Keep or Drop it before the next.
    TName Read(std::string_view bytes)
    {
        TName name;
        name.byteOffset = m_bytes.size();
        name.byteSize = static_cast<std::uint16_t>(bytes.size());
        m_bytes += bytes;
        name.ascii = std::all_of(bytes.begin(), bytes.end(), [](char c) { return (c & 0x80) == 0; });
        name.textOffset = m_text.size();
        if (!name.ascii)
            m_text += BytesToUtf16(bytes);
        name.size = static_cast<std::uint16_t>(name.ascii ? bytes.size() : m_text.size() - name.textOffset);
        return name;
    }
    void Keep(TName name, std::vector<TName>& names)
    {
        if (!name.ascii)
            m_text += TMailText::AnsiUpperCase(Text(name));
        bool ended = false;
        for (std::uint32_t i = 0; i < sizeof name.head; ++i) {
            const char16_t unit = ended || i >= name.size ? 0 : KeyUnit(name, i);
            ended = ended || unit >= 0xFF;
            name.head = name.head << 8 | std::min<char16_t>(unit, 0xFF);
        }
        names.push_back(name);
    }
    void Drop(const TName& name)
    {
        m_bytes.resize(name.byteOffset);
        m_text.resize(name.textOffset);
    }

    // the name's text, until the next call
    std::u16string_view Text(const TName& name)
    {
        if (!name.ascii)
            return std::u16string_view(m_text).substr(name.textOffset, name.size);
        const std::string_view bytes = Bytes(name);
        m_asciiText.assign(bytes.begin(), bytes.end());
        return m_asciiText;
    }
    // the name as the file system gave it
    std::string_view Bytes(const TName& name) const
    {
        return std::string_view(m_bytes).substr(name.byteOffset, name.byteSize);
    }
    // by the upper-cased UTF-16 units, then by the exact name, so that names that differ only in case
    // still come in a fixed order
    void Sort(std::vector<TName>& names) const
    {
        std::sort(names.begin(), names.end(), [this](const TName& a, const TName& b) { return Less(a, b); });
    }

private:
    char16_t Unit(const TName& name, std::uint32_t i) const
    {
        return name.ascii ? static_cast<char16_t>(m_bytes[name.byteOffset + i]) : m_text[name.textOffset + i];
    }
    char16_t KeyUnit(const TName& name, std::uint32_t i) const
    {
        return name.ascii ? AsciiUpper(Unit(name, i)) : m_text[name.textOffset + name.size + i];
    }

    bool Less(const TName& a, const TName& b) const
    {
        if (a.head != b.head)
            return a.head < b.head;
        const std::uint32_t common = std::min(a.size, b.size);
        for (std::uint32_t i = 0; i < common; ++i) {
            const char16_t unitA = KeyUnit(a, i);
            const char16_t unitB = KeyUnit(b, i);
            if (unitA != unitB)
                return unitA < unitB;
        }
        if (a.size != b.size)
            return a.size < b.size;
        for (std::uint32_t i = 0; i < common; ++i) {
            const char16_t unitA = Unit(a, i);
            const char16_t unitB = Unit(b, i);
            if (unitA != unitB)
                return unitA < unitB;
        }
        return false;
    }

    std::string m_bytes;
    // the texts of the names that are not all ASCII
    std::u16string m_text;
    std::u16string m_asciiText;
};

// Room for more without giving up the doubling of storage across many sub-folders.
template <typename TContainer> void ReserveMore(TContainer& container, std::size_t more)
{
    if (container.capacity() - container.size() < more)
        container.reserve(std::max(container.size() + more, 2 * container.capacity()));
}

class TLister
{
public:
    TLister(std::string& paths, std::vector<std::size_t>& ends, bool recursive, const TFolderFileList::TFilter& filter)
        : m_paths(paths)
        , m_ends(ends)
        , m_recursive(recursive)
        , m_filter(filter)
    {
    }

    // The files of the folder at path (with a trailing delimiter), each as prefix (the bytes of its path
    // inside the listed folder) and name, then those of its sub-folders.
    void List(TDirectory dir, const std::string& path, const std::string& prefix)
    {
        for (const std::string& sub : AddFiles(std::move(dir), prefix)) {
            const std::string subPath = path + sub;
            // a folder that became a link since it was read is passed over too
            if (TDirectory subDir = OpenFolder(subPath, false))
                List(std::move(subDir), subPath + '/', prefix + sub + '/');
        }
    }

private:
    // Adds the folder's files in order and gives the names of its sub-folders in order.
    std::vector<std::string> AddFiles(TDirectory dir, const std::string& prefix)
    {
        TFolderNames names;
        std::vector<TName> files;
        std::vector<TName> folders;
        while (const dirent* entry = ::readdir(dir.get())) {
            const std::string_view bytes(entry->d_name);
            if (bytes == "." || bytes == "..")
                continue;
            const TFolderEntryKind kind = FolderEntryKind(::dirfd(dir.get()), entry->d_name, entry->d_type);
            if (kind == TFolderEntryKind::fekFolder && m_recursive)
                names.Keep(names.Read(bytes), folders);
            if (kind != TFolderEntryKind::fekPlainFile)
                continue;
            const TName name = names.Read(bytes);
            if (m_filter && !m_filter(names.Text(name)))
                names.Drop(name);
            else
                names.Keep(name, files);
        }
        dir.reset();
        names.Sort(files);
        names.Sort(folders);
        std::size_t units = files.size() * prefix.size();
        for (const TName& file : files)
            units += file.byteSize;
        ReserveMore(m_paths, units);
        ReserveMore(m_ends, files.size());
        for (const TName& file : files) {
            m_paths += prefix;
            m_paths += names.Bytes(file);
            m_ends.push_back(m_paths.size());
        }
        std::vector<std::string> subs;
        subs.reserve(folders.size());
        for (const TName& folder : folders)
            subs.emplace_back(names.Bytes(folder));
        return subs;
    }

    std::string& m_paths;
    std::vector<std::size_t>& m_ends;
    const bool m_recursive;
    const TFolderFileList::TFilter& m_filter;
};
} // namespace

TFolderFileList::TFolderFileList(const std::u16string& folder, bool recursive, const TFilter& filter)
{
    // an empty path would otherwise name the current folder
    if (folder.empty())
        return;
    m_folder = folder.back() == u'/' ? folder : folder + u'/';
    const std::string path = Utf16ToBytes(m_folder);
    if (TDirectory dir = OpenFolder(path, true))
        TLister(m_names, m_ends, recursive, filter).List(std::move(dir), path, "");
}

std::u16string TFolderFileList::Path(std::size_t index) const
{
    const std::size_t begin = index == 0 ? 0 : m_ends[index - 1];
    return m_folder + BytesToUtf16(std::string_view(m_names).substr(begin, m_ends[index] - begin));
}

std::vector<std::u16string> TFolderFileList::Paths() const
{
    std::vector<std::u16string> paths;
    paths.reserve(Count());
    for (std::size_t i = 0; i < Count(); ++i)
        paths.push_back(Path(i));
    return paths;
}
