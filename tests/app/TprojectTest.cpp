/*
 * Checks TProject as an object: its defaults, the ranges its setters keep, what Clear resets, and
 * how Equals treats fields and kinds. Those tests need no file. The last one saves a project under
 * one set of test folders and loads it under another, so the stored passwords no longer open. It
 * then follows the stored receive password through SaveToFile, SavePop3ToFile and a newly entered
 * one, using LineOf to compare the raw lines.
 */
#include "app/Tproject.h"

#include "base/Exception.h"
#include "support/XdgTestFolders.h"

#include <gtest/gtest.h>

#include <string>

namespace {
// the line of the file that holds the key, without its line end
std::string LineOf(const std::string& bytes, const std::string& key)
{
    // The line break before the key and the equals sign after it force a whole-key match, so
    // Password does not hit SmtpPassword. A key on the very first line would not be found.
    const std::size_t begin = bytes.find("\n" + key + "=");
    if (begin == std::string::npos)
        return {};
    // Skips the line break and stops before the next one. In [POP3]\r\nPassword=x\r\n the match
    // begins at 7 and the line end is at 18, so 18 - 7 - 1 = 10 characters are taken. Without a
    // final line end the count becomes huge and substr stops at the end of the text.
    return bytes.substr(begin + 1, bytes.find_first_of("\r\n", begin + 1) - begin - 1);
}

TEST(Project, NewProjectHoldsTheDefaults)
{
    const TProject project;
    EXPECT_EQ(project.SourcePath, u"");
    EXPECT_EQ(project.GetMailType(), mlEmlFolder);
    EXPECT_TRUE(project.CommandLinePrograms.empty());
    EXPECT_TRUE(project.DeliveryDateTypes.empty());
    EXPECT_EQ(project.FieldOptions, TFieldOptions());
    EXPECT_EQ(project.CsvSaveType, TTirovaCsvSaveType());
    EXPECT_TRUE(project.CsvSaveType.Order.IsNew);
    EXPECT_FALSE(project.TimerConfig.EnableStartUp);
    EXPECT_EQ(project.TimerConfig.Second, 600);
    EXPECT_FALSE(project.ReceiveConfig.GetPop3Config().GetEnabled());
    EXPECT_EQ(project.ReceiveConfig.GetPop3Config().GetPort(), 110);
    EXPECT_EQ(project.GetLoadCondition(), TLoadMailCondition());
    EXPECT_FALSE(project.AfterTaskEnabled);
    EXPECT_EQ(project.GetAfterTaskType(), 0);
    EXPECT_EQ(project.ErrorMailServer, TMailServerConfig());
}

// The two setters treat bad values differently: SetAfterTaskType falls back to 0, SetMailType
// throws and keeps the old value.
TEST(Project, SettersKeepTheirRanges)
{
    TProject project;
    project.SetAfterTaskType(5);
    EXPECT_EQ(project.GetAfterTaskType(), 0);
    project.SetAfterTaskType(2);
    EXPECT_EQ(project.GetAfterTaskType(), 2);
    // The type was 2 just before, so this shows that a bad value resets it to 0 and does not leave
    // the previous one in place.
    project.SetAfterTaskType(-1);
    EXPECT_EQ(project.GetAfterTaskType(), 0);

    project.SetMailType(mlThunderbird);
    try {
        project.SetMailType(9);
        FAIL() << "no exception";
    } catch (const Exception& e) {
        EXPECT_EQ(e.HelpContext(), 1);
    }
    EXPECT_EQ(project.GetMailType(), mlThunderbird) << "unchanged";
}

TEST(Project, OwnConditionCanBeSetAgain)
{
    TProject project;
    TLoadMailCondition condition = TLoadMailCondition::Recent(3, ldvDays);
    condition.SetIsCheckDate(true);
    project.SetLoadCondition(condition);
    // The argument is the project's own condition. A setter that emptied its field before copying
    // from a reference to it would lose the condition here.
    project.SetLoadCondition(project.GetLoadCondition());
    EXPECT_EQ(project.GetLoadCondition(), condition);
}

// Clear resets the after-task switch and type, the error mail, the receive settings, the timer and
// the load condition. The source path, the mail type, the after-task folder and the item choices
// stay.
TEST(Project, ClearKeepsTheSourceAndTheOutputs)
{
    TProject project;
    project.SourcePath = u"/mail";
    project.SetMailType(mlDbxFile);
    project.AfterTaskFolder = u"/done";
    project.AfterTaskEnabled = true;
    project.SetAfterTaskType(2);
    project.UseErrorMail = true;
    project.ErrorMailServer.SmtpServer = u"smtp";
    project.ErrorMailData.Body = {u"line"};
    project.ReceiveConfig.GetPop3Config().SetHost(u"pop.example.jp");
    project.ReceiveConfig.GetUidl().Add(u"a@b", u"1");
    project.TimerConfig = {true, 30};
    project.SetLoadCondition(TLoadMailCondition::Recent(1, ldvHours));
    project.ItemChoices = {u"色"};

    project.Clear();
    EXPECT_EQ(project.SourcePath, u"/mail");
    EXPECT_EQ(project.GetMailType(), mlDbxFile);
    EXPECT_EQ(project.AfterTaskFolder, u"/done");
    EXPECT_FALSE(project.AfterTaskEnabled);
    EXPECT_EQ(project.GetAfterTaskType(), 0);
    EXPECT_FALSE(project.UseErrorMail);
    EXPECT_EQ(project.ErrorMailServer, TMailServerConfig());
    EXPECT_EQ(project.ErrorMailData, TSettingFileBase::TMailData());
    EXPECT_EQ(project.ReceiveConfig.GetPop3Config().GetHost(), u"");
    EXPECT_FALSE(project.ReceiveConfig.GetPop3Config().GetEnabled());
    EXPECT_TRUE(project.ReceiveConfig.GetUidl().GetUidl().empty());
    EXPECT_EQ(project.TimerConfig, TTimerConfig());
    EXPECT_EQ(project.GetLoadCondition(), TLoadMailCondition());
    EXPECT_EQ(project.ItemChoices, std::vector<std::u16string>{u"色"}) << "the project's own fields stay";
}

// One field at a time is made different and then equal again, so each failed comparison can come
// only from the field just changed.
TEST(Project, EqualityCountsEveryFieldAndTheKind)
{
    TProject a;
    TProject b;
    EXPECT_TRUE(a.Equals(b));
    b.SourcePath = u"/Mail";
    a.SourcePath = u"/mail";
    EXPECT_FALSE(a.Equals(b)) << "the case of the path counts";
    b.SourcePath = a.SourcePath;
    b.CommandLinePrograms.emplace_back(u"/bin/true");
    EXPECT_FALSE(a.Equals(b));
    a.CommandLinePrograms = b.CommandLinePrograms;
    b.DeliveryDateTypes.insert(OrderItem::TTirovaOrderItem::ddtNote);
    EXPECT_FALSE(a.Equals(b));
    a.DeliveryDateTypes = b.DeliveryDateTypes;
    b.ReceiveConfig.GetUidl().Add(u"a@b", u"1");
    EXPECT_FALSE(a.Equals(b));
    a.ReceiveConfig.GetUidl().Add(u"a@b", u"1");
    EXPECT_TRUE(a.Equals(b));

    const TSettingFileBase base;
    // Equals is not symmetric across kinds. A project demands another project, while a base
    // compares only what it holds itself and so accepts a default project.
    EXPECT_FALSE(TProject().Equals(base)) << "a base is no project";
    EXPECT_TRUE(base.Equals(TProject()));
}
} // namespace

namespace {
TEST(Project, AReceivePasswordThatDoesNotOpenIsToldAndKeptUntilOneIsEntered)
{
    // These folders must live until the end of the test, because the project file stays in them
    // even after the second set is created.
    TXdgTestFolders owner;
    const std::filesystem::path file = owner.Work() / "moved.TovrenR";
    {
        TProject project;
        project.ReceiveConfig
            = TMailReveiveConfig(true, u"pop.example.jp", u"shop", u"secret", 110, false, false, u"in");
        project.ErrorMailServer.SmtpPassword = u"smtp-secret";
        project.SaveToFile(file);
    }
    // Both lines are taken before the move, as the reference for the byte comparisons after each
    // later save.
    const std::string stored = LineOf(TXdgTestFolders::Read(file), "Password");
    const std::string smtp = LineOf(TXdgTestFolders::Read(file), "SmtpPassword");
    ASSERT_TRUE(stored.starts_with("Password={protected}")) << stored;

    TXdgTestFolders otherMachine; // the project file was moved to another user or machine
    TProject moved;
    moved.LoadFromFile(file);
    // A password that does not open leaves the load successful: the field is empty and a warning
    // tells the user. The stored text has to be remembered apart from the field, or the next save
    // would overwrite it with an empty password.
    EXPECT_EQ(moved.ReceiveConfig.GetPop3Config().GetPassword(), u"");
    EXPECT_EQ(moved.GetLoadWarnings(),
              std::vector<std::u16string>{std::u16string(TPop3Config::kUnreadablePasswordWarning)});
    moved.SaveToFile(file);
    EXPECT_EQ(LineOf(TXdgTestFolders::Read(file), "Password"), stored) << "a save keeps it byte for byte";
    EXPECT_EQ(LineOf(TXdgTestFolders::Read(file), "SmtpPassword"), smtp) << "and the error-notice mail's";
    moved.SavePop3ToFile(file);
    EXPECT_EQ(LineOf(TXdgTestFolders::Read(file), "Password"), stored) << "so does a receive";

    // An entered password takes the place of the kept text. It is protected under the second set
    // of folders, so the load below opens it and gives no warning.
    moved.ReceiveConfig.GetPop3Config().SetPassword(u"entered");
    moved.SaveToFile(file);
    TProject again;
    again.LoadFromFile(file);
    EXPECT_EQ(again.ReceiveConfig.GetPop3Config().GetPassword(), u"entered");
    EXPECT_TRUE(again.GetLoadWarnings().empty());
}
} // namespace
