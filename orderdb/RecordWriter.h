#pragma once

#include "orderdb/StoredRecord.h"
#include "orderdb/TaskThread.h"

#include <exception>
#include <functional>
#include <span>
#include <string>
#include <vector>

// Stores records on a thread of its own, in the order they are put, so that the thread that puts them goes
// on at once: the records gather and go to the store function in batches. The first failure the store
// function notes is kept, with the record it failed on, and the records after it are still stored.
class TRecordWriter
{
public:
    // called by the store function while it handles the failure of the record
    using TNoteFailure = std::function<void(const TStoredRecord&)>;
    // stores the batch's records in order, noting each that it could not store
    using TStore = std::function<void(std::span<const TStoredRecord>, const TNoteFailure&)>;

    // what was put and not yet stored is dropped when the writer goes
    explicit TRecordWriter(TStore store);
    TRecordWriter(const TRecordWriter&) = delete;
    TRecordWriter& operator=(const TRecordWriter&) = delete;

    // Waits while many records wait already.
    void Put(TStoredRecord record);
    // Waits until every record put has been stored (or failed), so that the store may be used on this thread.
    void Drain();
    // The failure of the first record that failed, and that record's number; null when none failed.
    std::exception_ptr Failure() const { return m_failure; }
    const std::u16string& FailedNumber() const { return m_failedNumber; }

private:
    // hands what is pending to the thread, which is idle
    void HandOver();
    void StoreBatch();

    TStore m_store;
    // the putting thread's own
    std::vector<TStoredRecord> m_pending;
    // the writer thread's while it stores them
    std::vector<TStoredRecord> m_storing;
    std::exception_ptr m_failure;
    std::u16string m_failedNumber;
    TTaskThread m_thread;
};
