/*
 * Checks the frame in which a user sets the date test for loading mail: which controls it shows
 * and what condition GetCondition reads back from them. A test drives the frame either through
 * ShowCondition or through child controls looked up by name, then compares the controls or the
 * condition read back. The frame and the conditions passed through Checked share one clock, fixed
 * at 2024-03-15 10:30, so dates reckoned from now come out the same on every run. The index of the
 * kind box is the load date type itself, which is why ldt constants serve as indices here.
 */
#include "app/gui/Tframeloaddate.h"

#include "app/Tloadmailcondition.h"
#include "support/FindChild.h"
#include "support/FixedClock.h"
#include "support/QtApplicationEnvironment.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QTimeEdit>
#include <QToolButton>

#include <memory>
#include <string>
#include <vector>

namespace {
// Parts left out are zero, so At(2024, 1, 20) is midnight at the start of that day.
TDateTime At(int year, int month, int day, int hour = 0, int minute = 0, int second = 0, int msec = 0)
{
    return EncodeDateTime(year, month, day, hour, minute, second, msec);
}

// The test framework builds a new fixture for each test, so what one test leaves in the controls
// never reaches the next.
class FrameLoadDate : public ::testing::Test
{
protected:
    // The leading :: picks the free helper; without it the name would find this member, which
    // takes no parent.
    template <class T> T& Child(const char* name) { return ::Child<T>(m_frame, name); }

    // the controls of the condition panel that show, by name
    std::vector<std::string> Shown()
    {
        // The result keeps the order of the name list below, so an expected list must name its
        // controls in that same order.
        std::vector<std::string> shown;
        for (const char* name :
             {"EditLoadDate", "ComboBoxLoadDateReriod", "DateTimePickerLoadDateFromDate",
              "DateTimePickerLoadDateFromTime", "DateTimePickerLoadDateToDate", "DateTimePickerLoadDateToTime",
              "StaticTextLoadDateLastReceivedTime", "BtnLoadDateLastReceivedTimeReset"}) {
            // isHidden tells whether the control itself was hidden. isVisible would be false for
            // all of them, as the frame is never shown in these tests.
            if (!Child<QWidget>(name).isHidden())
                shown.emplace_back(name);
        }
        return shown;
    }

    // a condition of the fixed clock with its date test on
    TLoadMailCondition Checked(TLoadMailCondition condition)
    {
        // The condition came in by value, so the caller's own, such as a const table entry, keeps
        // its clock and its flag.
        condition.SetClock(m_clock);
        condition.SetIsCheckDate(true);
        return condition;
    }

    // Must stay declared before m_frame: members are built in order of declaration, and the frame
    // takes this clock in its constructor.
    std::shared_ptr<TFixedClock> m_clock = std::make_shared<TFixedClock>(At(2024, 3, 15, 10, 30));
    TFrameLoadDate m_frame{nullptr, m_clock};
};

TEST_F(FrameLoadDate, StartsAtItsDefaults)
{
    EXPECT_FALSE(Child<QCheckBox>("CheckBoxLoadDate").isChecked());
    EXPECT_TRUE(Child<QWidget>("PanelLoadDateCondition").isHidden());
    EXPECT_EQ(Child<QComboBox>("ComboBoxLoadDateType").currentIndex(), 0);
    EXPECT_EQ(Child<QComboBox>("ComboBoxLoadDateType").count(), 7);
    EXPECT_EQ(Child<QLineEdit>("EditLoadDate").text(), QStringLiteral("7"));
    // Seven days, the default span, before the fixed 15 March. The start time is midnight, not the
    // clock's 10:30.
    EXPECT_EQ(Child<QDateEdit>("DateTimePickerLoadDateFromDate").date(), QDate(2024, 3, 8));
    EXPECT_EQ(Child<QTimeEdit>("DateTimePickerLoadDateFromTime").time(), QTime(0, 0));
    EXPECT_EQ(Child<QDateEdit>("DateTimePickerLoadDateToDate").date(), QDate(2024, 3, 15));
    // Day zero of TDateTime is 30 December 1899, so this is how a time of 0.0 reads: nothing
    // received yet.
    EXPECT_EQ(Child<QLabel>("StaticTextLoadDateLastReceivedTime").text(), QStringLiteral("1899/12/30 00:00:00"));
    EXPECT_EQ(Child<QCheckBox>("CheckBoxLoadDate").toolTip(), QStringLiteral(u"メールの日付を指定する"));
    EXPECT_TRUE(Child<QCheckBox>("CheckBoxLoadDate").statusTip().startsWith(QStringLiteral(u"メールの送信日付を")));
}

TEST_F(FrameLoadDate, EachKindShowsItsOwnControlsAndExplainsItselfInTheHint)
{
    // The row number is the index in the kind box, from 0 with no controls of its own to 6 with
    // the last received time. A new kind needs a row here and a new upper bound in the loop.
    const std::vector<std::vector<std::string>> expected{
        {},
        {"EditLoadDate", "ComboBoxLoadDateReriod"},
        {"DateTimePickerLoadDateFromDate", "DateTimePickerLoadDateFromTime", "DateTimePickerLoadDateToDate",
         "DateTimePickerLoadDateToTime"},
        {"DateTimePickerLoadDateFromDate"},
        {"DateTimePickerLoadDateFromDate", "DateTimePickerLoadDateFromTime"},
        {"DateTimePickerLoadDateFromDate", "DateTimePickerLoadDateFromTime"},
        {"StaticTextLoadDateLastReceivedTime", "BtnLoadDateLastReceivedTimeReset"},
    };
    auto& kind = Child<QComboBox>("ComboBoxLoadDateType");
    // from the last kind backwards, so that every switch hides what the kind before showed
    for (int i = 6; i >= 0; --i) {
        SCOPED_TRACE(i);
        // The box starts at 0 and goes to 6 first, so the index really changes in each pass. Qt
        // sends no change signal when the index set is the current one.
        kind.setCurrentIndex(i);
        EXPECT_EQ(Shown(), expected[static_cast<std::size_t>(i)]);
        EXPECT_EQ(kind.toolTip(), QStringLiteral(u"条件の指定方法"));
        EXPECT_EQ(kind.statusTip(), TFrameLoadDate::KindExplanation(i));
    }
    // Of the kinds, only this one shows both date pickers, so their places can be compared: start
    // above end, with the same left edge.
    kind.setCurrentIndex(2);
    EXPECT_EQ(Child<QWidget>("DateTimePickerLoadDateFromDate").y(), 0) << "moved to the top row";
    EXPECT_GT(Child<QWidget>("DateTimePickerLoadDateToDate").y(), 0);
    EXPECT_EQ(Child<QWidget>("DateTimePickerLoadDateFromDate").x(), Child<QWidget>("DateTimePickerLoadDateToDate").x());
}

TEST_F(FrameLoadDate, TheCheckBoxShowsThePanel)
{
    auto& box = Child<QCheckBox>("CheckBoxLoadDate");
    // click acts as the user's press does, toggling the box and sending its signals, so the panel
    // follows by the frame's own handling.
    box.click();
    EXPECT_FALSE(Child<QWidget>("PanelLoadDateCondition").isHidden());
    EXPECT_TRUE(m_frame.GetCondition()->GetIsCheckDate());
    box.click();
    EXPECT_TRUE(Child<QWidget>("PanelLoadDateCondition").isHidden());
    EXPECT_FALSE(m_frame.GetCondition()->GetIsCheckDate());
}

TEST_F(FrameLoadDate, ConditionsShownReadBackEqual)
{
    // One case for each of the seven kinds. The last must stay "continue", since the check after
    // the loop reads the label that case leaves behind.
    const std::vector<std::pair<const char*, TLoadMailCondition>> cases{
        {"today", TLoadMailCondition()},
        {"recent hours", TLoadMailCondition::Recent(36, ldvHours)},
        {"period", TLoadMailCondition::Period(At(2024, 1, 2, 3, 4, 5, 678), At(2024, 2, 1, 23, 59, 59, 999))},
        {"day", TLoadMailCondition::SingleDate(At(2024, 1, 20), ldtDay)},
        {"after", TLoadMailCondition::SingleDate(At(2024, 1, 20, 8, 15, 30), ldtAfter)},
        {"before", TLoadMailCondition::SingleDate(At(2024, 1, 20, 8, 15, 30), ldtBefore)},
        {"continue", TLoadMailCondition::SingleDate(At(2024, 2, 10, 8, 0, 1), ldtContinue)},
    };
    for (const auto& [name, condition] : cases) {
        SCOPED_TRACE(name);
        const TLoadMailCondition shown = Checked(condition);
        // The same frame takes the cases one after another, so a control left over from the case
        // before would show up as an unequal condition.
        m_frame.ShowCondition(shown);
        EXPECT_TRUE(Child<QCheckBox>("CheckBoxLoadDate").isChecked());
        EXPECT_FALSE(Child<QWidget>("PanelLoadDateCondition").isHidden());
        EXPECT_EQ(*m_frame.GetCondition(), shown);
    }
    EXPECT_EQ(Child<QLabel>("StaticTextLoadDateLastReceivedTime").text(), QStringLiteral("2024/02/10 08:00:01"));
}

TEST_F(FrameLoadDate, AConditionWithTheDateTestOffShowsTheDefaultsAndReadsBackAsToday)
{
    // Puts 3 minutes into the controls first; otherwise the defaults expected below could simply
    // be those the frame started with.
    m_frame.ShowCondition(Checked(TLoadMailCondition::Recent(3, ldvMinutes)));
    TLoadMailCondition off = TLoadMailCondition::SingleDate(At(2023, 5, 5, 5, 5), ldtAfter);
    off.SetIsCheckDate(false);
    // The kind and the date of 2023 in this condition are passed over because its date test is
    // off. It was not given the fixed clock either, so the 8 March expected below rests on the
    // frame's own.
    m_frame.ShowCondition(off);

    EXPECT_FALSE(Child<QCheckBox>("CheckBoxLoadDate").isChecked());
    EXPECT_EQ(Child<QComboBox>("ComboBoxLoadDateType").currentIndex(), 0);
    EXPECT_EQ(Child<QLineEdit>("EditLoadDate").text(), QStringLiteral("7"));
    EXPECT_EQ(Child<QDateEdit>("DateTimePickerLoadDateFromDate").date(), QDate(2024, 3, 8));
    const std::unique_ptr<TLoadMailCondition> read = m_frame.GetCondition();
    EXPECT_EQ(read->GetLoadDateType(), ldtToday);
    EXPECT_FALSE(read->GetIsCheckDate());
}

TEST_F(FrameLoadDate, UnreadableInputsFallBackToTheirDefaults)
{
    auto& kind = Child<QComboBox>("ComboBoxLoadDateType");
    // The check box stays off here, yet GetCondition still reads the kind and its inputs; the box
    // decides only the flag.
    kind.setCurrentIndex(ldtRecent);
    Child<QLineEdit>("EditLoadDate").clear();
    EXPECT_EQ(m_frame.GetCondition()->GetLoadDateValue(), 7) << "an empty span";
    // 99999999999 is above 2147483647, the largest 32-bit integer, so the text is all digits and
    // still gives no number.
    Child<QLineEdit>("EditLoadDate").setText(QStringLiteral("99999999999"));
    EXPECT_EQ(m_frame.GetCondition()->GetLoadDateValue(), 7) << "a span beyond an integer";

    m_frame.ShowCondition(Checked(TLoadMailCondition::Recent(5, ldvNone)));
    // A span without a unit is shown as no selection, index -1, and that must read back as ldvNone
    // rather than as the first unit.
    EXPECT_EQ(Child<QComboBox>("ComboBoxLoadDateReriod").currentIndex(), -1);
    EXPECT_EQ(m_frame.GetCondition()->GetLoadDateValueType(), ldvNone);

    m_frame.ShowCondition(Checked(TLoadMailCondition::SingleDate(At(2024, 2, 10), ldtContinue)));
    // A real time is shown first, so that the button has something to put back to day zero in both
    // the label and the condition.
    Child<QToolButton>("BtnLoadDateLastReceivedTimeReset").click();
    EXPECT_EQ(Child<QLabel>("StaticTextLoadDateLastReceivedTime").text(), QStringLiteral("1899/12/30 00:00:00"));
    EXPECT_EQ(m_frame.GetCondition()->GetLoadDateFrom(), 0.0);
}

TEST_F(FrameLoadDate, APeriodPickedBackwardsIsHeldInOrder)
{
    Child<QComboBox>("ComboBoxLoadDateType").setCurrentIndex(ldtPeriod);
    // Start is 1 February 12:00 and end is 1 January 06:30. They change places as whole
    // date-times: ordering the dates alone would wrongly pair 1 January with 12:00.
    Child<QDateEdit>("DateTimePickerLoadDateFromDate").setDate(QDate(2024, 2, 1));
    Child<QTimeEdit>("DateTimePickerLoadDateFromTime").setTime(QTime(12, 0));
    Child<QDateEdit>("DateTimePickerLoadDateToDate").setDate(QDate(2024, 1, 1));
    Child<QTimeEdit>("DateTimePickerLoadDateToTime").setTime(QTime(6, 30));
    const std::unique_ptr<TLoadMailCondition> condition = m_frame.GetCondition();
    EXPECT_EQ(condition->GetLoadDateFrom(), At(2024, 1, 1, 6, 30));
    EXPECT_EQ(condition->GetLoadDateTo(), At(2024, 2, 1, 12));
}

TEST_F(FrameLoadDate, TheLastReceivedTimeShowsToTheSecond)
{
    // The 400 milliseconds do not appear in the label, which ends at the seconds.
    m_frame.SetLastReceivedTime(At(2024, 12, 31, 23, 59, 58, 400));
    EXPECT_EQ(Child<QLabel>("StaticTextLoadDateLastReceivedTime").text(), QStringLiteral("2024/12/31 23:59:58"));
}
} // namespace
