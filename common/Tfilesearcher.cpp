/*
 * Walks a folder lazily. The setters only mark the listing as stale; the first Next reads the
 * whole folder into two sorted queues, and later calls take from them, first the files, then a
 * child searcher for the sub-folder in progress, which does the same one level down. Changes on
 * disk after a folder has been listed do not show until the walk is restarted.
 */
#include "common/Tfilesearcher.h"

#include "base/Utf.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace {
constexpr char16_t kDelimiter = u'/';

char16_t AsciiLower(char16_t c)
{
    return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c - u'A' + u'a') : c;
}

bool SameWithoutAsciiCase(std::u16string_view a, std::u16string_view b)
{
    return std::ranges::equal(a, b, [](char16_t x, char16_t y) { return AsciiLower(x) == AsciiLower(y); });
}

bool NameBefore(const std::u16string& a, const std::u16string& b)
{
    const auto folded = [](char16_t x, char16_t y) { return AsciiLower(x) < AsciiLower(y); };
    if (std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), folded))
        return true;
    if (std::lexicographical_compare(b.begin(), b.end(), a.begin(), a.end(), folded))
        return false;
    // Reached when the names differ at most in case; the exact comparison then puts "A.eml" before
    // "a.eml", where folding alone would leave their order open.
    return a < b;
}
} // namespace

TFileSearcher::TFileSearcher()
    : m_extensions{u"*"}
{
}

TFileSearcher::~TFileSearcher() = default;

void TFileSearcher::SetDirectory(const std::u16string& folder)
{
    m_folder = folder;
    // An empty folder stays empty, since a slash alone would mean the root.
    if (!m_folder.empty() && m_folder.back() != kDelimiter)
        m_folder += kDelimiter;
    Restart();
}

void TFileSearcher::SetRecursive(bool recursive)
{
    m_recursive = recursive;
    Restart();
}

void TFileSearcher::SetExtensions(const std::vector<std::u16string>& extensions)
{
    m_extensions = extensions;
    Restart();
}

void TFileSearcher::Restart()
{
    // The queues can be left as they are because List clears them before filling.
    m_child.reset();
    m_listed = false;
}

bool TFileSearcher::Matches(const std::u16string& name) const
{
    return std::ranges::any_of(m_extensions, [&](const std::u16string& extension) {
        if (extension == u"*")
            return true;
        // The length test also keeps the subtraction below from wrapping around. For "a.EML" and
        // "eml" dot is 5 - 3 - 1 = 1, and the text from 2 on is compared.
        if (extension.empty() || name.size() <= extension.size())
            return false;
        const std::size_t dot = name.size() - extension.size() - 1;
        return name[dot] == u'.' && SameWithoutAsciiCase(std::u16string_view(name).substr(dot + 1), extension);
    });
}

void TFileSearcher::List()
{
    m_files.clear();
    m_subFolders.clear();
    // Set whatever the outcome, so that an empty or unreadable folder is not listed again at each
    // Next.
    m_listed = true;
    if (m_folder.empty())
        return;

    std::vector<std::u16string> files;
    std::vector<std::u16string> folders;
    std::error_code error;
    std::filesystem::directory_iterator entry(std::filesystem::path(Utf16ToBytes(m_folder)), error);
    for (; !error && entry != std::filesystem::directory_iterator(); entry.increment(error)) {
        const std::u16string name = BytesToUtf16(entry->path().filename().native());
        if (name.empty() || name.front() == u'.')
            continue;
        std::error_code ignored;
        // symlink_status does not follow links, so a link to a folder fails this test and, being
        // no regular file under status either, is dropped; otherwise linked folders could lead the
        // walk in circles. A link to a regular file is followed and taken.
        if (entry->symlink_status(ignored).type() == std::filesystem::file_type::directory) {
            if (m_recursive)
                folders.push_back(name);
        } else if (entry->status(ignored).type() == std::filesystem::file_type::regular && Matches(name)) {
            files.push_back(name);
        }
    }
    std::ranges::sort(files, NameBefore);
    std::ranges::sort(folders, NameBefore);
    for (const auto& name : files)
        m_files.push_back(m_folder + name);
    for (const auto& name : folders)
        m_subFolders.push_back(m_folder + name);
}

bool TFileSearcher::Next()
{
    m_current.clear();
    if (!m_listed)
        List();
    if (!m_files.empty()) {
        m_current = std::move(m_files.front());
        m_files.pop_front();
        return true;
    }
    // The loop takes the front of m_subFolders whenever there is no child, so it must not start
    // when both are gone.
    if (m_subFolders.empty() && !m_child)
        return false;
    for (;;) {
        if (!m_child) {
            m_child = std::make_unique<TFileSearcher>();
            m_child->m_recursive = m_recursive;
            m_child->m_extensions = m_extensions;
            m_child->SetDirectory(m_subFolders.front());
            m_subFolders.pop_front();
        }
        if (m_child->Next()) {
            m_current = m_child->GetFileName();
            return true;
        }
        m_child.reset();
        if (m_subFolders.empty())
            return false;
    }
}
