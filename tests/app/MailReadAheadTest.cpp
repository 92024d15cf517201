#include "app/Tcsvconverter.h"

#include "app/MailReadAhead.h"

#include "app/Tloadmailcondition.h"
#include "base/Exception.h"
#include "common/TfileutilsShell.h"
#include "base/Utf.h"
#include "mail/MailWarning.h"
#include "support/XdgTestFolders.h"
#include "tests/app/FakeMailSource.h"
#include "tests/app/TestMails.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace {
// Twelve order mails a day apart from January 10 on, each with a warning, one of them unreadable.
std::vector<TFakeMailSource::TEntry> Mails()
{
    std::vector<TFakeMailSource::TEntry> entries;
    for (int i = 0; i < 12; ++i) {
        const std::string day = std::to_string(10 + i);
        TFakeMailSource::TEntry entry{TestMails::MailLines(TestMails::kOrderSubject, day + " Jan 2024 10:00:00 +0900",
                                                           TestMails::OrderBody("100-" + day)),
                                      u"/m/" + Utf8ToUtf16(day) + u".eml"};
        entry.Warning = u"warning " + Utf8ToUtf16(day);
        entry.Broken = i == 5;
        entries.push_back(std::move(entry));
    }
    return entries;
}

// Order mails of the same day, the file of mail i named after 1000 + i.
std::vector<TFakeMailSource::TEntry> NumberedMails(int count)
{
    std::vector<TFakeMailSource::TEntry> entries;
    for (int i = 0; i < count; ++i) {
        const std::string number = std::to_string(1000 + i);
        entries.push_back({TestMails::MailLines(TestMails::kOrderSubject, "10 Jan 2024 10:00:00 +0900",
                                                TestMails::OrderBody("100-" + number)),
                           u"/m/" + Utf8ToUtf16(number) + u".eml"});
    }
    return entries;
}

// The warnings shown, each with whether it was shown on the converting thread.
class TWarnings
{
public:
    TWarnings()
        : m_previous(TMailWarning::SetSink([this](const std::u16string& message) {
            m_shown.push_back(message + (std::this_thread::get_id() == m_thread ? u"" : u" (on another thread)"));
        }))
    {
    }
    ~TWarnings() { TMailWarning::SetSink(std::move(m_previous)); }
    TWarnings(const TWarnings&) = delete;
    TWarnings& operator=(const TWarnings&) = delete;

    std::u16string Take()
    {
        std::u16string shown;
        for (const std::u16string& message : m_shown)
            shown += message + u"; ";
        m_shown.clear();
        return shown;
    }

private:
    const std::thread::id m_thread = std::this_thread::get_id();
    std::vector<std::u16string> m_shown;
    TMailWarning::TSink m_previous;
};

// What a run sees of the read-ahead's ring: how far ahead of the first mail of the run's group of eight a mail
// is claimed, and how many of the mails given back are freed. The thread that puts a group into a slot frees
// the mails given back from the slot's last group, and only then claims again.
class TRingWatch
{
public:
    explicit TRingWatch(int ringMails)
        : m_ringMails(ringMails)
    {
    }

    void RunTakesFrom(int index)
    {
        const std::lock_guard lock(m_lock);
        m_runsFirst = index;
    }
    void Claimed(int index)
    {
        Note([&] { m_mostAhead = std::max(m_mostAhead, index - m_runsFirst); });
    }
    // A failure to put on a mail given back: freed with the mail, and its last owner counts it then.
    std::exception_ptr Notice()
    {
        return std::make_exception_ptr(
            TNotice{std::shared_ptr<void>(nullptr, [this](void*) { Note([this] { ++m_freed; }); })});
    }
    // Waits until the count of mails given back is freed, or a mail is claimed past the ring.
    void WaitForFreed(int count)
    {
        std::unique_lock lock(m_lock);
        m_noted.wait(lock, [&] { return m_freed >= count || m_mostAhead >= m_ringMails; });
    }
    int MostAhead()
    {
        const std::lock_guard lock(m_lock);
        return m_mostAhead;
    }

private:
    struct TNotice
    {
        std::shared_ptr<void> counts;
    };
    template <typename F> void Note(F change)
    {
        {
            const std::lock_guard lock(m_lock);
            change();
        }
        m_noted.notify_all();
    }

    const int m_ringMails;
    std::mutex m_lock;
    std::condition_variable m_noted;
    int m_runsFirst = 0;
    int m_mostAhead = 0;
    int m_freed = 0;
};

// A preparable source that tells the watch of each mail the read-ahead claims.
class TWatchedSource : public TFakeMailSource
{
public:
    TWatchedSource(std::vector<TEntry> entries, TRingWatch& watch)
        : TFakeMailSource(std::move(entries), true)
        , m_watch(watch)
    {
    }
    TMailMaker PrepareMail(int index, const std::u16string& attachmentFolder) override
    {
        m_watch.Claimed(index);
        return TFakeMailSource::PrepareMail(index, attachmentFolder);
    }

private:
    TRingWatch& m_watch;
};

// What a converter driven out of the worker's order shows after each step: the warnings, the failure, the
// converted files and the newest date; then the CSV files.
std::u16string Drive(int threads, const std::u16string& csvFolder)
{
    TWarnings warnings;
    auto source = std::make_unique<TFakeMailSource>(Mails(), threads > 0);
    const auto prepared = source->PreparedCount();
    auto converter = std::make_unique<TCSVConverter>(std::move(source), u"");
    converter->SetReadAheadThreads(threads);
    TLoadMailCondition condition = TLoadMailCondition::SingleDate(EncodeDateTime(2024, 1, 1), ldtAfter);
    condition.SetIsCheckDate(true);
    converter->SetLoadCondition(condition);
    std::u16string transcript;
    const auto step = [&](const char* what, auto action) {
        transcript += Utf8ToUtf16(what) + u": ";
        try {
            action();
        } catch (const Exception& e) {
            transcript += u"raised " + e.Message() + u"; ";
        }
        transcript += warnings.Take() + u"files " + Utf8ToUtf16(std::to_string(converter->GetConvertedFiles().size()))
            + u", newest " + Utf8ToUtf16(std::to_string(converter->GetNewestDate())) + u"\n";
    };
    const auto convert = [&] { converter->ConvertNext(); };
    const auto next = [&] { converter->Next(); };
    step("start", [&] { converter->Start(); });
    step("convert 0", convert);
    step("convert 0 again", convert);
    step("next", next);
    step("next", next);
    step("convert 2", convert);
    for (int i = 3; i < 7; ++i) {
        step("next", next);
        step("convert", convert);
    }
    // from now on only the mails after January 18 count
    step("condition", [&] {
        TLoadMailCondition later = TLoadMailCondition::SingleDate(EncodeDateTime(2024, 1, 18), ldtAfter);
        later.SetIsCheckDate(true);
        converter->SetLoadCondition(later);
    });
    for (; !converter->IsEof(); converter->Next())
        step("convert", convert);
    step("finish", [&] { converter->Finish(); });
    step("save", [&] { converter->SaveOrderCsv(csvFolder + u"/order.csv", 65001, true); });
    // a second run of the same converter starts over
    step("start", [&] { converter->Start(); });
    step("convert 0", convert);
    step("next", next);
    step("convert 1", convert);
    converter.reset();
    transcript += u"after the end: " + warnings.Take() + u"\n";
    // the same transcript from mails made one by one would prove nothing
    if (threads > 0) {
        EXPECT_GT(*prepared, 0) << "no mail was read ahead";
    }
    return transcript + Utf8ToUtf16(TXdgTestFolders::Read(TFileUtils::ToPath(csvFolder + u"/order.csv")));
}
} // namespace

// However the converter is driven, the mails made ahead come to what the mails made when converted come to,
// their warnings shown on the converting thread when each mail is converted, and never for a mail that the
// converter does not reach.
TEST(MailReadAhead, ConvertsAsTheMailsMadeOneByOne)
{
    TXdgTestFolders folders;
    const std::u16string expected = Drive(0, TFileUtils::FromPath(folders.Work()));
    EXPECT_NE(expected.find(u"warning 11; files"), std::u16string::npos) << Utf16ToUtf8(expected);
    EXPECT_EQ(expected.find(u"another thread"), std::u16string::npos);
    for (const int threads : {1, 2, 7}) {
        SCOPED_TRACE(threads);
        EXPECT_EQ(Drive(threads, TFileUtils::FromPath(folders.Work())), expected);
    }
}

// Mails made in groups on several threads still come one by one in the source's order, from any first mail
// on, over a ring that is filled many times, each failure with its own mail; a read-ahead dropped part way
// stops.
TEST(MailReadAhead, GivesEveryMailInTheSourcesOrder)
{
    constexpr int kCount = 150;
    std::vector<TFakeMailSource::TEntry> entries = NumberedMails(kCount);
    for (int i = 5; i < kCount; i += 13)
        entries[static_cast<std::size_t>(i)].Broken = true;
    TFakeMailSource source(std::move(entries), true);
    std::mutex sourceLock;
    for (const int threads : {1, 3, 8}) {
        for (const int first : {0, 3, kCount - 2, kCount}) {
            SCOPED_TRACE(std::to_string(threads) + " threads from " + std::to_string(first));
            TMailReadAhead readAhead(source, sourceLock, u"", nullptr, TCsvLayout(), threads, first, kCount);
            for (int i = first; i < kCount; ++i) {
                ASSERT_EQ(readAhead.Next(), i);
                std::optional<TPreparedMail> mail = readAhead.Take();
                ASSERT_TRUE(mail);
                if (i % 13 == 5) {
                    EXPECT_TRUE(mail->failure) << i;
                    continue;
                }
                EXPECT_FALSE(mail->failure) << i;
                EXPECT_EQ(Utf16ToUtf8(mail->fileName), "/m/" + std::to_string(1000 + i) + ".eml");
                readAhead.GiveBack(std::move(*mail));
            }
            EXPECT_FALSE(readAhead.Take());
        }
        TMailReadAhead dropped(source, sourceLock, u"", nullptr, TCsvLayout(), threads, 0, kCount);
        for (int i = 0; i < 20; ++i)
            dropped.GiveBack(std::move(*dropped.Take()));
    }
}

// One thread's ring holds two groups of eight mails: while the run takes from a group, the thread makes the
// next and then waits, however long the run takes. Before the run moves on it waits each time for the thread
// to have put that next group, after which the thread would claim a third group into the slot the run still
// takes from if it did not wait.
TEST(MailReadAhead, MakesNoMoreAheadThanTheRingHolds)
{
    constexpr int kPerGroup = 8;
    constexpr int kRingMails = 2 * kPerGroup;
    constexpr int kCount = 40 * kPerGroup;
    TRingWatch watch(kRingMails);
    TWatchedSource source(NumberedMails(kCount), watch);
    std::mutex sourceLock;
    TMailReadAhead readAhead(source, sourceLock, u"", nullptr, TCsvLayout(), 1, 0, kCount);
    for (int i = 0; i < kCount; ++i) {
        if (i % kPerGroup == 0)
            watch.RunTakesFrom(i);
        std::optional<TPreparedMail> mail = readAhead.Take();
        ASSERT_TRUE(mail);
        ASSERT_LT(watch.MostAhead(), kRingMails) << "claimed past the ring while the run takes mail " << i;
        EXPECT_EQ(Utf16ToUtf8(mail->fileName), "/m/" + std::to_string(1000 + i) + ".eml");
        mail->failure = watch.Notice();
        readAhead.GiveBack(std::move(*mail));
        // the mails of the groups before this one are freed once the thread has put the next group
        if (i % kPerGroup == kPerGroup - 1 && i + kPerGroup < kCount)
            watch.WaitForFreed(i + 1 - kPerGroup);
    }
    EXPECT_LT(watch.MostAhead(), kRingMails);
}
