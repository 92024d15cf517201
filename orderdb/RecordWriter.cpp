/*
 * Passes records to a store in batches on another thread: Put fills m_pending, HandOver swaps it
 * with m_storing and starts StoreBatch, and Drain sends the rest and waits.
 */
#include "orderdb/RecordWriter.h"

#include <utility>

namespace {
// records a batch takes, and how many wait at most
constexpr std::size_t kBatch = 256;
constexpr std::size_t kMostPending = 4 * kBatch;
} // namespace

TRecordWriter::TRecordWriter(TStore store)
    : m_store(std::move(store))
{
}

void TRecordWriter::Put(TStoredRecord record)
{
    // At 1024 waiting records the caller is held until the thread is done, which bounds the memory
    // used.
    if (m_pending.size() >= kMostPending)
        m_thread.Wait();
    m_pending.push_back(std::move(record));
    if (m_pending.size() >= kBatch && !m_thread.Busy())
        HandOver();
}

void TRecordWriter::Drain()
{
    if (!m_pending.empty())
        HandOver();
    m_thread.Wait();
}

void TRecordWriter::HandOver()
{
    m_thread.Wait();
    // the thread left its batch empty
    m_storing.swap(m_pending);
    m_thread.Start([this] { StoreBatch(); });
}

void TRecordWriter::StoreBatch()
{
    const auto noteFailure = [this](const TStoredRecord& record) {
        // A later failure does not replace the one already noted.
        if (!m_failure) {
            m_failure = std::current_exception();
            m_failedNumber = record.Number();
        }
    };
    try {
        m_store(m_storing, noteFailure);
    } catch (...) {
        // If the store threw without noting a record, the first of the batch stands for it;
        // HandOver is called only with records pending, so there is one.
        noteFailure(m_storing.front());
    }
    m_storing.clear();
}
