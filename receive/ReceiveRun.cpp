/*
 * Receives mails account by account on the thread that calls Execute. Execute goes through
 * ReceiveAccount and Attempts to Attempt, which handles one POP3 connection from connecting to
 * deleting; a failure travels up as an exception and is counted in Attempts, while false means
 * that the run is to stop. Other threads steer it through the hold flag and the termination flag,
 * which Stopping reads between the steps. The memory of received mails is updated by Remember and
 * written out by StoreUidl.
 */
#include "receive/ReceiveRun.h"

#include "common/DateTime.h"
#include "base/Exception.h"
#include "base/Utf.h"
#include "mail/Tmail.h"
#include "platform/stream/MemoryStream.h"
#include "receive/IReceiveRunEvents.h"
#include "receive/IUidlStore.h"
#include "receive/Tismatchfilterrule.h"
#include "receive/Tmailreceiver.h"
#include "receive/Tmailreveiveconfig.h"
#include "receive/Tsavemail.h"

#include <map>

namespace {
constexpr int kAttempts = 3;
constexpr std::chrono::seconds kUidlStoreInterval{1};

// The numbers on this connection of the mails with these UIDLs; a UIDL the server gives to more than one
// mail names none of them.
std::set<int> NumbersOf(const std::vector<TUidlPair>& pairs, const std::set<std::u16string>& uidls)
{
    // Gathers every number per UIDL first, since a duplicate shows only after the whole list was
    // read. If "a" belongs to mails 3 and 7 and "b" to mail 4, the result is {4}.
    std::map<std::u16string, std::vector<int>> numbers;
    for (const TUidlPair& pair : pairs)
        if (uidls.contains(pair.Uidl))
            numbers[pair.Uidl].push_back(pair.Number);
    std::set<int> found;
    for (const auto& [uidl, list] : numbers)
        if (list.size() == 1)
            found.insert(list.front());
    return found;
}

std::u16string Decimal(std::size_t value)
{
    return Utf8ToUtf16(std::to_string(value));
}
} // namespace

// The settings act as the filter of the only save target. The folder names are copied here, so
// changing them later does not affect this run, while the filter is read through the pointer at
// each mail.
TReceiveRun::TReceiveRun(TMailReveiveConfig& settings, IReceiveRunEvents& events, TOptions options)
    : m_accounts{settings.GetPop3Config()}
    , m_uidl(settings.GetUidl())
    , m_saveTargets{{&settings, settings.GetSaveFolder(), settings.GetMailBackupFolder()}}
    , m_events(events)
    , m_options(std::move(options))
{
}

TReceiveRun::TReceiveRun(TMailReveiveConfig& settings, IReceiveRunEvents& events)
    : TReceiveRun(settings, events, TOptions())
{
}

void TReceiveRun::Hold()
{
    std::lock_guard lock(m_holdMutex);
    m_held = true;
}

void TReceiveRun::Release(bool cancel)
{
    {
        std::lock_guard lock(m_holdMutex);
        if (cancel) {
            // also a run whose thread has not begun yet
            TResult current = m_result;
            // Only a run that is going on or has not begun becomes cancelled; a finished one keeps
            // its result. A failed exchange reloads current, so the condition is tested again on
            // the new value.
            while ((current == rrRunning || current == rrNotStarted)
                   && !m_result.compare_exchange_weak(current, rrCancelled)) { }
            // Set under the same lock that clears the hold, so a run waking in Stopping cannot go
            // on without seeing the cancel.
            m_terminated = true;
        }
        m_held = false;
    }
    m_holdChanged.notify_all();
}

void TReceiveRun::Terminate()
{
    {
        std::lock_guard lock(m_holdMutex);
        m_terminated = true;
    }
    m_holdChanged.notify_all();
}

bool TReceiveRun::Stopping()
{
    std::unique_lock lock(m_holdMutex);
    // Only the hold flag ends this wait: a held run notices a termination once Release has cleared
    // the flag.
    m_holdChanged.wait(lock, [this] { return !m_held; });
    return m_terminated;
}

void TReceiveRun::Execute()
{
    TResult notStarted = rrNotStarted;
    // Exchanged rather than assigned, so that a cancel made before the thread began is not
    // overwritten.
    m_result.compare_exchange_strong(notStarted, rrRunning);
    bool completed = true;
    for (const TPop3Config& account : m_accounts) {
        // Disabled accounts count as a step too, so the progress covers the whole account list.
        m_events.StepAccountProgress();
        if (!account.GetEnabled())
            continue;
        // The first account that is stopped or uses up its attempts ends the run; the accounts
        // after it are not tried.
        if (Stopping() || !ReceiveAccount(account)) {
            completed = false;
            break;
        }
    }
    // The second test catches a termination that arrived after the last stop check.
    if (completed && !m_terminated)
        m_result = rrFinished;
    if (m_result == rrCancelled)
        m_events.AddLog(std::u16string(kCancelledLine), false);
}

bool TReceiveRun::ReceiveAccount(const TPop3Config& account)
{
    const bool received = Attempts(account);
    // Writes what the one-second limit in Remember held back, however the attempts ended.
    StoreUidl();
    return received;
}

bool TReceiveRun::Attempts(const TPop3Config& account)
{
    // mails handled by a failed attempt are not fetched again by the next one
    TAccountProgress progress;
    int failures = 0;
    while (failures < kAttempts) {
        if (Stopping())
            return false;
        std::u16string message;
        try {
            // Also leaves the loop on false, which means stopped; only an exception leads to
            // another attempt.
            return Attempt(account, progress);
        } catch (const Exception& e) {
            message = e.Message();
        } catch (const std::exception& e) {
            message = Utf8ToUtf16(e.what());
        }
        // An error that follows a termination is not shown, and no further attempt is made.
        if (m_terminated)
            return false;
        // Stored before the warning, which may wait a long time for the user.
        StoreUidl();
        m_events.ShowWarning(message);
        m_events.AddLog(u"ERROR:" + message, false);
        ++failures;
        // Yes sets the count back to 0 and so grants three more attempts. After No, or in a silent
        // run, the count stays at 3 and the loop ends.
        if (!m_options.Silent && failures >= kAttempts
            && m_events.Confirm(u"エラーが発生しました。\n処理を継続しますか。"))
            failures = 0;
    }
    return false;
}

bool TReceiveRun::Attempt(const TPop3Config& account, TAccountProgress& progress)
{
    std::vector<std::u16string>& known = progress.Known;
    TMailReceiver receiver(account, m_options.Client);
    receiver.SetReceiveCondition(m_receiveCondition);
    receiver.GetClient().SetLogHandler(
        [this](TPop3LogKind, const std::u16string& text) { m_events.AddLog(text, true); });

    m_events.AddLog(u"メールサーバーに接続します。(" + account.GetUsername() + u"@" + account.GetHost() + u")", false);
    receiver.Connect();
    m_events.AddLog(u"メールサーバーに接続しました。", false);
    m_events.AddLog(u">>> Connecting to \"" + account.GetHost() + u"\" ["
                        + FormatDateTime(u"yyyy/mm/dd hh:nn:ss", Now()) + u"] <<<",
                    true);
    if (Stopping())
        return false;
    const int count = receiver.CheckMessages();
    m_events.AddLog(Decimal(static_cast<std::size_t>(count)) + u"通のメールがあります。", false);
    if (Stopping())
        return false;
    m_events.SetStatusCaption(u"UIDLの取得中");
    m_events.AddLog(u"UIDLを取得します。", false);
    std::vector<std::u16string> lines;
    if (!receiver.GetUidlList(lines))
        throw Exception(u"UIDLの取得に失敗しました。");
    m_events.AddLog(u"UIDLを取得しました。", false);
    if (Stopping())
        return false;

    const std::vector<TUidlPair> pairs = ParseUidlList(lines);
    // Adds the stored memory to what earlier attempts at this account handled; the pointer is null
    // when nothing is stored for the account.
    if (const TUidl::TUidlList* stored = m_uidl.GetUidl(account.GetPop3Name()))
        known.insert(known.end(), stored->begin(), stored->end());
    const std::vector<TUidlPair> fresh = SelectNewMessages(pairs, known);
    m_events.SetMailProgressMaximum(static_cast<int>(fresh.size()));
    m_events.AddLog(Decimal(fresh.size()) + u"通の新着メールがあります。", false);
    m_events.SetStatusCaption(u"メールの受信中");
    m_events.AddLog(u"メールを受信します。", false);

    // Mails saved by a failed attempt are no longer fresh, so their deletion is carried over by
    // UIDL. POP3 numbers hold for one session only: mail 5 of the last connection may be mail 4 on
    // this one.
    std::set<int> toDelete = NumbersOf(pairs, progress.SavedToDelete);
    for (std::size_t i = 0; i < fresh.size(); ++i) {
        const TUidlPair& pair = fresh[i];
        m_events.SetMailProgressPosition(static_cast<int>(i));
        if (Stopping())
            return false;
        TMemoryStream stream;
        bool fetched = false;
        if (!receiver.Retrieve(pair.Number, stream, fetched))
            throw Exception(u"メールの受信に失敗しました。");
        // A stop here drops the fetched mail before it is saved or remembered, so a later run can
        // fetch it again.
        if (Stopping())
            return false;
        bool saved = false;
        if (fetched) {
            const std::optional<bool> taken = SaveMail(account, pair.Uidl, stream);
            // The filter could not decide: the mail is neither remembered nor deleted.
            if (!taken)
                continue;
            saved = *taken;
            // only a mail that is on the disk is deleted
            if (saved && account.GetDeleteMail()) {
                toDelete.insert(pair.Number);
                progress.SavedToDelete.insert(pair.Uidl);
            }
        }
        // SaveMail has already remembered a saved mail; this covers one that was not fetched or
        // that the filter refused.
        if (!saved)
            Remember(account, pair.Uidl, false);
        known.push_back(pair.Uidl);
        if (Stopping())
            return false;
    }
    // Reached only after the loop has gone through all fresh mails. If the run stops earlier, the
    // entries that Remember added one by one are what remains.
    m_uidl.SetUidl(account.GetPop3Name(), known);
    m_uidlChanged = true;
    m_events.AddLog(u"メールを受信しました。", false);

    if (account.GetDeleteMail()) {
        m_events.AddLog(u"メールを削除します。", false);
        if (!receiver.DeleteMessages(toDelete))
            m_events.AddLog(u"サーバーから削除できなかったメールがあります。", false);
        progress.SavedToDelete.clear();
        m_events.AddLog(u"メールを削除しました。", false);
    }
    try {
        // The mails are saved and remembered by now, so an error on disconnecting must not turn
        // this into a failed attempt.
        receiver.Disconnect();
    } catch (...) {
    }
    return true;
}

void TReceiveRun::Remember(const TPop3Config& account, const std::u16string& uidl, bool saved)
{
    m_uidl.Add(account.GetPop3Name(), uidl);
    m_uidlChanged = true;
    // Limits the writes for mails that were not saved: a hundred refused within 0.3 seconds cause
    // at most one.
    if (saved || std::chrono::steady_clock::now() - m_uidlStoredAt >= kUidlStoreInterval)
        StoreUidl();
}

void TReceiveRun::StoreUidl()
{
    if (m_uidlStore == nullptr || !m_uidlChanged)
        return;
    // Taken before the write, so that a failing store is also held to the interval.
    m_uidlStoredAt = std::chrono::steady_clock::now();
    std::u16string message;
    try {
        m_uidlStore->SaveUidl();
        m_uidlChanged = false;
        return;
    } catch (const Exception& e) {
        message = e.Message();
    } catch (const std::exception& e) {
        message = Utf8ToUtf16(e.what());
    }
    // the mails are saved all the same; the memory is tried again at the next mail and at the end
    if (m_uidlStoreFailed)
        return;
    // Not reset during the run, so a store that keeps failing warns once.
    m_uidlStoreFailed = true;
    m_events.ShowWarning(message);
    m_events.AddLog(u"ERROR:" + message, false);
}

std::optional<bool> TReceiveRun::SaveMail(const TPop3Config& account, const std::u16string& uidl, TMemoryStream& stream)
{
    const TMail mail(stream, 50220, u"");
    bool saved = false;
    // Each target whose filter accepts the mail gets its own copy, and one is enough for the mail
    // to count as saved.
    for (const TSaveTarget& target : m_saveTargets) {
        bool accepted = false;
        try {
            accepted = target.Filter->IsMatch(mail);
        } catch (const ERegularExpressionError& e) {
            m_events.AddLog(u"ERROR:" + e.Message() + u" (UIDL: " + uidl + u")", false);
            return std::nullopt;
        }
        if (!accepted)
            continue;
        const std::u16string path = TSaveMail::Save(target.SaveDir, Now(), stream);
        if (path.empty())
            throw EInOutError(
                u"フォルダー \"" + target.SaveDir
                + u"\" には同じ時刻に保存できるファイル名が残っていないため、メールを保存できませんでした。");
        // received from here on: a backup that fails does not make the next attempt save the mail again
        Remember(account, uidl, true);
        if (!target.BackupDir.empty())
            TSaveMail::Backup(target.BackupDir, stream);
        m_events.MailSaved(path, uidl);
        saved = true;
    }
    return saved;
}
