/*
 * Checks that ending work written to a journal, here a staged file's rename over its target and
 * the deletion of two mails, is done by CompleteLeftOver once the journal object is gone without
 * Finish, and left alone while that object lives. The fixture puts the files on disk first, then
 * each test makes the journal from their paths.
 */
#include "app/EndingJournal.h"

#include "common/TfileutilsShell.h"
#include "support/XdgTestFolders.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {
class EndingJournal : public ::testing::Test
{
protected:
    void SetUp() override
    {
        TXdgTestFolders::Write(m_staged, "new rows");
        TXdgTestFolders::Write(m_target, "old rows");
        for (const fs::path& mail : m_mails)
            TXdgTestFolders::Write(mail, "mail");
    }

    std::unique_ptr<TEndingJournal> Journal() const
    {
        std::vector<std::u16string> mails;
        for (const fs::path& mail : m_mails)
            mails.push_back(TFileUtils::FromPath(mail));
        return std::make_unique<TEndingJournal>(std::vector<TEndingJournal::TRename>{{m_staged, m_target}},
                                                TEndingJournal::TTask{attDelete, u""}, mails);
    }

    // Stays ahead of the paths below: members are initialised in declaration order, and their
    // initialisers call Work().
    TXdgTestFolders m_folders;
    fs::path m_staged = m_folders.Work() / ".order.csv.Ab12Cd";
    fs::path m_target = m_folders.Work() / "order.csv";
    std::vector<fs::path> m_mails{m_folders.Work() / "a.eml", m_folders.Work() / "b.eml"};
};

// A file of the same name that came later is not the one written down: it is neither renamed nor handled.
TEST_F(EndingJournal, TheNextStartFinishesWhatWasWrittenDownAndNothingElse)
{
    Journal().reset(); // its run ended before Finish
    TXdgTestFolders::Write(m_folders.Work() / "later.eml", "a new mail");
    // The rename puts a different file at the path of b.eml; writing to that path directly could
    // have kept the same file with new content.
    fs::rename(m_folders.Work() / "later.eml", m_mails[1]);

    EXPECT_EQ(TEndingJournal::CompleteLeftOver(),
              std::vector<std::u16string>{u"前回中断した変換処理の終了処理を行いました。"});
    EXPECT_EQ(TXdgTestFolders::Read(m_target), "new rows");
    EXPECT_FALSE(fs::exists(m_staged));
    EXPECT_FALSE(fs::exists(m_mails[0]));
    EXPECT_EQ(TXdgTestFolders::Read(m_mails[1]), "a new mail");
    EXPECT_TRUE(fs::is_empty(TEndingJournal::Folder()));
    EXPECT_TRUE(TEndingJournal::CompleteLeftOver().empty()) << "done once";
}

TEST_F(EndingJournal, ALiveRunsJournalIsLeftToItAndGoesWithFinish)
{
    // Held in a variable so the journal outlives the first CompleteLeftOver; a discarded temporary
    // would count as left over.
    const std::unique_ptr<TEndingJournal> journal = Journal();
    EXPECT_TRUE(TEndingJournal::CompleteLeftOver().empty());
    EXPECT_EQ(TXdgTestFolders::Read(m_target), "old rows");
    EXPECT_TRUE(fs::exists(m_staged));
    EXPECT_TRUE(fs::exists(m_mails[0]));
    journal->Finish();
    EXPECT_TRUE(fs::is_empty(TEndingJournal::Folder()));
    EXPECT_TRUE(TEndingJournal::CompleteLeftOver().empty());
    // Finish drops the journal without doing its renames, so the target keeps its old rows.
    EXPECT_EQ(TXdgTestFolders::Read(m_target), "old rows");
}
} // namespace
