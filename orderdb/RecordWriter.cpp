#include "orderdb/RecordWriter.h"

#include <utility>

namespace {
// records a batch takes, and how many wait at most
constexpr std::size_t kBatch = 256;
constexpr std::size_t kMostPending = 4 * kBatch;
} // namespace

TRecordWriter::TRecordWriter(TStore store)
    : m_store(std::move(store))
    , m_thread([this](std::stop_token stop) { Loop(stop); })
{
}

TRecordWriter::~TRecordWriter()
{
    m_thread.request_stop();
    m_thread.join();
}

void TRecordWriter::Put(TStoredRecord record)
{
    std::unique_lock lock(m_lock);
    if (m_pending.size() >= kMostPending)
        m_changed.wait(lock, [this] { return !m_busy; });
    m_pending.push_back(std::move(record));
    if (!m_busy && m_pending.size() >= kBatch)
        HandOver(lock);
}

void TRecordWriter::Drain()
{
    std::unique_lock lock(m_lock);
    m_changed.wait(lock, [this] { return !m_busy; });
    if (m_pending.empty())
        return;
    HandOver(lock);
    m_changed.wait(lock, [this] { return !m_busy; });
}

void TRecordWriter::HandOver(std::unique_lock<std::mutex>& lock)
{
    m_storing.swap(m_pending);
    m_busy = true;
    lock.unlock();
    m_changed.notify_all();
    lock.lock();
}

void TRecordWriter::Loop(std::stop_token stop)
{
    std::unique_lock lock(m_lock);
    while (m_changed.wait(lock, stop, [this] { return m_busy; })) {
        lock.unlock();
        const auto noteFailure = [this](const TStoredRecord& record) {
            if (!m_failure) {
                m_failure = std::current_exception();
                m_failedNumber = record.Number();
            }
        };
        try {
            m_store(m_storing, noteFailure);
        } catch (...) {
            noteFailure(m_storing.front());
        }
        m_storing.clear();
        lock.lock();
        m_busy = false;
        m_changed.notify_all();
    }
}
