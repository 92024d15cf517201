/*
 * Lets the user pick which mails to convert by date, and translates between the controls and a
 * TLoadMailCondition. The index of the type box is the kind of condition: it decides which
 * controls are shown, which values GetCondition() reads and which ones ShowCondition() fills.
 * ShowCondition() starts from Reset(), so controls the kind does not use hold their defaults. The
 * controls are the only store of the values; even the last received time is kept as the text of a
 * label and parsed back. Defaults and conditions use the same clock.
 */
#include "app/gui/Tframeloaddate.h"

#include "app/Tloadmailcondition.h"
#include "common/Tdateutility.h"
#include "common/gui/QtDateTime.h"
#include "common/gui/QtText.h"
#include "platform/dialogs/Hint.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QTimeEdit>
#include <QToolButton>
#include <QVBoxLayout>

#include <charconv>
#include <cmath>

namespace {
// the design layout in pixels, scaled to the sizes of Qt's controls
constexpr double kScale = 1.25;
constexpr int kPanelIndent = 16;
constexpr std::u16string_view kLastReceivedFormat = u"yyyy/mm/dd hh:nn:ss";

// Rounds to the nearest pixel: a design height of 21 gives 26.25 and so 26, a width of 89 gives
// 111.25 and so 111.
int Scaled(int pixels)
{
    return static_cast<int>(std::lround(pixels * kScale));
}

void Place(QWidget& widget, int left, int top, int width, int height)
{
    widget.setGeometry(Scaled(left), Scaled(top), Scaled(width), Scaled(height));
}

// moves a control to a design top, its left staying
void ShowAtTop(QWidget& widget, int top)
{
    // The left edge is already in scaled pixels and must not be scaled again; only the new top is
    // a design value.
    widget.move(widget.x(), Scaled(top));
    widget.show();
}

// Returns the pointer it was given, with its own type, so a control can be created, named and
// stored in one expression.
template <class T> T* Named(T* widget, const char* name)
{
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

// These controls take digits or a choice from a list, so text composition through an input method
// is switched off.
void CloseInputMethod(QWidget& widget)
{
    widget.setAttribute(Qt::WA_InputMethodEnabled, false);
}

QDateEdit* NewDatePicker(const char* name, QWidget* parent)
{
    auto* picker = Named(new QDateEdit(parent), name);
    picker->setDisplayFormat(QStringLiteral("yyyy/MM/dd"));
    picker->setCalendarPopup(true);
    picker->setDateRange(QDate(1, 1, 1), QDate(9999, 12, 31));
    CloseInputMethod(*picker);
    return picker;
}

QTimeEdit* NewTimePicker(const char* name, QWidget* parent)
{
    auto* picker = Named(new QTimeEdit(parent), name);
    picker->setDisplayFormat(QStringLiteral("H:mm:ss"));
    CloseInputMethod(*picker);
    return picker;
}

// the decimal integer of the text, or the default for anything else
int IntOr(const QString& text, int def)
{
    // The whole text has to be a number that fits an int. "30" gives 30, while an empty text,
    // "12a" (parsing stops before the a) and a number too large for an int give the default.
    const std::string digits = text.toStdString();
    int value = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    return error == std::errc() && end == digits.data() + digits.size() && !digits.empty() ? value : def;
}

TDateTime PickedDateTime(const QDateEdit& date, const QTimeEdit& time)
{
    return TDateUtility::GetFromDateAndTime(FromQDate(date.date()), FromQTime(time.time()));
}

void ShowDateTime(QDateEdit& date, QTimeEdit& time, TDateTime value)
{
    date.setDate(ToQDate(value));
    time.setTime(ToQTime(value));
}
} // namespace

// The order matters: Reset() writes to the controls, so they must exist, and it asks the clock for
// today. A null clock is replaced by the system clock.
TFrameLoadDate::TFrameLoadDate(QWidget* parent, std::shared_ptr<const IClock> clock)
    : QFrame(parent)
    , m_clock(clock ? std::move(clock) : GetSystemClock())
{
    setObjectName(QStringLiteral("FrameLoadDate"));
    CreateControls();
    Reset();
}

// The panel's children are placed by fixed geometry without a layout, so nothing sizes the panel
// by itself; FitPanel() does that after each change of kind.
void TFrameLoadDate::CreateControls()
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_label1 = Named(new QLabel(QStringLiteral(u"変換処理を行う前の処理を設定します"), this), "Label1");
    layout->addWidget(m_label1);

    m_checkBoxLoadDate = Named(new QCheckBox(QStringLiteral(u"メールの日付を指定する"), this), "CheckBoxLoadDate");
    THint::Apply(*m_checkBoxLoadDate,
                 QStringLiteral(u"メールの日付を指定する|メールの送信日付を指定することにより、変換対象となるメール"
                                u"を絞り込みます。\n[メールの日付を指定する]をチェックすると、条件に該当するメールだけ"
                                u"を変換します。\n送信日時がないメールは変換しません。\nチェックしない場合は、すべての"
                                u"メールが変換対象となります。\n"));
    connect(m_checkBoxLoadDate, &QCheckBox::toggled, this, [this] { CheckBoxLoadDateClick(); });
    layout->addWidget(m_checkBoxLoadDate);

    auto* indent = new QHBoxLayout;
    indent->setContentsMargins(kPanelIndent, 0, 0, 0);
    m_panelLoadDateCondition = Named(new QWidget(this), "PanelLoadDateCondition");
    indent->addWidget(m_panelLoadDateCondition);
    indent->addStretch();
    layout->addLayout(indent);
    QWidget* panel = m_panelLoadDateCondition;

    m_comboBoxLoadDateType = Named(new QComboBox(panel), "ComboBoxLoadDateType");
    // The index is compared directly with the ldt values, so the order of these entries must match
    // them. A new entry also needs its case in each switch on the kind.
    m_comboBoxLoadDateType->addItems({QStringLiteral(u"今日"), QStringLiteral(u"最近"), QStringLiteral(u"期間"),
                                      QStringLiteral(u"その日"), QStringLiteral(u"以降"), QStringLiteral(u"以前"),
                                      QStringLiteral(u"前回の続き")});
    CloseInputMethod(*m_comboBoxLoadDateType);
    Place(*m_comboBoxLoadDateType, 0, 0, 89, 21);
    // Connected after the entries are added: filling an empty box selects its first entry and
    // emits the signal, and the handler would then touch controls that are still null.
    connect(m_comboBoxLoadDateType, &QComboBox::currentIndexChanged, this, [this] { ComboBoxLoadDateTypeChange(); });

    m_editLoadDate = Named(new QLineEdit(panel), "EditLoadDate");
    m_editLoadDate->setAlignment(Qt::AlignRight);
    // Limits what can be typed to digits. An empty field still passes, and so does a number too
    // large for an int; IntOr() turns both into the default.
    m_editLoadDate->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), m_editLoadDate));
    CloseInputMethod(*m_editLoadDate);
    Place(*m_editLoadDate, 96, 0, 33, 21);

    m_comboBoxLoadDateReriod = Named(new QComboBox(panel), "ComboBoxLoadDateReriod");
    // The order matters here too, since the index is turned into the unit of the value and back.
    m_comboBoxLoadDateReriod->addItems(
        {QStringLiteral(u"日以内"), QStringLiteral(u"時間以内"), QStringLiteral(u"分以内")});
    CloseInputMethod(*m_comboBoxLoadDateReriod);
    Place(*m_comboBoxLoadDateReriod, 132, 0, 73, 21);

    // The tops given for the pickers are only starting positions. ShowAtTop() moves them to the
    // first or second row, depending on the kind.
    m_fromDate = NewDatePicker("DateTimePickerLoadDateFromDate", panel);
    Place(*m_fromDate, 96, 24, 89, 21);
    m_fromTime = NewTimePicker("DateTimePickerLoadDateFromTime", panel);
    Place(*m_fromTime, 192, 24, 73, 21);
    m_toDate = NewDatePicker("DateTimePickerLoadDateToDate", panel);
    Place(*m_toDate, 96, 48, 89, 21);
    m_toTime = NewTimePicker("DateTimePickerLoadDateToTime", panel);
    Place(*m_toTime, 192, 48, 73, 21);

    m_staticTextLastReceivedTime = Named(new QLabel(panel), "StaticTextLoadDateLastReceivedTime");
    m_staticTextLastReceivedTime->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    Place(*m_staticTextLastReceivedTime, 151, 79, 180, 17);
    m_btnLastReceivedTimeReset = Named(new QToolButton(panel), "BtnLoadDateLastReceivedTimeReset");
    m_btnLastReceivedTimeReset->setText(QStringLiteral(u"初期化"));
    Place(*m_btnLastReceivedTimeReset, 96, 75, 53, 22);
    connect(m_btnLastReceivedTimeReset, &QToolButton::clicked, this,
            [this] { BtnLoadDateLastReceivedTimeResetClick(); });
}

void TFrameLoadDate::SetHeading(const QString& text)
{
    m_label1->setText(text);
}

// Returns an empty text for an unknown kind, such as the index -1 of a box without a selection.
QString TFrameLoadDate::KindExplanation(int kind)
{
    switch (kind) {
    case ldtToday:
        return QStringLiteral(u"「今日」\nメールの送信日時が処理日と同じメールだけを変換します。\n");
    case ldtRecent:
        return QStringLiteral(u"「最近」\nメールの送信日時が処理日から指定期間内のメールだけを変換します。\n");
    case ldtPeriod:
        return QStringLiteral(u"「期間」\nメールの送信日時が期間に含まれるメールだけを変換します。\n");
    case ldtDay:
        return QStringLiteral(u"「その日」\nメールの送信日時が指定した日付のメールだけを変換します。\n");
    case ldtAfter:
        return QStringLiteral(u"「以降」\nメールの送信日時が指定した日時より新しいメールだけ変換します。\n");
    case ldtBefore:
        return QStringLiteral(u"「以前」\nメールの送信日時が指定した日時より古いメールだけ変換します。\n");
    case ldtContinue:
        return QStringLiteral(u"「前回の続き」\n前回の処理で変換したメールのDate(送信日時)よりも新しいメールだけを変換"
                              u"します。\n");
    default:
        return QString();
    }
}

void TFrameLoadDate::CheckBoxLoadDateClick()
{
    // Hiding the panel does not change its controls, so ticking the box again brings back the
    // values entered before.
    m_panelLoadDateCondition->setVisible(m_checkBoxLoadDate->isChecked());
}

// Hides every control that depends on the kind and then shows the ones needed, so nothing is left
// over from the previous kind. A control added to the panel has to be added to this list as well.
void TFrameLoadDate::ComboBoxLoadDateTypeChange()
{
    for (QWidget* control :
         std::initializer_list<QWidget*>{m_editLoadDate, m_comboBoxLoadDateReriod, m_fromDate, m_fromTime, m_toDate,
                                         m_toTime, m_staticTextLastReceivedTime, m_btnLastReceivedTimeReset})
        control->hide();
    const int kind = m_comboBoxLoadDateType->currentIndex();
    THint::Apply(*m_comboBoxLoadDateType, QStringLiteral(u"条件の指定方法|") + KindExplanation(kind));
    switch (kind) {
    case ldtRecent:
        ShowAtTop(*m_editLoadDate, 0);
        ShowAtTop(*m_comboBoxLoadDateReriod, 0);
        break;
    case ldtPeriod:
        ShowAtTop(*m_fromDate, 0);
        ShowAtTop(*m_fromTime, 0);
        ShowAtTop(*m_toDate, 24);
        ShowAtTop(*m_toTime, 24);
        break;
    case ldtDay:
        ShowAtTop(*m_fromDate, 0);
        break;
    // Both kinds take one date and time; which side of it counts is decided when the condition is
    // built.
    case ldtAfter:
    case ldtBefore:
        ShowAtTop(*m_fromDate, 0);
        ShowAtTop(*m_fromTime, 0);
        break;
    case ldtContinue:
        ShowAtTop(*m_staticTextLastReceivedTime, 4);
        ShowAtTop(*m_btnLastReceivedTimeReset, 0);
        break;
    // Today needs no further input, so only the type box remains.
    default:
        break;
    }
    // Comes last, because the size depends on what has just been shown, hidden and moved.
    FitPanel();
}

// the panel as large as its visible controls
void TFrameLoadDate::FitPanel()
{
    QRect bounds;
    // Only direct children count; the inner parts of the boxes and pickers have coordinates of
    // their own.
    for (QWidget* child : m_panelLoadDateCondition->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        // isVisible() would not do: it is false for all the children while the panel or its window
        // is not shown, as during construction. isHidden() tells only what was hidden on purpose.
        if (!child->isHidden())
            bounds |= child->geometry();
    }
    // right() and bottom() of a QRect name the last pixel inside, hence the 1. For a period the
    // time pickers start at 240 and are 91 wide, so right() is 330 and the panel 331 wide; the
    // second row starts at 30 and is 26 high, which gives 56.
    m_panelLoadDateCondition->setFixedSize(bounds.right() + 1, bounds.bottom() + 1);
}

void TFrameLoadDate::BtnLoadDateLastReceivedTimeResetClick()
{
    SetLastReceivedTime(0);
}

void TFrameLoadDate::SetLastReceivedTime(TDateTime value)
{
    // The text is what GetCondition() parses later, so the format must stay one that
    // TryStrToDateTime() can read. Parts of a second are not kept.
    m_staticTextLastReceivedTime->setText(ToQString(FormatDateTime(kLastReceivedFormat, value)));
}

TDateTime TFrameLoadDate::Today() const
{
    // Days are the whole part of the value, so rounding down gives midnight: 45000.75 becomes
    // 45000.
    return std::floor(m_clock->Now());
}

// Builds a new condition owned by the caller. Today, or no selection, gives a default-constructed
// one. The kind and its values are included even if the check box is off; only the flag set at the
// end tells the difference.
std::unique_ptr<TLoadMailCondition> TFrameLoadDate::GetCondition() const
{
    std::unique_ptr<TLoadMailCondition> condition;
    switch (m_comboBoxLoadDateType->currentIndex()) {
    case ldtRecent:
        // An empty or oversized number counts as 7, the same value Reset() puts into the field.
        condition = std::make_unique<TLoadMailCondition>(TLoadMailCondition::Recent(
            IntOr(m_editLoadDate->text(), 7), IntToLoadDateValueType(m_comboBoxLoadDateReriod->currentIndex())));
        break;
    case ldtPeriod:
        condition = std::make_unique<TLoadMailCondition>(
            TLoadMailCondition::Period(PickedDateTime(*m_fromDate, *m_fromTime), PickedDateTime(*m_toDate, *m_toTime)));
        break;
    case ldtDay:
        // Passes the date alone; the time picker is hidden for this kind and its value must not
        // play a part.
        condition = std::make_unique<TLoadMailCondition>(
            TLoadMailCondition::SingleDate(FromQDate(m_fromDate->date()), ldtDay));
        break;
    case ldtAfter:
    case ldtBefore:
        condition = std::make_unique<TLoadMailCondition>(TLoadMailCondition::SingleDate(
            PickedDateTime(*m_fromDate, *m_fromTime), m_comboBoxLoadDateType->currentIndex()));
        break;
    case ldtContinue: {
        TDateTime last = 0;
        // The label holds plain text, so a parse can fail; the condition then starts from 0, the
        // same value the reset button sets.
        if (!TryStrToDateTime(ToU16(m_staticTextLastReceivedTime->text()), last))
            last = 0;
        condition = std::make_unique<TLoadMailCondition>(TLoadMailCondition::SingleDate(last, ldtContinue));
        break;
    }
    default:
        condition = std::make_unique<TLoadMailCondition>();
        break;
    }
    // The condition gets this frame's clock, so a clock passed to the constructor also governs the
    // condition.
    condition->SetClock(m_clock);
    condition->SetIsCheckDate(m_checkBoxLoadDate->isChecked());
    return condition;
}

// A condition whose check is off leaves the frame at its defaults, and its kind and values are not
// shown. Otherwise only the controls of its kind are filled.
void TFrameLoadDate::ShowCondition(const TLoadMailCondition& condition)
{
    Reset();
    m_checkBoxLoadDate->setChecked(condition.GetIsCheckDate());
    if (!condition.GetIsCheckDate())
        return;
    const TLoadDateType kind = condition.GetLoadDateType();
    m_comboBoxLoadDateType->setCurrentIndex(kind);
    switch (kind) {
    case ldtToday:
        // The date picker is hidden for today, but it takes the date over, so switching to another
        // kind starts from there.
        m_fromDate->setDate(ToQDate(condition.GetLowerBound()));
        break;
    case ldtRecent:
        m_editLoadDate->setText(QString::number(condition.GetLoadDateValue()));
        m_comboBoxLoadDateReriod->setCurrentIndex(condition.GetLoadDateValueType());
        break;
    case ldtPeriod:
        ShowDateTime(*m_fromDate, *m_fromTime, condition.GetLoadDateFrom());
        ShowDateTime(*m_toDate, *m_toTime, condition.GetLoadDateTo());
        break;
    case ldtDay:
        m_fromDate->setDate(ToQDate(condition.GetLowerBound()));
        break;
    case ldtAfter:
        ShowDateTime(*m_fromDate, *m_fromTime, condition.GetLowerBound());
        break;
    case ldtBefore:
        // This kind is limited from above, so its date comes from the upper bound; the other kinds
        // with a single date read the lower one.
        ShowDateTime(*m_fromDate, *m_fromTime, condition.GetUpperBound());
        break;
    case ldtContinue:
        SetLastReceivedTime(condition.GetLowerBound());
        break;
    default:
        break;
    }
    // Called directly because the signals are not enough: setCurrentIndex() emits nothing if the
    // index is still the 0 that Reset() left.
    CheckBoxLoadDateClick();
    ComboBoxLoadDateTypeChange();
}

// Sets the defaults: no check, 7 in the first unit, the first kind, and a period from midnight
// seven days ago to midnight today. On the 10th that is from the 3rd 0:00 to the 10th 0:00.
void TFrameLoadDate::Reset()
{
    m_checkBoxLoadDate->setChecked(false);
    m_editLoadDate->setText(QStringLiteral("7"));
    m_comboBoxLoadDateReriod->setCurrentIndex(0);
    m_comboBoxLoadDateType->setCurrentIndex(0);
    const TDateTime today = Today();
    ShowDateTime(*m_fromDate, *m_fromTime, today - 7);
    ShowDateTime(*m_toDate, *m_toTime, today);
    // On the first call the box is already unticked and the index already 0, so no signal fires;
    // without these two calls the panel would start out visible, with all its controls showing.
    CheckBoxLoadDateClick();
    ComboBoxLoadDateTypeChange();
    SetLastReceivedTime(0);
}
