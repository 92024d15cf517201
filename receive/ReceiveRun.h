#pragma once

#include "platform/pop3/Pop3Client.h"
#include "receive/Tpop3config.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

class IConditionToReceiveEmailList;
class IReceiveRunEvents;
class IUidlStore;
class TIsMatchFilterRule;
class TMail;
class TMemoryStream;
class TMailReveiveConfig;
class TUidl;

// One receive run over the accounts of a project's receive settings: for each enabled account, up to
// three attempts (and three more each time the user allows) to connect, pick the mails not received
// before, fetch them, save those that pass the filter rules, remember every UIDL handled and delete the
// saved mails when the account says so. A mail is on the disk before its UIDL is remembered or its
// deletion asked for; each UIDL is remembered as soon as its mail is handled, and the memory reaches its
// store (IUidlStore) after every saved mail, at least once a second and at every end, so that a cancel or
// a failed attempt receives nothing twice and a crash at most the mail being saved. The run shows and asks
// everything through IReceiveRunEvents and touches no window; Execute runs it on the calling thread, the
// others may be called from any thread.
class TReceiveRun
{
public:
    struct TOptions
    {
        // no question after failures (the events decide what a silent warning shows)
        bool Silent = false;
        TPop3ClientOptions Client;
    };

    // a filter and the folders that a mail it accepts is saved into; an empty backup folder: no backup
    struct TSaveTarget
    {
        const TIsMatchFilterRule* Filter;
        std::u16string SaveDir;
        std::u16string BackupDir;
    };

    enum TResult
    {
        rrNotStarted = -1,
        rrFinished = 0,
        rrCancelled = 1,
        rrRunning = 2
    };

    // The settings and their memory of received mails outlive the run, which updates the memory in place.
    TReceiveRun(TMailReveiveConfig& settings, IReceiveRunEvents& events, TOptions options);
    TReceiveRun(TMailReveiveConfig& settings, IReceiveRunEvents& events);
    TReceiveRun(const TReceiveRun&) = delete;
    TReceiveRun& operator=(const TReceiveRun&) = delete;

    void SetReceiveCondition(std::shared_ptr<const IConditionToReceiveEmailList> condition)
    {
        m_receiveCondition = std::move(condition);
    }
    // where the memory of received mails is kept as the run goes; none: only in the settings
    void SetUidlStore(IUidlStore* store) { m_uidlStore = store; }

    // The worker's body. The result stays rrRunning when an account used up its attempts or the run
    // was terminated, and becomes rrFinished when every account was received.
    void Execute();
    // one account with its attempts; false when they were used up or the run was stopped
    bool ReceiveAccount(const TPop3Config& account);
    TResult GetReceiveResult() const { return m_result; }

    // The run stops at its next check and waits there until Release.
    void Hold();
    // Lets a held run go on, or with cancel stops it there with the result rrCancelled.
    void Release(bool cancel);
    // Stops the run at its next check; the result stays as it is.
    void Terminate();
    bool IsTerminated() const { return m_terminated; }

    static constexpr std::u16string_view kCaptionConnecting = u"メールサーバーに接続中";
    static constexpr std::u16string_view kCancelQuestion = u"処理を中断しますか？";
    static constexpr std::u16string_view kCancelledLine = u"キャンセルされました。";

private:
    // waits while the run is held; true when it is to stop
    bool Stopping();
    // What the attempts at one account have handled so far: the UIDLs of the mails handled, and of those
    // saved the ones not deleted yet, which a later attempt deletes by their new numbers.
    struct TAccountProgress
    {
        std::vector<std::u16string> Known;
        std::set<std::u16string> SavedToDelete;
    };
    bool Attempts(const TPop3Config& account);
    bool Attempt(const TPop3Config& account, TAccountProgress& progress);
    // The mail is handled: its UIDL joins the memory, which goes to the store at once when the mail was
    // saved, else when the last store is a second old.
    void Remember(const TPop3Config& account, const std::u16string& uidl, bool saved);
    // the memory to the store when it changed; the first failure is shown, the run goes on
    void StoreUidl();
    // Whether a save target took the mail, remembered as soon as its file is there; nothing when a filter
    // could not decide on it, and the mail is then left on the server for the next run.
    std::optional<bool> SaveMail(const TPop3Config& account, const std::u16string& uidl, TMemoryStream& stream);

    std::vector<TPop3Config> m_accounts;
    TUidl& m_uidl;
    IUidlStore* m_uidlStore = nullptr;
    bool m_uidlChanged = false;
    bool m_uidlStoreFailed = false;
    std::chrono::steady_clock::time_point m_uidlStoredAt;
    std::vector<TSaveTarget> m_saveTargets;
    IReceiveRunEvents& m_events;
    TOptions m_options;
    std::shared_ptr<const IConditionToReceiveEmailList> m_receiveCondition;
    std::atomic<TResult> m_result{rrNotStarted};
    std::atomic<bool> m_terminated{false};
    std::mutex m_holdMutex;
    std::condition_variable m_holdChanged;
    bool m_held = false;
};
