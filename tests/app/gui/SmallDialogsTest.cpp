/*
 * Tests four small windows on their own: the error log, the item choice editor, the about box and
 * the timer log. Each test builds its window, drives it through its methods or its child widgets
 * found by name, and reads the result from the widgets, the recorded messages or the targets
 * handed to the file opener. The error window is shared between calls through
 * TFormErrorMsg::Current(), so its test closes it and has it deleted before it ends.
 */
#include "app/gui/Tformaboutbox.h"
#include "app/gui/Tformerrormsg.h"
#include "app/gui/Tformitemchoiceedit.h"
#include "app/gui/Tformsettingtimerlog.h"

#include "base/Exception.h"
#include "common/Tstringutility.h"
#include "platform/dialogs/ScriptedDialogs.h"
#include "support/FindChild.h"
#include "support/FixedClock.h"
#include "support/QtApplicationEnvironment.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

#include <memory>
#include <string>
#include <vector>

namespace {
TEST(FormErrorMsg, EveryFailedRunAddsItsLogUnderATimeStampUntilTheWindowIsClosed)
{
    QWidget owner;
    TFixedClock clock(EncodeDateTime(2024, 5, 1, 9, 0, 5));
    ShowErrorMsg(&owner, QStringLiteral(u"変換処理を開始します。\n変換処理にエラーが発生しました。"), clock);
    TFormErrorMsg* window = TFormErrorMsg::Current();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->windowTitle(), QStringLiteral(u"エラー"));
    // With the seconds left out the second entry is stamped 09:10:00, which shows that the clock
    // is read at each call and that the first stamp stays.
    clock.Set(EncodeDateTime(2024, 5, 1, 9, 10));
    ShowErrorMsg(&owner, QStringLiteral(u"二回目"), clock);
    EXPECT_EQ(TFormErrorMsg::Current(), window) << "one window";
    EXPECT_EQ(Child<QPlainTextEdit>(*window, "MemoErrorMsg").toPlainText(),
              QStringLiteral(u"2024/05/01 09:00:05\n変換処理を開始します。\n変換処理にエラーが発生しました。\n"
                             u"2024/05/01 09:10:00\n二回目"));

    window->close();
    // close() leaves the deletion posted as a DeferredDelete event, and with no event loop running
    // here it has to be sent by hand before Current() turns null.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(TFormErrorMsg::Current(), nullptr) << "the closed window is gone";
    ShowErrorMsg(&owner, QStringLiteral(u"三回目"), clock);
    ASSERT_NE(TFormErrorMsg::Current(), nullptr);
    EXPECT_EQ(Child<QPlainTextEdit>(*TFormErrorMsg::Current(), "MemoErrorMsg").toPlainText(),
              QStringLiteral(u"2024/05/01 09:10:00\n三回目"));
    TFormErrorMsg::Current()->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TEST(FormItemChoiceEdit, RefusesAnEmptyNameAndTakesBlanksAsTyped)
{
    TScriptedDialogs dialogs;
    TFormItemChoiceEdit edit(dialogs, nullptr, QStringLiteral(u"色"));
    edit.show();
    EXPECT_EQ(edit.GetItemChoice(), u"色");

    Child<QLineEdit>(edit, "EditItemChoice").clear();
    Child<QPushButton>(edit, "BtnOk").click();
    ASSERT_EQ(dialogs.Messages().size(), 1u);
    EXPECT_EQ(dialogs.Messages()[0].text, QStringLiteral(u"項目選択肢を入力してください。"));
    EXPECT_EQ(dialogs.Messages()[0].type, TMsgDlgType::mtWarning);
    EXPECT_TRUE(edit.isVisible()) << "the dialog stays open";
    EXPECT_EQ(edit.result(), QDialog::Rejected);

    // Two blanks are not empty, so they pass and come back untrimmed; the message count stays at 1
    // from the refusal above.
    Child<QLineEdit>(edit, "EditItemChoice").setText(QStringLiteral("  "));
    Child<QPushButton>(edit, "BtnOk").click();
    EXPECT_EQ(edit.result(), QDialog::Accepted);
    EXPECT_EQ(edit.GetItemChoice(), u"  ");
    EXPECT_EQ(dialogs.Messages().size(), 1u);
}

TEST(FormAboutBox, ShowsTheVersionInformationAndOpensTheLink)
{
    TkAppInfo::TValues values;
    values[0] = u"コメント";
    values[3] = u"1.2.3";
    values[5] = u"Copyright (C) Brenlow";
    TFormAboutBox box(nullptr, TkAppInfo(values));
    EXPECT_EQ(box.windowTitle(), QStringLiteral(u"バージョン情報"));
    EXPECT_EQ(Child<QLabel>(box, "ProductName").text(), QStringLiteral(u"TovrenTirova版"));
    EXPECT_EQ(Child<QLabel>(box, "Version").text(), QStringLiteral(u"バージョン 1.2.3"));
    EXPECT_EQ(Child<QLabel>(box, "Copyright").text(), QStringLiteral("Copyright (C) Brenlow"));
    EXPECT_EQ(Child<QLabel>(box, "Comments").text(), QStringLiteral(u"コメント"));

    std::vector<std::u16string> opened;
    TStringUtility::SetFileOpener([&](const std::u16string& target) { opened.push_back(target); });
    box.LinkLabel1LinkClick(QStringLiteral("https://www.brenlow.example/tovren/"));
    // The opener refers to the local list, so it has to be taken out before the test returns.
    TStringUtility::SetFileOpener(nullptr);
    EXPECT_EQ(opened, std::vector<std::u16string>{u"https://www.brenlow.example/tovren/"});
}

TEST(FormAboutBox, AProgramWithoutVersionInformationRaisesInstead)
{
    try {
        TFormAboutBox box(nullptr, TkAppInfo(TkAppInfo::TValues{}));
        // Reached only when the constructor did not throw; without it the test would pass with no
        // exception at all.
        ADD_FAILURE() << "the box was made";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), u"バージョン情報を取得できません");
    }
}

TEST(FormSettingTimerLog, KeepsTheNewestHundredLinesUnderTheirTimes)
{
    auto clock = std::make_shared<TFixedClock>(EncodeDateTime(2024, 6, 30, 23, 59, 59));
    QWidget owner;
    TFormSettingTimerLog log(&owner, clock);
    auto& memo = Child<QPlainTextEdit>(log, "MemoLog");
    for (int i = 1; i <= 101; ++i)
        log.AddLog(QStringLiteral(u"タイマー処理を実行 %1").arg(i));

    const QStringList lines = memo.toPlainText().split(QLatin1Char('\n'));
    ASSERT_EQ(lines.size(), 100);
    EXPECT_EQ(lines.front(), QStringLiteral(u"[2024/06/30 23:59:59] タイマー処理を実行 2"));
    EXPECT_EQ(lines.back(), QStringLiteral(u"[2024/06/30 23:59:59] タイマー処理を実行 101"));

    log.show();
    log.close();
    EXPECT_FALSE(log.isVisible());
    EXPECT_FALSE(memo.toPlainText().isEmpty()) << "closing only hides the log";
    Child<QAction>(log, "ActionLogCrear").trigger();
    EXPECT_TRUE(memo.toPlainText().isEmpty());
}
} // namespace
