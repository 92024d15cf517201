/*
 * Saves and loads whole projects through files in the work folder of the test, then compares the
 * result as a TProject, as ini sections or as raw bytes. A round trip starts with FullProject,
 * goes through SaveToFile at a path from File, and comes back through Load into a fresh TProject.
 * Other tests write short ini texts by hand or read fixture files to pin what missing, unreadable
 * and out-of-range values turn into. The encoding tests depend on the code page conversion and
 * skip themselves where it is absent.
 */
#include "app/TprojectFile.h"

#include "app/Tconvertaftertask.h"
#include "app/Tproject.h"
#include "common/DateTime.h"
#include "base/Exception.h"
#include "common/TfileutilsShell.h"
#include "common/Tmeminifile.h"
#include "base/Utf.h"
#include "platform/codepage/CodePageConverter.h"
#include "support/XdgTestFolders.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>

namespace fs = std::filesystem;

namespace {
const fs::path kFixtures = fs::path(TOVREN_FIXTURES) / "project";

using OrderItem::TTirovaOrderItem;

// A project with a value in every field the file stores.
std::unique_ptr<TProject> FullProject()
{
    auto result = std::make_unique<TProject>();
    TProject& project = *result;
    project.SetMailType(mlThunderbird);
    project.SourcePath = u"/home/山田/.thunderbird/p/Mail/Local Folders/Inbox";
    // The space in the third choice and the comma in the last belong to the items, so these four
    // choices must read back as four and not be split into more.
    project.ItemChoices = {u"色", u"サイズ", u"のし 名入れ", u"a,b"};
    project.FieldOptions = TFieldOptions({TFieldOptions::foDeliveryCost});
    project.DeliveryDateTypes = {TTirovaOrderItem::ddtDay, TTirovaOrderItem::ddtNote};
    // A rule with a child rule, so that the round trip also covers nesting. The child is added
    // before the list goes to SingleDate.
    std::vector<TFilterRuleItem> rules{TFilterRuleItem(-1, u"From", u"tirova", 0, false, true, false)};
    rules.front().GetItems().push_back(TFilterRuleItem(3, u"", u"注文", 1, true, false, true));
    TLoadMailCondition condition = TLoadMailCondition::SingleDate(EncodeDateTime(2024, 2, 10, 8), ldtContinue, rules);
    condition.SetIsCheckDate(true);
    project.SetLoadCondition(condition);
    project.AfterTaskEnabled = true;
    project.SetAfterTaskType(attMoveToFolder);
    project.AfterTaskFolder = u"/home/山田/変換済み";
    project.UseErrorMail = true;
    project.ErrorMailServer = TMailServerConfig(u"smtp.example.jp", 587, 2, u"shop", u"smtp-secret", 1, true,
                                                u"pop.example.jp", 995, u"popper", u"pop-secret", 60);
    // The body has an empty middle line and a comma inside the last line. Both must survive, or
    // the three lines would read back as a different number.
    project.ErrorMailData = {u"shop@example.jp", u"owner@example.jp", u"変換エラー", {u"一行目", u"", u"三, 行目"}};
    project.ReceiveConfig
        = TMailReveiveConfig(true, u"pop.example.jp", u"shop", u"pop3-secret", 995, true, true, u"/home/山田/受信");
    project.ReceiveConfig.SetMailBackupDir(u"/home/山田/控え");
    project.ReceiveConfig.GetFilterRules().push_back(TFilterRuleItem(0, u"", u"Tirova", 0, false, false, false));
    project.ReceiveConfig.GetUidl().SetUidl(u"shop@pop.example.jp", {u"UID-2", u"uid-1"});
    project.CsvSaveType.Order = {u"/out/注文.csv", 1, false};
    project.CsvSaveType.Item = {u"/out/商品.csv", 0, true};
    project.CsvSaveType.Cancel = {u"/out/cancel.csv", 1, true};
    // The first program carries quotes and a space in its arguments, the second has no arguments
    // at all. Their order matters, because the lists are compared as vectors.
    project.CommandLinePrograms
        = {TCommandLineProgram(u"/usr/bin/libreoffice", u"--calc \"/out/注文.csv\"", 1, 0, 1, 0),
           TCommandLineProgram(u"/usr/local/bin/upload", u"", 2, 1, 5, 1)};
    project.TimerConfig = {true, 900};
    return result;
}

class ProjectFile : public ::testing::Test
{
protected:
    fs::path File(const char* name = "shop.TovrenR") const { return m_folders.Work() / name; }

    // An exception from LoadFromFile passes through to the caller, which is what lets a test wrap
    // this call in EXPECT_THROW. The project is freed on the way out.
    static std::unique_ptr<TProject> Load(const fs::path& path)
    {
        auto project = std::make_unique<TProject>();
        project->LoadFromFile(path);
        return project;
    }

    // Tests that read or expect code page 932 ask this first and skip when it is false, so a
    // system without the conversion reports a skip and not a failure.
    static bool AnsiAvailable() { return TCodePageConverter::IsKnownCodePage(cpAnsi); }

    // GoogleTest builds a new fixture object for each test, so the folders are set up anew as
    // well. The directory count in FailedSaveLeavesTheOldFile relies on a work folder that starts
    // empty.
    TXdgTestFolders m_folders;
};

TEST_F(ProjectFile, ReadsBackEveryFieldItWrote)
{
    const auto project = FullProject();
    project->SaveToFile(File());
    const auto loaded = Load(File());
    EXPECT_TRUE(loaded->Equals(*project));
    // Equals has already covered these lists. Comparing them directly makes a mismatch show up at
    // its own line, with the values that differ.
    EXPECT_EQ(loaded->ReceiveConfig.GetUidl().GetUidl(), project->ReceiveConfig.GetUidl().GetUidl());
    EXPECT_EQ(loaded->CommandLinePrograms, project->CommandLinePrograms) << "in order";
    EXPECT_EQ(loaded->GetLoadCondition().GetFilterRules(), project->GetLoadCondition().GetFilterRules());

    // loading into a project that holds other values gives the same
    const auto other = FullProject();
    // Loading has to replace lists, not add to them. With this extra entry the project holds three
    // programs; a load that appended the two from the file would end with five.
    other->ItemChoices = {u"x"};
    other->CommandLinePrograms.emplace_back(u"/bin/false");
    other->SetLoadCondition(TLoadMailCondition());
    other->LoadFromFile(File());
    EXPECT_TRUE(other->Equals(*project));
}

TEST_F(ProjectFile, PasswordsAreNeverWrittenInClear)
{
    FullProject()->SaveToFile(File());
    // The check runs on the raw bytes and not on a loaded project, which would give the passwords
    // back readable. The three passwords are plain ASCII, so the search works whether the file was
    // saved in the ANSI code page or in UTF-8.
    const std::string bytes = TXdgTestFolders::Read(File());
    for (const char* password : {"smtp-secret", "pop-secret", "pop3-secret"})
        EXPECT_EQ(bytes.find(password), std::string::npos) << password;
}

TEST_F(ProjectFile, SectionsInWritingOrder)
{
    FullProject()->SaveToFile(File());
    // The whole list is compared, so a section that is added, dropped or moved in SaveToFile has
    // to be changed here too.
    EXPECT_EQ(TMemIniFile(File()).ReadSections(),
              (std::vector<std::u16string>{u"EML", u"ITEM_CHOICE", u"FIELD_OPTIONS", u"DELIVERY_DATE", u"LoadCondition",
                                           u"AFTER_TASK", u"ERROR_MAIL", u"POP3", u"UIDL", u"CsvSaveType",
                                           u"COMMAND_LINE_PROGRAM", u"TIMER"}));
    const TMemIniFile ini(File());
    EXPECT_EQ(ini.ReadSection(u"LoadCondition").front(), u"LoadDate");
    // The count comes first and the items are numbered from 0, so two programs give Size, Item0
    // and Item1.
    EXPECT_EQ(ini.ReadSection(u"COMMAND_LINE_PROGRAM"), (std::vector<std::u16string>{u"Size", u"Item0", u"Item1"}));
    const std::vector<std::u16string> errorMail = ini.ReadSection(u"ERROR_MAIL");
    EXPECT_EQ(errorMail.front(), u"USE_ERROR_MAIL");
    EXPECT_EQ(errorMail[1], u"VERSION");
    // Only the first two and the last four keys of the section are pinned. The keys in between are
    // left open.
    EXPECT_EQ(std::vector<std::u16string>(errorMail.end() - 4, errorMail.end()),
              (std::vector<std::u16string>{u"FROM", u"TO", u"SUBJECT", u"BODY"}));
}

TEST_F(ProjectFile, HandWrittenFileWithEverySectionReadsInBothEncodings)
{
    if (!AnsiAvailable())
        GTEST_SKIP() << "the conversion of code page 932 is not there";
    // The two fixtures differ in encoding but must give the same project, so one set of
    // expectations serves both. The trace names the file when an expectation fails.
    for (const char* name : {"every-section.TovrenR", "every-section-cp932.TovrenR"}) {
        SCOPED_TRACE(name);
        const auto loaded = Load(kFixtures / name);
        const TProject& project = *loaded;
        EXPECT_EQ(project.GetMailType(), mlMboxFile);
        EXPECT_EQ(project.SourcePath, u"/home/山田/Mail/受信箱.mbox");
        EXPECT_EQ(project.ItemChoices, (std::vector<std::u16string>{u"色", u"サイズ", u"のし 名入れ"}));
        EXPECT_EQ(project.FieldOptions, TFieldOptions({TFieldOptions::foWrapping, TFieldOptions::foDeliveryCost}));
        EXPECT_EQ(project.DeliveryDateTypes,
                  (TTirovaOrderItem::TDeliveryDateTypes{TTirovaOrderItem::ddtDay, TTirovaOrderItem::ddtNote}));

        TLoadMailCondition condition
            = TLoadMailCondition::Period(EncodeDateTime(2024, 1, 1), EncodeDateTime(2024, 1, 31, 23, 59, 59),
                                         {TFilterRuleItem(-1, u"From", u"tirova.example", 0, false, false, false)});
        // The flag is set by hand because the expected condition must carry the result of
        // LoadDate, not the value of IsCheckDate in the fixture.
        condition.SetIsCheckDate(true);
        EXPECT_EQ(project.GetLoadCondition(), condition) << "LoadDate wins over IsCheckDate";

        EXPECT_TRUE(project.AfterTaskEnabled);
        // A stored type outside the known kinds does not stop the load, unlike a wrong MAILTYPE.
        // It falls back to attMoveToFolder, which is 0, the same value SetAfterTaskType gives for
        // 5.
        EXPECT_EQ(project.GetAfterTaskType(), attMoveToFolder) << "7 is no handling";
        EXPECT_EQ(project.AfterTaskFolder, u"/home/山田/変換済み");

        EXPECT_TRUE(project.UseErrorMail);
        EXPECT_EQ(project.ErrorMailServer,
                  TMailServerConfig(u"smtp.example.jp", 587, 1, u"shop", u"plain-old", 3, true, u"pop.example.jp", 110,
                                    u"popper", u"pop-old", 120));
        EXPECT_EQ(project.ErrorMailData,
                  (TSettingFileBase::TMailData{u"shop@example.jp",
                                               u"owner@example.jp",
                                               u"変換エラー",
                                               {u"エラーがありました。", u"詳しくは 記録を"}}));

        const TPop3Config& account = project.ReceiveConfig.GetPop3Config();
        EXPECT_EQ(account.GetHost(), u"pop.example.jp");
        EXPECT_EQ(account.GetPassword(), u"legacy") << "an older plain password";
        EXPECT_EQ(account.GetPort(), 995);
        EXPECT_TRUE(account.GetPOP3S());
        EXPECT_TRUE(account.GetEnabled());
        EXPECT_EQ(project.ReceiveConfig.GetSaveDir(), u"/home/山田/受信");
        const TUidl::TUidlList* uidls = project.ReceiveConfig.GetUidl().GetUidl(u"shop@pop.example.jp");
        // GetUidl with an account name returns a pointer that can be null, and the next line
        // dereferences it. ASSERT leaves the test here, where EXPECT would go on.
        ASSERT_NE(uidls, nullptr);
        EXPECT_EQ(*uidls, (TUidl::TUidlList{u"a1", u"b2"}));

        EXPECT_EQ(project.CsvSaveType.Order, (TTirovaCsvSaveType::TSaveType{u"/home/山田/注文.csv", 1, false}));
        EXPECT_EQ(project.CsvSaveType.Item, (TTirovaCsvSaveType::TSaveType{u"/home/山田/商品.csv", 0, true}));
        // This output must equal a default one: empty path, encoding 0 and IsNew true.
        EXPECT_EQ(project.CsvSaveType.Cancel, TTirovaCsvSaveType::TSaveType());

        // The gap at Item1 is closed up: the list holds two programs, not three with an empty one
        // in the middle.
        EXPECT_EQ(project.CommandLinePrograms,
                  (std::vector<TCommandLineProgram>{
                      TCommandLineProgram(u"/usr/bin/libreoffice", u"--calc \"/home/山田/注文.csv\"", 1, 0, 1, 0),
                      TCommandLineProgram(u"/usr/local/bin/upload", u"", 2, 1, 5, 1)}))
            << "Item1 is missing";
        EXPECT_EQ(project.TimerConfig, (TTimerConfig{true, 300}));
    }
    // Comparing the two loaded projects with each other also covers fields that have no
    // expectation of their own in the loop.
    EXPECT_TRUE(Load(kFixtures / "every-section.TovrenR")->Equals(*Load(kFixtures / "every-section-cp932.TovrenR")));
}

TEST_F(ProjectFile, EachFileKeepsItsEncoding)
{
    if (!AnsiAvailable())
        GTEST_SKIP() << "the conversion of code page 932 is not there";
    TProject project;
    project.SourcePath = u"/受信";

    // No file exists at this path yet, so nothing dictates an encoding and the text goes out in
    // the ANSI code page.
    project.SaveToFile(File("new.TovrenR"));
    const std::string ansi = TXdgTestFolders::Read(File("new.TovrenR"));
    EXPECT_TRUE(ansi.starts_with("[EML]\r\n")) << "no byte-order mark";
    // In Shift_JIS 受 is 8E F3 and 信 is 90 4D, so the path is one slash and four bytes. In UTF-8
    // the same two characters would take six.
    EXPECT_NE(ansi.find("DIRECTORY=/\x8E\xF3\x90\x4D\r\n"), std::string::npos) << "Shift_JIS";

    // The bracket ends the hex escape of the last mark byte. A digit or a letter from A to F in
    // that place would be read as part of the escape.
    TXdgTestFolders::Write(File("bom.TovrenR"), "\xEF\xBB\xBF[EML]\r\nMAILTYPE=0\r\n");
    project.SaveToFile(File("bom.TovrenR"));
    const std::string bom = TXdgTestFolders::Read(File("bom.TovrenR"));
    EXPECT_TRUE(bom.starts_with("\xEF\xBB\xBF[EML]\r\n"));
    EXPECT_NE(bom.find("DIRECTORY=/" + Utf16ToUtf8(u"受信") + "\r\n"), std::string::npos);

    // The project was never loaded from this file, so SaveToFile can only learn the encoding from
    // the file it is about to replace. The same holds for bom.TovrenR above.
    fs::copy_file(kFixtures / "every-section.TovrenR", File("linux.TovrenR"));
    project.SaveToFile(File("linux.TovrenR"));
    const std::string linux = TXdgTestFolders::Read(File("linux.TovrenR"));
    EXPECT_TRUE(linux.starts_with("[EML]\r\n"));
    EXPECT_NE(linux.find("DIRECTORY=/" + Utf16ToUtf8(u"受信") + "\r\n"), std::string::npos) << "UTF-8 without mark";

    // Neither ü nor the emoji exists in code page 932. The existing file is in that code page, yet
    // the save has to switch to UTF-8 with a mark instead of losing characters.
    project.SourcePath = u"/home/Müller/😀";
    project.SaveToFile(File("new.TovrenR"));
    EXPECT_TRUE(TXdgTestFolders::Read(File("new.TovrenR")).starts_with("\xEF\xBB\xBF")) << "nothing lost";
    EXPECT_EQ(Load(File("new.TovrenR"))->SourcePath, project.SourcePath);
}

TEST_F(ProjectFile, UnknownSectionsGoOnSaveButStayWhenOnlyTheReceiveSectionsAreRewritten)
{
    TXdgTestFolders::Write(
        File(), "[EML]\r\nMAILTYPE=0\r\n[POP3]\r\nHost=old\r\n[FUTURE]\r\nKey=1\r\n[TIMER]\r\nSecond=60\r\n");
    const auto loaded = Load(File());
    TProject& project = *loaded;
    project.ReceiveConfig.GetPop3Config().SetHost(u"pop.example.jp");
    project.ReceiveConfig.GetUidl().Add(u"shop@pop.example.jp", u"u1");
    // Only POP3 and UIDL are rewritten. The old POP3 section is taken out and both go to the end,
    // so EML, POP3, FUTURE, TIMER becomes EML, FUTURE, TIMER, POP3, UIDL.
    project.SavePop3ToFile(File());
    const TMemIniFile rewritten(File());
    EXPECT_EQ(rewritten.ReadSections(), (std::vector<std::u16string>{u"EML", u"FUTURE", u"TIMER", u"POP3", u"UIDL"}));
    EXPECT_EQ(rewritten.ReadString(u"POP3", u"Host", u""), u"pop.example.jp");
    EXPECT_EQ(rewritten.ReadString(u"TIMER", u"Second", u""), u"60");
    EXPECT_EQ(Load(File())->ReceiveConfig.GetUidl().GetUidl(), project.ReceiveConfig.GetUidl().GetUidl());

    // A full save writes just the sections the project knows, so FUTURE is gone afterwards,
    // although SavePop3ToFile had kept it.
    project.SaveToFile(File());
    EXPECT_FALSE(TMemIniFile(File()).SectionExists(u"FUTURE"));
}

TEST_F(ProjectFile, RelativePathsAreReadAgainstTheFilesFolderAndStayWrittenAsGiven)
{
    TProject project;
    EXPECT_EQ(project.GetFolder(), fs::path()) << "no file yet: the working folder";
    project.SourcePath = u"mails";
    project.CsvSaveType.Order = {u"out/order.csv", 0, true};
    project.ReceiveConfig.SetSaveDir(u"受信");
    project.ReceiveConfig.SetMailBackupDir(u"/backup");
    fs::create_directories(m_folders.Work() / "shop");
    const fs::path saved = m_folders.Work() / "shop" / "p.TovrenR";
    project.SaveToFile(saved);
    EXPECT_EQ(project.GetFolder(), saved.parent_path()) << "saved into a folder, read against it";
    // GetSaveFolder joins a relative directory to the folder of the project file, while GetSaveDir
    // returns the text as entered. An absolute directory such as /backup comes out unchanged.
    EXPECT_EQ(project.ReceiveConfig.GetSaveFolder(), TFileUtils::FromPath(saved.parent_path() / "受信"));
    EXPECT_EQ(project.ReceiveConfig.GetMailBackupFolder(), u"/backup");

    const std::unique_ptr<TProject> loaded = Load(saved);
    EXPECT_EQ(loaded->GetFolder(), saved.parent_path());
    EXPECT_EQ(loaded->SourcePath, u"mails");
    EXPECT_EQ(loaded->CsvSaveType.Order.Path, u"out/order.csv");
    EXPECT_EQ(loaded->ReceiveConfig.GetSaveDir(), u"受信");
    EXPECT_EQ(loaded->ReceiveConfig.GetSaveFolder(), TFileUtils::FromPath(saved.parent_path() / "受信"));
    // The ini is read directly to show that the resolved folder never reaches the file. Writing
    // absolute paths would tie the project to the place where it was saved.
    const TMemIniFile ini(saved);
    EXPECT_EQ(ini.ReadString(u"EML", u"DIRECTORY", u""), u"mails") << "written as given";
    EXPECT_EQ(ini.ReadString(u"POP3", u"SAVE_DIR", u""), u"受信");
}

// Size is an upper bound for the item numbers, not a promise that the items exist. Missing and
// empty items are skipped, and numbers at or beyond Size are ignored.
TEST_F(ProjectFile, ProgramListTakesOnlyTheItemsThere)
{
    const struct
    {
        const char* name;
        std::string section;
        // In the case with Size=12, Item2 comes before Item10 although the file has them the other
        // way round, and Item02 does not count as number 2. In the last case 2147483646 is Size
        // minus one, the highest number still accepted.
        std::vector<std::u16string> programs;
    } cases[] = {
        {"item_missing", "Size=3\r\nItem0=/bin/a\r\nItem2=/bin/c\r\n", {u"/bin/a", u"/bin/c"}},
        {"item_empty", "Size=3\r\nItem0=/bin/a\r\nItem1=\r\nItem2=/bin/c\r\n", {u"/bin/a", u"/bin/c"}},
        {"beyond_the_size", "Size=1\r\nItem0=/bin/a\r\nItem1=/bin/b\r\n", {u"/bin/a"}},
        {"numbers_in_order_not_in_file_order",
         "Size=12\r\nItem10=/bin/k\r\nItem2=/bin/c\r\nItem02=/bin/x\r\n",
         {u"/bin/c", u"/bin/k"}},
        {"negative_size", "Size=-4\r\nItem0=/bin/a\r\n", {}},
        {"huge_size", "Size=2147483647\r\nItem0=/bin/a\r\nItem2147483646=/bin/z\r\n", {u"/bin/a", u"/bin/z"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TXdgTestFolders::Write(File(), "[COMMAND_LINE_PROGRAM]\r\n" + c.section);
        // With a Size of 2147483647, a reader that tried each number up to it would make over two
        // billion lookups. The time limit below catches that, so the clock has to start before the
        // load.
        const auto started = std::chrono::steady_clock::now();
        const auto project = Load(File());
        std::vector<std::u16string> programs;
        for (const TCommandLineProgram& program : project->CommandLinePrograms)
            programs.push_back(program.GetProgram());
        EXPECT_EQ(programs, c.programs);
        EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(5)) << "no loop over the size";
    }
    TXdgTestFolders::Write(File(), "[EML]\r\n");
    EXPECT_TRUE(Load(File())->CommandLinePrograms.empty());
}

TEST_F(ProjectFile, MailTypeThatIsNoneStopsTheLoadAndChangesNothing)
{
    const std::string bytes = "[EML]\r\nMAILTYPE=9\r\n[TIMER]\r\nSecond=60\r\n";
    TXdgTestFolders::Write(File(), bytes);
    TProject project;
    try {
        project.LoadFromFile(File());
        // FAIL records the failure and returns from the test. It is reached only when LoadFromFile
        // accepted the value 9.
        FAIL() << "no exception";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(),
                  u"メールの処理方法が不正です。\nこのエラーはバグです。\n作者まで連絡していただけると喜びます。");
        EXPECT_EQ(e.HelpContext(), 1);
    }
    EXPECT_EQ(TXdgTestFolders::Read(File()), bytes);

    // Unlike 9, the value -1 is accepted and loads as mlNone. The after-task type 2 is within
    // range and stays attDelete.
    TXdgTestFolders::Write(File(), "[EML]\r\nMAILTYPE=-1\r\n[AFTER_TASK]\r\nAFTER_TASK_MOVE_TYPE=2\r\n");
    const auto none = Load(File());
    EXPECT_EQ(none->GetMailType(), mlNone);
    EXPECT_EQ(none->GetAfterTaskType(), attDelete);
}

// The mere presence of LoadDate settles the matter. Its value yes cannot be read as a number and
// counts as off, but it still overrides IsCheckDate=1. IsCheckDate is used only when LoadDate is
// absent.
TEST_F(ProjectFile, LoadDateDecidesTheDateTestWhenItIsThere)
{
    const struct
    {
        const char* name;
        std::string section;
        bool checkDate;
    } cases[] = {
        {"load_date_off_beats_the_condition", "LoadDate=0\r\nIsCheckDate=1\r\n", false},
        {"load_date_on_beats_the_condition", "LoadDate=1\r\nIsCheckDate=0\r\n", true},
        {"without_load_date_the_condition_decides", "IsCheckDate=1\r\n", true},
        {"unreadable_load_date_is_off", "LoadDate=yes\r\nIsCheckDate=1\r\n", false},
        {"neither", "LoadDateType=1\r\n", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TXdgTestFolders::Write(File(), "[LoadCondition]\r\n" + c.section);
        EXPECT_EQ(Load(File())->GetLoadCondition().GetIsCheckDate(), c.checkDate);
    }
}

TEST_F(ProjectFile, SavedFileReadsBackAsItWasReadAlsoFromDamagedBytes)
{
    if (!AnsiAvailable())
        GTEST_SKIP() << "the conversion of code page 932 is not there";
    const auto project = Load(kFixtures / "ansi-bytes-valid-as-utf8.TovrenR");
    // In code page 932 these three characters have the bytes E5 A4 89 E6 8F 9B, which are also
    // valid UTF-8 for 変換. Whatever encoding the save picks, the next load must recognise it, or
    // the folder name would change.
    EXPECT_EQ(project->AfterTaskFolder, u"螟画鋤");
    project->SaveToFile(File());
    EXPECT_EQ(Load(File())->AfterTaskFolder, u"螟画鋤");
    EXPECT_TRUE(Load(File())->Equals(*project));
}

// A path with nothing there is no error and gives the defaults. A folder at the path is one, as
// FailedSaveLeavesTheOldFile shows.
TEST_F(ProjectFile, MissingFileGivesANewProject)
{
    EXPECT_TRUE(Load(File("missing.TovrenR"))->Equals(TProject()));
}

TEST_F(ProjectFile, FailedSaveLeavesTheOldFile)
{
    const std::string bytes = "[EML]\r\nMAILTYPE=0\r\nDIRECTORY=/old\r\n";
    TXdgTestFolders::Write(File(), bytes);
    // the key that protects the passwords cannot be made
    TXdgTestFolders::Write(m_folders.Config() / "Brenlow", "a file where the folder should be");
    // FullProject holds passwords, so this save needs the key. It has to fail before the target is
    // touched, which the unchanged bytes prove.
    EXPECT_THROW(FullProject()->SaveToFile(File()), Exception);
    EXPECT_EQ(TXdgTestFolders::Read(File()), bytes);
    // The one entry is the old project file, so a failed save may leave no temporary file beside
    // it. The count has to come before the folder below is created, which would make it two.
    EXPECT_EQ(std::distance(fs::directory_iterator(m_folders.Work()), fs::directory_iterator()), 1) << "nothing stray";

    fs::create_directory(File("folder.TovrenR"));
    EXPECT_THROW(TProject().SaveToFile(File("folder.TovrenR")), EInOutError);
    EXPECT_THROW(Load(File("folder.TovrenR")), EInOutError);
}

TEST_F(ProjectFile, TellsAProjectFileByItsExtension)
{
    TXdgTestFolders::Write(File("shop.tovrenr"), "");
    TXdgTestFolders::Write(File("shop.ini"), "");
    fs::create_directory(File("folder.TovrenR"));
    fs::create_symlink(File("shop.tovrenr"), File("link.TovrenR"));
    // The target gone is never created, so this link has the right extension but leads to no file.
    fs::create_symlink(File("gone"), File("dangling.TovrenR"));
    const struct
    {
        const char* name;
        fs::path path;
        bool expected;
    } cases[] = {
        {"other_case", File("shop.tovrenr"), true},
        {"link_to_a_file", File("link.TovrenR"), true},
        {"missing", File("missing.TovrenR"), false},
        {"folder", File("folder.TovrenR"), false},
        {"other_extension", File("shop.ini"), false},
        {"dangling_link", File("dangling.TovrenR"), false},
        {"under_a_file", File("shop.ini") / "x.TovrenR", false},
        {"name_too_long", File("x") / (std::string(5000, 'a') + ".TovrenR"), false},
        {"empty", fs::path(), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(TProject::IsProjectFile(c.path), c.expected);
    }
}

TEST_F(ProjectFile, SectionFunctionsWriteAndReadTheirSections)
{
    const auto full = FullProject();
    const TProject& project = *full;
    // With an empty name the ini works only in memory; the test looks at its text and never saves
    // it.
    TMemIniFile ini("");
    WriteEmlSection(ini, project);
    WriteAfterTaskSection(ini, project);
    WriteTimerSection(ini, project);
    EXPECT_EQ(ini.GetText(),
              u"[EML]\r\nMAILTYPE=7\r\nDIRECTORY=" + project.SourcePath
                  + u"\r\n\r\n[AFTER_TASK]\r\nAFTER_TASK_MOVE_MAIL=1\r\nAFTER_TASK_MOVE_TYPE=0\r\n"
                    u"AFTER_TASK_MOVE_DIR=/home/山田/変換済み\r\n\r\n"
                    u"[TIMER]\r\nEnableStartUp=1\r\nSecond=900\r\n\r\n");
    // A plain TSettingFileBase is enough to read into, because the three read functions fill
    // fields that the base already has.
    TSettingFileBase read;
    ReadEmlSection(ini, read);
    ReadAfterTaskSection(ini, read);
    ReadTimerSection(ini, read);
    EXPECT_EQ(read.GetMailType(), mlThunderbird);
    EXPECT_EQ(read.AfterTaskFolder, project.AfterTaskFolder);
    EXPECT_EQ(read.TimerConfig, project.TimerConfig);
}
} // namespace
