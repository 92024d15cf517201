// From EML files through the mail model, the order parsers and the store to the three CSV files, compared byte
// for byte with the files under fixtures/orderdb/expected. With TOVREN_WRITE_EXPECTED=1 the files are written
// there instead, and the test is skipped.
#include "orderdb/Ttirovaordersqlite.h"

#include "mail/Temlmail.h"
#include "order/Tordertype.h"
#include "order/Ttirovacancelparser.h"
#include "order/Ttirovaorderparser.h"

#include "base/Exception.h"
#include "common/Tstringutility.h"
#include "common/Ttempfile.h"

#include "TestFiles.h"
#include "support/TestTempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <map>

namespace {
using OrderItem::TTirovaOrderItem;

const std::filesystem::path kFixtures = std::filesystem::path(TOVREN_FIXTURES) / "orderdb";
const char* const kCsvFiles[] = {"order.csv", "item.csv", "cancel.csv"};

// What Convert passes to the store's constructor besides the database file, so a case changes the
// columns without changing the mails.
struct TSettings
{
    std::vector<std::u16string> itemChoiceNames;
    TTirovaOrderItem::TDeliveryDateTypes deliveryDateTypes;
    TFieldOptions fieldOptions;
};

const TSettings kPlain{{}, {}, TFieldOptions()};
// One choice name is in half-width katakana, so the names are tried in both widths next to the
// kanji ones.
const TSettings kEverything{{u"色", u"ｻｲｽﾞ", u"容量"},
                            {TTirovaOrderItem::ddtDay, TTirovaOrderItem::ddtTime, TTirovaOrderItem::ddtNote},
                            TFieldOptions({TFieldOptions::foWrapping, TFieldOptions::foDeliveryCost})};

std::vector<std::filesystem::path> Mails()
{
    std::vector<std::filesystem::path> mails;
    for (const auto& entry : std::filesystem::directory_iterator(kFixtures / "mails"))
        mails.push_back(entry.path());
    // directory_iterator gives entries in no fixed order. Without the sort the mails could reach
    // the store in another order on another machine, and the byte comparison could fail.
    std::ranges::sort(mails);
    return mails;
}

// The ASSERT_TRUE checks return from this function only, so it must stay void, and the caller has
// to look for a fatal failure itself.
void StoreMail(TTirovaOrderSQLite& store, const std::filesystem::path& file)
{
    TEMLMail mail(TStringUtility::SplitLines(ReadBytes(file)), u"");
    const THeaderMap headers = mail.GetHeaders();
    std::u16string subject;
    // The key is upper case and includes the colon. A subject held as several values is joined
    // without a separator; a mail without the header is classified by an empty subject.
    if (const auto found = headers.find(u"SUBJECT:"); found != headers.end()) {
        for (const auto& value : found->second)
            subject += value;
    }
    switch (TOrderTypeUtils::GetOrderType(subject)) {
    case TOrderType::mtTirova: {
        const auto record = TTirovaOrderParser::Parse(mail);
        ASSERT_TRUE(record) << file;
        store.AddOrder(*record);
        break;
    }
    case TOrderType::mtTirovaMobile: {
        const auto record = TTirovaOrderParser::ParseMobile(mail);
        ASSERT_TRUE(record) << file;
        store.AddMobileOrder(*record);
        break;
    }
    case TOrderType::mtTirovaCancel: {
        const auto record = TTirovaCancelParser::Parse(mail);
        ASSERT_TRUE(record) << file;
        store.AddCancel(*record);
        break;
    }
    // A mail of another type adds nothing and is no failure.
    default:
        break;
    }
}

// One conversion run: the mails into a store on a temporary file, then the three CSV files into folder.
void Convert(const TSettings& settings, const std::filesystem::path& folder, TCodePageNumber codePage, bool isNew)
{
    // Declared before the store, so it is destroyed after it: the temporary file's object outlives
    // the store that works on it.
    const auto databaseFile = TUtility::CreateTempFile();
    TTirovaOrderSQLite store(databaseFile->GetFileName(), settings.itemChoiceNames, settings.deliveryDateTypes,
                             settings.fieldOptions);
    for (const auto& mail : Mails())
        StoreMail(store, mail);
    // Runs after the loop, when the orders and mobile orders of all mails are in the store,
    // whichever was read first.
    store.MergeMobileEmailAddresses();
    // EndToEndFailure relies on the order CSV being saved first: its exception leaves Convert
    // before the item CSV is touched.
    store.SaveOrderCsv(PathText(folder / "order.csv"), codePage, isNew);
    store.SaveItemCsv(PathText(folder / "item.csv"), codePage, isNew);
    store.SaveCancelCsv(PathText(folder / "cancel.csv"), codePage, isNew);
}

struct TRun
{
    // 0 stands for the ANSI code page, 65001 for UTF-8.
    TCodePageNumber codePage;
    bool isNew;
};

struct TEndToEndCase
{
    // Also the folder under expected and the suffix of the test's name, so it must be unique and
    // made of letters, digits and underscores.
    const char* name;
    const TSettings* settings;
    // Run in turn on the same folder: {65001, true} then {65001, false} writes the files and then
    // appends the same mails' rows to them.
    std::vector<TRun> runs;
    // the files as an earlier run left them
    std::map<std::string, std::string> existing;
};

const TEndToEndCase kCases[] = {
    {"ansi_overwrite", &kPlain, {{0, true}}, {{"order.csv", "old\r\n"}, {"cancel.csv", "old"}}},
    {"utf8_new_files", &kEverything, {{65001, false}}, {}},
    {"utf8_appended", &kEverything, {{65001, true}, {65001, false}}, {}},
    // an existing empty file gets its header row, a last line without a line end is ended first
    {"ansi_appended",
     &kPlain,
     {{0, false}},
     {{"order.csv", "earlier,row"}, {"item.csv", ""}, {"cancel.csv", "earlier\r\n"}}},
};

class EndToEnd : public ::testing::TestWithParam<TEndToEndCase>
{
};

TEST_P(EndToEnd, WritesTheExpectedFiles)
{
    const TEndToEndCase& c = GetParam();
    TTestTempFolder folder;
    for (const auto& [name, bytes] : c.existing)
        WriteBytes(folder / name, bytes);
    // A failed ASSERT in StoreMail ends only that call. This check ends the test here, before
    // output lacking a mail could be copied over the expected files below.
    for (const TRun& run : c.runs)
        ASSERT_NO_FATAL_FAILURE(Convert(*c.settings, folder.Path(), run.codePage, run.isNew));

    const std::filesystem::path expected = kFixtures / "expected" / c.name;
    if (const char* write = std::getenv("TOVREN_WRITE_EXPECTED"); write != nullptr && std::string(write) == "1") {
        std::filesystem::create_directories(expected);
        for (const char* name : kCsvFiles)
            std::filesystem::copy_file(folder / name, expected / name,
                                       std::filesystem::copy_options::overwrite_existing);
        // Nothing has been compared at this point, so the run must not count as passed.
        GTEST_SKIP() << "expected files written to " << expected;
    }
    for (const char* name : kCsvFiles) {
        SCOPED_TRACE(name);
        EXPECT_EQ(ReadBytes(folder / name), ReadBytes(expected / name));
    }
}

INSTANTIATE_TEST_SUITE_P(OrderDb, EndToEnd, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(EndToEndFailure, NamesTheFileAndKeepsWhatEarlierRunsWrote)
{
    TTestTempFolder folder;
    Convert(kPlain, folder.Path(), 0, true);
    // Taken after a good run, as the reference for what the failing run must leave alone.
    const std::string item = ReadBytes(folder / "item.csv");
    // the order CSV cannot be opened: a folder stands in its place
    std::filesystem::remove(folder / "order.csv");
    // A folder cannot be opened as a file even by root, so the failure does not depend on who runs
    // the test.
    std::filesystem::create_directory(folder / "order.csv");
    try {
        Convert(kPlain, folder.Path(), 0, false);
        FAIL() << "no exception";
    } catch (const EArgumentException& e) {
        EXPECT_EQ(e.Message(),
                  u"ファイルのオープンに失敗しました。" + PathText(folder / "order.csv") + u" (Is a directory)");
    }
    // The second run appends, so had it gone on to the item CSV, the rows would be there twice.
    EXPECT_EQ(ReadBytes(folder / "item.csv"), item);
}
} // namespace
