/*
 * Runs the same fixture mails through the converter twice, once out of a test Outlook folder and
 * once from a folder of EML files, and demands identical CSV bytes. SetUp fills the Outlook
 * folder, and Run takes either source through the same settings, start, conversion, finish and
 * saving, so that a difference points to the source. Both results are also held against stored
 * files.
 */
#include "app/Tcsvconverter.h"

#include "app/ConvertAllMails.h"
#include "common/TfileutilsShell.h"
#include "mail/Temlmail.h"
#include "sources/Temlparser.h"
#include "sources/outlook/Toutlook.h"
#include "sources/outlook/Toutlookparser.h"
#include "support/OutlookTestBed.h"
#include "support/XdgTestFolders.h"
#include "tests/app/FixtureRunSettings.h"
#include "tests/app/FixtureSources.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {
const fs::path kFixtureMails = fs::path(TOVREN_FIXTURES) / "run";
const fs::path kExpected = fs::path(TOVREN_FIXTURES) / "run-expected";
constexpr char16_t kFolderPath[] = u"\\個人用フォルダー\\受信トレイ\\Tirova";

// The run fixtures as Outlook would hold them after receiving them, in the order of the EML folder.
class OutlookConversionRun : public ::testing::Test
{
protected:
    void SetUp() override
    {
        TOutlookTestFolder& folder
            = m_bed.Outlook.AddTopFolder(u"個人用フォルダー").AddFolder(u"受信トレイ").AddFolder(u"Tirova");
        m_withoutDate = FixtureSources::AddToOutlook(folder);
        fs::create_directory(m_outlookOut);
        fs::create_directory(m_emlOut);
    }

    struct TRunResult
    {
        std::vector<std::u16string> Log;
        std::vector<std::u16string> ConvertedFiles;
    };

    // Takes over the source, so the caller has to read its count before the call. The log and the
    // file list are returned by value because the converter ends with this method.
    static TRunResult Run(std::unique_ptr<TBasicMailParser> source, const fs::path& out)
    {
        TCSVConverter converter(std::move(source), u"");
        ApplyFixtureRunSettings(converter);
        converter.Start();
        std::vector<std::u16string> log = ConvertAllMails(converter);
        converter.Finish();
        SaveFixtureRunCsvFiles(converter, out);
        return {std::move(log), converter.GetConvertedFiles()};
    }

    TXdgTestFolders m_folders;
    TOutlookTestBed m_bed;
    int m_withoutDate = 0;
    // Built from m_folders, so this path and the next must stay declared below it: members are
    // initialized in the order of their declaration.
    fs::path m_outlookOut = m_folders.Work() / "outlook";
    fs::path m_emlOut = m_folders.Work() / "eml";
};

TEST_F(OutlookConversionRun, WritesTheCsvFilesOfTheEmlFolderRunByteForByte)
{
    ASSERT_EQ(m_withoutDate, 2) << "the garbage and the mail without a date";
    auto source = std::make_unique<TOutlookParser>(GetOutlook(), kFolderPath);
    EXPECT_EQ(source->GetCount(), 11);
    const TRunResult outlook = Run(std::move(source), m_outlookOut);
    EXPECT_EQ(outlook.Log.size(), 2u) << "the broken order and the broken cancellation";
    EXPECT_EQ(outlook.ConvertedFiles, std::vector<std::u16string>{}) << "Outlook mails have no files to move";

    // the EML folder run of the same mails
    const fs::path mails = m_folders.Work() / "mails";
    // Works on a copy because the next two lines delete mails, and the fixture folder itself must
    // stay complete.
    fs::copy(kFixtureMails, mails, fs::copy_options::recursive);
    fs::remove(mails / "a09-garbage.eml");
    fs::remove(mails / "a11-no-date.eml");
    EXPECT_EQ(Run(std::make_unique<TEMLParser>(TFileUtils::FromPath(mails)), m_emlOut).Log.size(), 2u);

    for (const char* name : {"order.csv", "item.csv", "cancel.csv"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(TXdgTestFolders::Read(m_outlookOut / name), TXdgTestFolders::Read(m_emlOut / name));
        // The comparison of the two runs alone would also hold if both were wrong in the same way.
        EXPECT_EQ(TXdgTestFolders::Read(m_outlookOut / name), TXdgTestFolders::Read(kExpected / name));
    }
}
} // namespace
