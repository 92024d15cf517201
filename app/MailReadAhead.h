#pragma once

#include "app/PreparedMail.h"
#include "sources/Tbasicmailparser.h"

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <exception>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

class TLoadMailCondition;

// Makes the mails of a source ahead of a run, on threads of its own and at most a few hundred mails ahead,
// and gives them to the run strictly in the source's order. The mails go in groups of a few that follow one
// another, so that a thread waits, is woken and hands over once a group, not once a mail. Each thread,
// again and again:
// - claims the next group and does the source's own part of each of its mails (TBasicMailParser::PrepareMail),
//   both under the lock that the run holds whenever it asks the source itself, so that they go in index
//   order;
// - makes the group's mails on its own: read, parsed and prepared for conversion (PrepareMail);
// - puts them into the group's slot of a ring, where the run takes them one by one (Take), and frees the
//   mails the run gave back from the slot's last group.
// A thread waits while the ring is full, the run while the group it takes from next is not made yet. Nothing
// made ahead has any effect until it is taken: mails not taken when the read-ahead is destroyed are dropped.
class TMailReadAhead
{
public:
    // Makes the mails from first up to end (the source's count). The source must say CanPrepareMails;
    // source, lock and condition must outlive the read-ahead.
    TMailReadAhead(TBasicMailParser& source, std::mutex& sourceLock, std::u16string attachmentFolder,
                   const TLoadMailCondition* condition, TCsvLayout layout, int threads, int first, int end);
    // Waits for the mails being made and drops everything made.
    ~TMailReadAhead();
    TMailReadAhead(const TMailReadAhead&) = delete;
    TMailReadAhead& operator=(const TMailReadAhead&) = delete;

    // the index whose mail Take gives
    int Next() const { return m_nextToTake; }
    // The mail of Next(), once it is made, and the read-ahead goes on past it; none at the end.
    std::optional<TPreparedMail> Take();
    // A mail taken and converted, given back so that the threads free it: freeing what another thread
    // allocated holds up the run's thread.
    void GiveBack(TPreparedMail spent);

private:
    struct TSlot
    {
        // the group's mails; once the run is done with them, the mails it gave back
        std::vector<TPreparedMail> mails;
        bool made = false;
    };
    // the source's part of a mail: its maker, or what it raised
    struct TClaimed
    {
        TBasicMailParser::TMailMaker maker;
        std::exception_ptr failure;
    };

    void Work();
    // The next group, once the ring has room for it, with the source's part of each of its mails. None at
    // the end or when the read-ahead stops.
    std::optional<int> Claim(std::vector<TClaimed>& claimed);
    TPreparedMail Make(const TClaimed& claimed) const;
    int GroupOf(int index) const { return (index - m_first) / kMailsPerGroup; }
    int FirstOf(int group) const { return m_first + group * kMailsPerGroup; }
    TSlot& Slot(int group) { return m_ring[static_cast<std::size_t>(group) % m_ring.size()]; }
    // whether the group after the last claimed has a slot free (m_lock held)
    bool HasRoom() const { return m_nextToClaim - m_taking < static_cast<int>(m_ring.size()); }
    // The run is done with the group before the one it takes from now (m_lock held): the mails it gave back
    // go into the group's slot, and whether the threads that wait for room should be woken.
    bool Release(int group);

    static constexpr int kMailsPerGroup = 8;

    TBasicMailParser& m_source;
    std::mutex& m_sourceLock;
    const std::u16string m_attachmentFolder;
    const TLoadMailCondition* const m_condition;
    const TCsvLayout m_layout;
    const int m_first;
    const int m_end;

    // guards everything below but the run's own m_nextToTake and m_spent, and the slot the run takes from
    std::mutex m_lock;
    // a thread waits here while the ring is full, the run for the group it takes from next
    std::condition_variable m_room;
    std::condition_variable m_made;
    std::vector<TSlot> m_ring;
    // the group the run takes from
    int m_taking = 0;
    // the group the next thread claims
    int m_nextToClaim = 0;
    int m_waitingForRoom = 0;
    // also read without the lock by a thread making a group, which then stops
    std::atomic<bool> m_stop = false;
    int m_nextToTake;
    // the mails the run gave back from the group it takes from
    std::vector<TPreparedMail> m_spent;
    std::vector<std::thread> m_threads;
};
