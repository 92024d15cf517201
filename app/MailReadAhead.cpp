#include "app/MailReadAhead.h"

#include "mail/MailWarning.h"

#include <algorithm>
#include <utility>

namespace {
// how many groups each thread may be ahead of the run
constexpr int kGroupsAheadPerThread = 2;
} // namespace

TMailReadAhead::TMailReadAhead(TBasicMailParser& source, std::mutex& sourceLock, std::u16string attachmentFolder,
                               const TLoadMailCondition* condition, TCsvLayout layout, int threads, int first, int end)
    : m_source(source)
    , m_sourceLock(sourceLock)
    , m_attachmentFolder(std::move(attachmentFolder))
    , m_condition(condition)
    , m_layout(std::move(layout))
    , m_first(first)
    , m_end(end)
    , m_ring(static_cast<std::size_t>(std::max(threads, 1) * kGroupsAheadPerThread))
    , m_nextToTake(first)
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
    const int group = GroupOf(m_nextToTake);
    TSlot& slot = Slot(group);
    if (m_nextToTake == FirstOf(group)) {
        {
            std::unique_lock lock(m_lock);
            if (group != m_taking && Release(group)) {
                lock.unlock();
                m_room.notify_all();
                lock.lock();
            }
            m_made.wait(lock, [&] { return slot.made; });
        }
        // the shells of the mails taken from the group
        m_spent.clear();
    }
    TPreparedMail prepared = std::move(slot.mails[static_cast<std::size_t>(m_nextToTake - FirstOf(group))]);
    ++m_nextToTake;
    return prepared;
}

bool TMailReadAhead::Release(int group)
{
    TSlot& done = Slot(m_taking);
    done.mails.swap(m_spent);
    done.made = false;
    m_taking = group;
    // Waking threads costs the run more than storing a mail: the threads waiting for room are woken together,
    // once half the ring is free.
    return m_waitingForRoom > 0 && m_nextToClaim - m_taking <= static_cast<int>(m_ring.size() / 2);
}

void TMailReadAhead::GiveBack(TPreparedMail spent)
{
    m_spent.push_back(std::move(spent));
}

void TMailReadAhead::Work()
{
    std::vector<TClaimed> claimed;
    std::vector<TPreparedMail> made;
    while (const std::optional<int> group = Claim(claimed)) {
        for (const TClaimed& mail : claimed) {
            if (m_stop)
                return;
            made.push_back(Make(mail));
        }
        claimed.clear();
        bool awaited = false;
        {
            const std::lock_guard lock(m_lock);
            TSlot& slot = Slot(*group);
            slot.mails.swap(made);
            slot.made = true;
            awaited = *group == m_taking;
        }
        // only the run waits, and only for the group it takes from
        if (awaited)
            m_made.notify_one();
        // the mails the run gave back from the slot's last group
        made.clear();
    }
}

std::optional<int> TMailReadAhead::Claim(std::vector<TClaimed>& claimed)
{
    for (;;) {
        {
            std::unique_lock lock(m_lock);
            ++m_waitingForRoom;
            m_room.wait(lock, [this] { return m_stop || FirstOf(m_nextToClaim) >= m_end || HasRoom(); });
            --m_waitingForRoom;
        }
        const std::lock_guard sourceLock(m_sourceLock);
        int group = 0;
        {
            const std::lock_guard lock(m_lock);
            if (m_stop || FirstOf(m_nextToClaim) >= m_end)
                return std::nullopt;
            // another thread took the room meanwhile
            if (!HasRoom())
                continue;
            group = m_nextToClaim++;
        }
        for (int index = FirstOf(group); index < std::min(m_end, FirstOf(group + 1)); ++index) {
            TClaimed& mail = claimed.emplace_back();
            try {
                mail.maker = m_source.PrepareMail(index, m_attachmentFolder);
            } catch (...) {
                mail.failure = std::current_exception();
            }
        }
        return group;
    }
}

TPreparedMail TMailReadAhead::Make(const TClaimed& claimed) const
{
    TPreparedMail prepared;
    if (claimed.failure) {
        prepared.failure = claimed.failure;
        return prepared;
    }
    // the warnings of the parse wait for the mail's turn
    TMailWarning::Gather();
    try {
        prepared = PrepareMail(claimed.maker(), m_condition, m_layout);
    } catch (...) {
        prepared.failure = std::current_exception();
    }
    prepared.warnings = TMailWarning::TakeGathered();
    return prepared;
}
