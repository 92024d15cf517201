#pragma once

#include "app/PreparedMail.h"
#include "sources/Tbasicmailparser.h"

#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

class TLoadMailCondition;

// Makes the mails of a source ahead of a run, on threads of its own and at most a few dozen mails ahead:
// each mail read, parsed and prepared for conversion (PrepareMail). The run takes them strictly in the
// source's order. The source's own part of each mail (TBasicMailParser::PrepareMail) runs in index order
// under the lock that the run holds whenever it asks the source itself. Nothing made ahead has any effect
// until it is taken: mails not taken when the read-ahead is destroyed are dropped.
class TMailReadAhead
{
public:
    // The source must say CanPrepareMails; source, lock and condition must outlive the read-ahead.
    TMailReadAhead(TBasicMailParser& source, std::mutex& sourceLock, std::u16string attachmentFolder,
                   const TLoadMailCondition* condition, TCsvLayout layout, int threads, int first);
    // Waits for the mails being made and drops everything made.
    ~TMailReadAhead();
    TMailReadAhead(const TMailReadAhead&) = delete;
    TMailReadAhead& operator=(const TMailReadAhead&) = delete;

    // the index whose mail Take gives
    int Next() const { return m_nextToTake; }
    // The mail of Next(), once it is made, and the read-ahead goes on past it; none when the source ended
    // before it, so that the run makes it itself.
    std::optional<TPreparedMail> Take();
    // A mail taken and converted, given back so that the threads free it: freeing what another thread
    // allocated holds up the run's thread.
    void GiveBack(TPreparedMail spent);

private:
    void Work();
    // the index whose mail this thread makes next, and its maker or the failure to make one; false when the
    // source has no more mails or the read-ahead stops
    bool Claim(int& index, TBasicMailParser::TMailMaker& maker, std::exception_ptr& failure);
    TPreparedMail Make(const TBasicMailParser::TMailMaker& maker, std::exception_ptr failure) const;

    TBasicMailParser& m_source;
    std::mutex& m_sourceLock;
    const std::u16string m_attachmentFolder;
    const TLoadMailCondition* const m_condition;
    const TCsvLayout m_layout;

    std::mutex m_lock;
    std::condition_variable m_room;
    std::condition_variable m_made;
    // slot index % size holds the mail of that index once made
    std::vector<std::optional<TPreparedMail>> m_slots;
    int m_nextToTake;
    int m_nextToClaim;
    // the count at which the source ended, once a thread found it
    std::optional<int> m_end;
    bool m_stop = false;
    // the threads waiting for room, and whether one of them is being woken
    int m_waiting = 0;
    bool m_waking = false;
    // mails given back, for the threads to free
    std::vector<TPreparedMail> m_spent;
    // the run's own, gathered before they go to m_spent
    std::vector<TPreparedMail> m_spentHere;
    std::vector<std::thread> m_threads;
};
