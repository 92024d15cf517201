#pragma once

#include "app/PreparedMail.h"
#include "sources/Tbasicmailparser.h"

#include <condition_variable>
#include <cstddef>
#include <exception>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

class TLoadMailCondition;

// Makes the mails of a source ahead of a run, on threads of its own and at most a few dozen mails ahead,
// and gives them to the run strictly in the source's order. Each thread, again and again:
// - claims the next index and does the source's own part of its mail (TBasicMailParser::PrepareMail),
//   both under the lock that the run holds whenever it asks the source itself, so that they go in index
//   order;
// - makes the mail on its own: read, parsed and prepared for conversion (PrepareMail);
// - puts it into the index's slot of a ring, where the run takes it (Take).
// A thread waits while the ring is full, the run while the slot it takes next is not made yet. Nothing
// made ahead has any effect until it is taken: mails not taken when the read-ahead is destroyed are
// dropped.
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
    void Work();
    // The next index, once the ring has room for it, with the source's part of its mail: its maker, or
    // what it raised. None at the end or when the read-ahead stops.
    std::optional<int> Claim(TBasicMailParser::TMailMaker& maker, std::exception_ptr& failure);
    TPreparedMail Make(const TBasicMailParser::TMailMaker& maker, std::exception_ptr failure) const;
    std::optional<TPreparedMail>& Slot(int index) { return m_ring[static_cast<std::size_t>(index) % m_ring.size()]; }
    // whether the index after the last claimed has a slot free (m_lock held)
    bool HasRoom() const { return m_nextToClaim - m_nextToTake < static_cast<int>(m_ring.size()); }

    TBasicMailParser& m_source;
    std::mutex& m_sourceLock;
    const std::u16string m_attachmentFolder;
    const TLoadMailCondition* const m_condition;
    const TCsvLayout m_layout;
    const int m_end;

    // guards everything below but the run's own m_spentHere
    std::mutex m_lock;
    // a thread waits here while the ring is full, the run for the mail it takes next
    std::condition_variable m_room;
    std::condition_variable m_made;
    std::vector<std::optional<TPreparedMail>> m_ring;
    int m_nextToTake;
    int m_nextToClaim;
    int m_waitingForRoom = 0;
    bool m_stop = false;
    // mails given back, for the threads to free
    std::vector<TPreparedMail> m_spent;
    // the run's own, gathered before they go to m_spent
    std::vector<TPreparedMail> m_spentHere;
    std::vector<std::thread> m_threads;
};
