#include "app/MailReadAhead.h"

#include "mail/MailWarning.h"

#include <algorithm>
#include <iterator>
#include <utility>

namespace {
// how many mails each thread may be ahead of the run
constexpr int kMailsAheadPerThread = 4;
// how many spent mails the run gathers before it hands them to the threads at once
constexpr std::size_t kSpentPerHandOver = 16;
} // namespace

TMailReadAhead::TMailReadAhead(TBasicMailParser& source, std::mutex& sourceLock, std::u16string attachmentFolder,
                               const TLoadMailCondition* condition, TCsvLayout layout, int threads, int first)
    : m_source(source)
    , m_sourceLock(sourceLock)
    , m_attachmentFolder(std::move(attachmentFolder))
    , m_condition(condition)
    , m_layout(std::move(layout))
    , m_slots(static_cast<std::size_t>(std::max(threads, 1) * kMailsAheadPerThread))
    , m_nextToTake(first)
    , m_nextToClaim(first)
{
    for (int i = 0; i < std::max(threads, 1); ++i)
        m_threads.emplace_back([this] { Work(); });
}

TMailReadAhead::~TMailReadAhead()
{
    {
        const std::lock_guard lock(m_lock);
        m_stop = true;
    }
    m_room.notify_all();
    for (std::thread& thread : m_threads)
        thread.join();
}

std::optional<TPreparedMail> TMailReadAhead::Take()
{
    std::unique_lock lock(m_lock);
    std::optional<TPreparedMail>& slot = m_slots[static_cast<std::size_t>(m_nextToTake) % m_slots.size()];
    m_made.wait(lock, [&] { return slot.has_value() || (m_end && m_nextToTake >= *m_end); });
    if (!slot)
        return std::nullopt;
    std::optional<TPreparedMail> prepared = std::move(slot);
    slot.reset();
    ++m_nextToTake;
    // Waking a thread costs more than storing a mail: one thread is woken when half the slots are free, and
    // it wakes the next while room is left (Claim).
    const bool wake
        = m_waiting > 0 && !m_waking && m_nextToClaim - m_nextToTake <= static_cast<int>(m_slots.size() / 2);
    m_waking = m_waking || wake;
    lock.unlock();
    if (wake)
        m_room.notify_one();
    return prepared;
}

void TMailReadAhead::GiveBack(TPreparedMail spent)
{
    m_spentHere.push_back(std::move(spent));
    if (m_spentHere.size() < kSpentPerHandOver)
        return;
    const std::lock_guard lock(m_lock);
    if (m_spent.empty())
        m_spent.swap(m_spentHere);
    else
        std::move(m_spentHere.begin(), m_spentHere.end(), std::back_inserter(m_spent));
    m_spentHere.clear();
}

void TMailReadAhead::Work()
{
    int index = 0;
    TBasicMailParser::TMailMaker maker;
    std::exception_ptr failure;
    while (Claim(index, maker, failure)) {
        TPreparedMail prepared = Make(maker, failure);
        maker = nullptr;
        failure = nullptr;
        bool awaited = false;
        std::vector<TPreparedMail> spent;
        {
            const std::lock_guard lock(m_lock);
            m_slots[static_cast<std::size_t>(index) % m_slots.size()] = std::move(prepared);
            awaited = index == m_nextToTake;
            spent.swap(m_spent);
        }
        // only the run waits, and only for the mail it takes next
        if (awaited)
            m_made.notify_one();
    }
}

bool TMailReadAhead::Claim(int& index, TBasicMailParser::TMailMaker& maker, std::exception_ptr& failure)
{
    const auto haveRoom
        = [this] { return m_stop || m_end || m_nextToClaim < m_nextToTake + static_cast<int>(m_slots.size()); };
    for (;;) {
        {
            std::unique_lock lock(m_lock);
            ++m_waiting;
            while (!haveRoom()) {
                m_room.wait(lock);
                // woken, or not: either way the next wake may go out
                m_waking = false;
            }
            --m_waiting;
        }
        // the indexes are claimed under the source's lock, so that its own part runs in their order
        const std::lock_guard sourceLock(m_sourceLock);
        {
            const std::lock_guard lock(m_lock);
            if (m_stop || m_end)
                return false;
            if (!haveRoom())
                continue;
            index = m_nextToClaim;
        }
        int count = 0;
        try {
            count = m_source.GetCount();
        } catch (...) {
            // the run meets the failure itself when it asks for the count
            count = index;
        }
        if (index >= count) {
            {
                const std::lock_guard lock(m_lock);
                m_end = count;
            }
            m_made.notify_one();
            m_room.notify_all();
            return false;
        }
        bool wakeNext = false;
        {
            const std::lock_guard lock(m_lock);
            ++m_nextToClaim;
            wakeNext = m_waiting > 0 && !m_waking && haveRoom();
            m_waking = m_waking || wakeNext;
        }
        if (wakeNext)
            m_room.notify_one();
        try {
            maker = m_source.PrepareMail(index, m_attachmentFolder);
        } catch (...) {
            failure = std::current_exception();
        }
        return true;
    }
}

TPreparedMail TMailReadAhead::Make(const TBasicMailParser::TMailMaker& maker, std::exception_ptr failure) const
{
    TPreparedMail prepared;
    if (failure) {
        prepared.failure = failure;
        return prepared;
    }
    // the warnings of the parse wait for the mail's turn
    TMailWarning::Gather();
    try {
        prepared = PrepareMail(maker(), m_condition, m_layout);
    } catch (...) {
        prepared.failure = std::current_exception();
    }
    prepared.warnings = TMailWarning::TakeGathered();
    return prepared;
}
