#pragma once

#include "app/IClock.h"

#include <QWidget>

#include <memory>

class QPlainTextEdit;

// The log of the timer's runs: the newest 100 lines, each under its time. Closing only hides it, so the
// lines live as long as the main window.
class TFormSettingTimerLog : public QWidget
{
public:
    static constexpr int kMaxLines = 100;

    explicit TFormSettingTimerLog(QWidget* owner, std::shared_ptr<const IClock> clock = GetSystemClock());

    // "[yyyy/mm/dd hh:nn:ss] text"
    void AddLog(const QString& text);
    void ActionLogCrearExecute();

private:
    std::shared_ptr<const IClock> m_clock;
    QPlainTextEdit* m_memoLog = nullptr;
};
