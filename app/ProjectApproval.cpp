/*
 * Turns what a project would do unasked into a yes/no test, a digest and a question. Digest and
 * Question draw on the same tests for the timer and the deletion, so a new kind of action must be
 * added to both, or an approval would not cover what the user was shown.
 */
#include "app/ProjectApproval.h"

#include "app/Tcommandexec.h"
#include "app/Tconvertaftertask.h"
#include "app/Tproject.h"
#include "base/Utf.h"
#include "platform/digest/Sha256.h"

namespace {
bool DeletesMails(const TProject& project)
{
    // A stored delete setting counts only while the after-task is enabled.
    return project.AfterTaskEnabled && project.GetAfterTaskType() == attDelete;
}

std::u16string Number(int value)
{
    const std::string digits = std::to_string(value);
    return std::u16string(digits.begin(), digits.end());
}
} // namespace

bool TProjectApproval::StartsByItself(const TProject& project)
{
    return project.TimerConfig.EnableStartUp;
}

bool TProjectApproval::RunsMoreThanAConversion(const TProject& project)
{
    return !project.CommandLinePrograms.empty() || DeletesMails(project);
}

std::u16string TProjectApproval::Digest(const TProject& project)
{
    // With no timer, deletion on and no programs the text is "timer=0\ndelete=1\n". Changing this
    // wording changes every digest, so approvals kept earlier no longer match.
    std::u16string text = u"timer=" + Number(StartsByItself(project) ? 1 : 0) + u"\ndelete="
        + Number(DeletesMails(project) ? 1 : 0) + u"\n";
    for (const TCommandLineProgram& program : project.CommandLinePrograms)
        text += u"program=" + program.ToCommaText() + u"\n";
    const std::string hex = Sha256Hex(Utf16ToUtf8(text));
    return std::u16string(hex.begin(), hex.end());
}

std::u16string TProjectApproval::Question(const TProject& project, const std::u16string& fileName)
{
    std::u16string text = u"プロジェクトファイル「" + fileName + u"」は、次の処理を行うように設定されています。\n";
    if (StartsByItself(project))
        text += u"\n・読み込み時にタイマーを有効にして、" + Number(project.TimerConfig.Second)
            + u"秒ごとに変換処理を実行する";
    if (DeletesMails(project))
        text += u"\n・変換したファイルを削除する";
    // Resolved against the project's folder here, while Digest takes the program as stored.
    for (const TCommandLineProgram& program : project.CommandLinePrograms)
        text += u"\n・変換後実行プログラム：" + TCommandExec(program.InFolder(project.GetFolder())).GetCommandLine();
    text += u"\n\nこのプロジェクトファイルを信頼して、これらを実行しますか？\n"
            u"「いいえ」を選ぶと、タイマーを有効にせず、変換処理も行いません。";
    return text;
}
