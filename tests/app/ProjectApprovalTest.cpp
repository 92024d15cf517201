/*
 * Checks that the approval question shows a relative program with the project's folder in front of
 * it, as it would be started, while a bare name stays as written.
 */
#include "app/ProjectApproval.h"

#include "app/Tproject.h"
#include "common/TfileutilsShell.h"
#include "support/XdgTestFolders.h"

#include <gtest/gtest.h>

namespace fs = std::filesystem;

namespace {
TEST(ProjectApproval, TheQuestionNamesAProgramAsTheProjectsFolderStartsIt)
{
    const TXdgTestFolders folders;
    const fs::path file = folders.Work() / "shop.TovrenR";
    {
        // Saved and loaded again because the folder comes from where the project file lies:
        // tools/upload.sh is shown as that folder plus tools/upload.sh.
        TProject saved;
        saved.CommandLinePrograms = {TCommandLineProgram(u"tools/upload.sh", u"-q"), TCommandLineProgram(u"true")};
        saved.SaveToFile(file);
    }
    TProject project;
    project.LoadFromFile(file);
    const std::u16string question = TProjectApproval::Question(project, u"shop.TovrenR");
    const std::u16string started = TFileUtils::FromPath(folders.Work() / "tools" / "upload.sh");
    EXPECT_NE(question.find(u"変換後実行プログラム：\"" + started + u"\" -q"), std::u16string::npos) << "where it runs";
    EXPECT_NE(question.find(u"変換後実行プログラム：\"true\""), std::u16string::npos) << "on the search path";
}
} // namespace
