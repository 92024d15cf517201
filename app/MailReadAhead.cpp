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
                               const TLoadMailCondition* condition, TCsvLayout layout, int threads, int first, int end)
    : m_source(source)
    , m_sourceLock(sourceLock)
    , m_attachmentFolder(std::move(attachmentFolder))
    , m_condition(condition)
    , m_layout(std::move(layout))
    , m_end(end)
    , m_ring(static_cast<std::size_t>(std::max(threads, 1) * kMailsAheadPerThread))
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
    if (m_nextToTake >= m_end)
        return std::nullopt;
    std::unique_lock lock(m_lock);
    std::optional<TPreparedMail>& slot = Slot(m_nextToTake);
    m_made.wait(lock, [&] { return slot.has_value(); });
    TPreparedMail prepared = std::move(*slot);
    slot.reset();
    ++m_nextToTake;
    // Waking a thread costs the run more than storing a mail: the threads waiting for room are woken together,
    // once half the ring is free.
    const bool wake = m_waitingForRoom > 0 && m_nextToClaim - m_nextToTake <= static_cast<int>(m_ring.size() / 2);
    lock.unlock();
    if (wake)
        m_room.notify_all();
    return prepared;
}

void TMailReadAhead::GiveBack(TPreparedMail spent)
{
    m_spentHere.push_back(std::move(spent));
    if (m_spentHere.size() < kSpentPerHandOver)
        return;
    const std::lock_guard lock(m_lock);
    std::move(m_spentHere.begin(), m_spentHere.end(), std::back_inserter(m_spent));
    m_spentHere.clear();
}

void TMailReadAhead::Work()
{
    TBasicMailParser::TMailMaker maker;
    std::exception_ptr failure;
    while (const std::optional<int> index = Claim(maker, failure)) {
        TPreparedMail prepared = Make(maker, failure);
        maker = nullptr;
        failure = nullptr;
        bool awaited = false;
        std::vector<TPreparedMail> spent;
        {
            const std::lock_guard lock(m_lock);
            Slot(*index) = std::move(prepared);
            awaited = *index == m_nextToTake;
            spent.swap(m_spent);
        }
        // only the run waits, and only for the mail it takes next
        if (awaited)
            m_made.notify_one();
    }
}

std::optional<int> TMailReadAhead::Claim(TBasicMailParser::TMailMaker& maker, std::exception_ptr& failure)
{
    for (;;) {
        {
            std::unique_lock lock(m_lock);
            ++m_waitingForRoom;
            m_room.wait(lock, [this] { return m_stop || m_nextToClaim >= m_end || HasRoom(); });
            --m_waitingForRoom;
        }
        const std::lock_guard sourceLock(m_sourceLock);
        int index = 0;
        {
            const std::lock_guard lock(m_lock);
            if (m_stop || m_nextToClaim >= m_end)
                return std::nullopt;
            // another thread took the room meanwhile
            if (!HasRoom())
                continue;
            index = m_nextToClaim++;
        }
        try {
            maker = m_source.PrepareMail(index, m_attachmentFolder);
        } catch (...) {
            failure = std::current_exception();
        }
        return index;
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
