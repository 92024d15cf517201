#pragma once

#include "app/IClock.h"
#include "common/DateTime.h"

#include <QFrame>

#include <memory>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QTimeEdit;
class QToolButton;
class TLoadMailCondition;

// The frame of the main window with which the user sets which mails a run converts by their date: the
// date test, the kind of date condition and its values, and the last-received time that a "前回の続き"
// condition starts from. It keeps nothing beyond its controls.
class TFrameLoadDate : public QFrame
{
public:
    explicit TFrameLoadDate(QWidget* parent = nullptr, std::shared_ptr<const IClock> clock = GetSystemClock());

    // the heading over the check box
    void SetHeading(const QString& text);

    void CheckBoxLoadDateClick();
    void ComboBoxLoadDateTypeChange();
    void BtnLoadDateLastReceivedTimeResetClick();

    // A new condition built from the controls, with no filter rules.
    std::unique_ptr<TLoadMailCondition> GetCondition() const;
    void ShowCondition(const TLoadMailCondition& condition);
    void Reset();
    // Shown as "yyyy/mm/dd hh:nn:ss"; 0 shows as 1899/12/30 00:00:00.
    void SetLastReceivedTime(TDateTime value);

    // the explanation of a kind of condition, as its hint shows it; empty for no kind
    static QString KindExplanation(int kind);

private:
    void CreateControls();
    void FitPanel();
    TDateTime Today() const;

    std::shared_ptr<const IClock> m_clock;
    QLabel* m_label1 = nullptr;
    QCheckBox* m_checkBoxLoadDate = nullptr;
    QWidget* m_panelLoadDateCondition = nullptr;
    QComboBox* m_comboBoxLoadDateType = nullptr;
    QLineEdit* m_editLoadDate = nullptr;
    QComboBox* m_comboBoxLoadDateReriod = nullptr;
    QDateEdit* m_fromDate = nullptr;
    QTimeEdit* m_fromTime = nullptr;
    QDateEdit* m_toDate = nullptr;
    QTimeEdit* m_toTime = nullptr;
    QLabel* m_staticTextLastReceivedTime = nullptr;
    QToolButton* m_btnLastReceivedTimeReset = nullptr;
};
