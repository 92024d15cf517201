#pragma once

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

// The files of the mails a run converted, in the order converted, kept compact: each folder once for the
// files that follow one another in it, each name in one text of them all, a byte a unit where its units
// allow. A run of many mails remembers a few bytes a file. Copies share what they hold until one of them
// takes another file.
class TConvertedFiles
{
public:
    TConvertedFiles() = default;
    TConvertedFiles(const std::vector<std::u16string>& paths);

    void Add(std::u16string_view path);
    void Clear() { m_data.reset(); }
    std::size_t Size() const { return m_data ? m_data->nameEnds.size() : 0; }
    bool Empty() const { return Size() == 0; }
    std::u16string operator[](std::size_t index) const;
    std::vector<std::u16string> ToVector() const;

    // the paths, each made when it is read
    class TIterator
    {
    public:
        using iterator_category = std::input_iterator_tag;
        using value_type = std::u16string;
        using difference_type = std::ptrdiff_t;
        using pointer = void;
        using reference = std::u16string;

        TIterator(const TConvertedFiles& files, std::size_t index)
            : m_files(&files)
            , m_index(index)
        {
        }
        std::u16string operator*() const { return (*m_files)[m_index]; }
        TIterator& operator++()
        {
            ++m_index;
            return *this;
        }
        bool operator==(const TIterator& other) const { return m_index == other.m_index; }
        // the position of the path read, from 0
        std::size_t Index() const { return m_index; }

    private:
        const TConvertedFiles* m_files;
        std::size_t m_index;
    };
    TIterator begin() const { return {*this, 0}; }
    TIterator end() const { return {*this, Size()}; }

private:
    struct TData
    {
        std::vector<std::u16string> folders;
        std::unordered_map<std::u16string, std::uint32_t> folderIndexes;
        // the names one after the other, each ending where its entry of nameEnds says: a name of units
        // below 0x100 a byte a unit, any other two bytes a unit, kWide set in its end
        std::string names;
        std::vector<std::uint32_t> nameEnds;
        // each folder's first file and the folder, for the files up to the next one's first
        std::vector<std::pair<std::uint32_t, std::uint32_t>> folderRuns;
    };

    std::shared_ptr<TData> m_data;
};
