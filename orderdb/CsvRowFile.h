#pragma once

#include "system/FileDescriptor.h"
#include "system/FileIo.h"

#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <mutex>
#include <stop_token>
#include <string>
#include <string_view>
#include <thread>

// The CSV texts of a run's records (StoredCsvText), in a file of their own beside the run's database: they
// are only ever added one after the other and read from the start, which a plain file does at a fraction of
// what a table costs. The constructor makes the file, which must not exist yet, readable by its owner only;
// the destructor removes it. Failures raise ESQLiteException, as those of the store.
class TCsvRowFile
{
public:
    struct TRow
    {
        std::int64_t kind = 0;
        // the rowid of the record's first row
        std::int64_t orderRowId = 0;
        std::string_view head;
        std::string_view tail;
        std::string_view items;
    };

    explicit TCsvRowFile(std::filesystem::path path);
    ~TCsvRowFile();
    TCsvRowFile(const TCsvRowFile&) = delete;
    TCsvRowFile& operator=(const TCsvRowFile&) = delete;

    // The row goes after the last. Rows wait in memory until a good amount has gathered, which a thread of
    // the file's own then writes; when writing the rows before failed, this one is not added, and the rows
    // before wait for the next try.
    void Append(const TRow& row);
    // Writes every row added, so that readers see them.
    void Flush();
    const std::filesystem::path& Path() const { return m_path; }

    // The rows of the file from the first, through a descriptor of its own, for any one thread.
    class TReader
    {
    public:
        explicit TReader(const std::filesystem::path& path);
        // the next row, its texts valid until the next call; false at the end
        bool Next(TRow& row);

    private:
        // at least count bytes from m_next on, unless the file ends first
        bool Fill(std::size_t count);

        TFileDescriptor m_file;
        std::string m_buffer;
        std::size_t m_next = 0;
        bool m_end = false;
    };

private:
    // Hands what is pending to the writing thread, once the write before has ended.
    void StartWrite();
    // Waits for the write under way; what it could not write goes back before the rows pending, and its
    // failure is raised.
    void AwaitWrite();
    void WriteLoop(std::stop_token stop);

    std::filesystem::path m_path;
    TFileDescriptor m_file;
    std::string m_pending;
    std::mutex m_lock;
    std::condition_variable_any m_changed;
    // the writing thread's while m_busy
    std::string m_writing;
    bool m_busy = false;
    TFileIo::TResult m_written;
    std::jthread m_writer;
};
