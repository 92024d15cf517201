#pragma once

#include <deque>
#include <memory>
#include <string>
#include <vector>

// Hands out the files of a folder one at a time, filtered by extension, optionally through all its
// sub-folders: first the folder's own files, then each sub-folder in turn, depth first. Files and sub-folders
// come sorted by name without regard to ASCII case, then by the exact name, so that names differing only in
// case are two files in a fixed order. Hidden entries (a leading dot), links to folders and anything but
// plain files are passed over. A folder that does not exist or cannot be read gives nothing.
class TFileSearcher
{
public:
    TFileSearcher();
    ~TFileSearcher();
    TFileSearcher(const TFileSearcher&) = delete;
    TFileSearcher& operator=(const TFileSearcher&) = delete;

    // Each of the three starts the walk again. An empty folder gives no files.
    void SetDirectory(const std::u16string& folder);
    void SetRecursive(bool recursive);
    // extensions without the dot ("eml"), compared without regard to ASCII case, or "*" for every file;
    // an empty entry matches nothing
    void SetExtensions(const std::vector<std::u16string>& extensions);

    // moves to the next file; false when there is none (and stays so)
    bool Next();
    // the full path of the current file, empty when there is none
    const std::u16string& GetFileName() const noexcept { return m_current; }

private:
    void Restart();
    void List();
    bool Matches(const std::u16string& name) const;

    std::u16string m_folder; // ends in '/' once set
    bool m_recursive = false;
    std::vector<std::u16string> m_extensions;
    std::deque<std::u16string> m_files;
    std::deque<std::u16string> m_subFolders;
    std::unique_ptr<TFileSearcher> m_child;
    bool m_listed = false;
    std::u16string m_current;
};
