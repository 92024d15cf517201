/*
 * Runs the conversion at intervals and moves the minimised window to the task tray and back.
 * Starting and stopping go through SwitchTimer(), which keeps the timer, its check mark and the
 * lock on the editing controls in step. A tick stops the timer, writes a log line and calls
 * Convert(); if that returns false, everything is switched off. The tray part is driven by window
 * events: changeEvent() hides a minimised window behind the tray icon, and showEvent() restores it
 * and removes the icon.
 */
#include "app/gui/Tformmain.h"

#include "app/Tappini.h"
#include "app/Tproject.h"
#include "app/gui/Tformconfigtimer.h"
#include "app/gui/Tformsettingtimerlog.h"

#include <QAction>
#include <QApplication>
#include <QEvent>
#include <QMenu>
#include <QStyle>
#include <QSystemTrayIcon>
#include <QTabWidget>
#include <QTimer>

#include <algorithm>
#include <limits>

namespace {
// the timer counts in milliseconds of an int
constexpr int kMaxSeconds = std::numeric_limits<int>::max() / 1000;
} // namespace

// The timer's own action is not in the list, so a running timer can still be stopped. An editing
// command added to the window has to be added here too, or it stays usable while the timer runs.
void TFormMain::SetEditingEnabled(bool enabled)
{
    m_pageControlMain->setEnabled(enabled);
    for (QAction* action : {m_actionItemChoiceInsert,
                            m_actionItemChoiceUpdate,
                            m_actionItemChoiceDelete,
                            m_actionItemChoiceCopy,
                            m_actionItemChoiceMoveUp,
                            m_actionItemChoiceMoveDown,
                            m_actionFileNew,
                            m_actionFileOpen,
                            m_menuFileReOpen->menuAction(),
                            m_actionSelectDirectory,
                            m_actionAfterMoveMailDirSelect,
                            m_actionSettingPop3,
                            m_actionEmlReceive,
                            m_actionSettingPop3ClearLog,
                            m_actionSettingCommon,
                            m_actionSettingTimer,
                            m_actionConvert,
                            m_actionCommandLineInsert,
                            m_actionCommandLineUpdate,
                            m_actionCommandLineDelete,
                            m_actionCommandLineMoveUp,
                            m_actionCsvSaveOrderPathSelect,
                            m_actionHelpVersion,
                            m_actionHelpHelp})
        action->setEnabled(enabled);
}

void TFormMain::ActionTimerExecute()
{
    SwitchTimer(!m_timer1->isActive());
}

void TFormMain::SetTimerEnabled(bool on)
{
    SwitchTimer(on);
}

void TFormMain::SwitchTimer(bool on)
{
    if (on) {
        // The setting is forced into the range the timer can hold: 0 or a negative value becomes 1
        // second, and 3000000 becomes 2147483, whose 2147483000 milliseconds still fit an int.
        const int seconds = std::clamp(m_project->TimerConfig.Second, 1, kMaxSeconds);
        m_timer1->setInterval(seconds * 1000);
        m_timer1->start();
    } else {
        m_timer1->stop();
    }
    // setChecked() does not emit triggered(), so setting the mark from here cannot start the timer
    // command again.
    m_actionTimer->setChecked(on);
    SetEditingEnabled(!on);
}

void TFormMain::Timer1Timer()
{
    // A tick that falls into a run is dropped, not kept for later.
    if (m_runActive)
        return;
    // Only the timer stops. SwitchTimer(false) would also release the pages and clear the check
    // mark while the run is still going.
    m_timer1->stop();
    m_timerLog->AddLog(QStringLiteral(u"タイマー処理を実行"));
    // a tick whose run cannot start switches the timer off, so that its button and the pages show it
    if (!Convert())
        SetTimerEnabled(false);
}

void TFormMain::ActionSettingTimerExecute()
{
    // Switched off before the values are edited and not switched on again here; a new interval
    // counts from the next start, when SwitchTimer() reads it.
    SetTimerEnabled(false);
    TFormConfigTimer dialog(m_dialogs, this, m_project->TimerConfig);
    if (dialog.exec() == QDialog::Accepted)
        m_project->TimerConfig = dialog.GetTimerConfig();
}

// the task tray

bool TFormMain::InTaskTray() const
{
    // Both callers are Qt event handlers, which an exception must not leave, so unreadable
    // settings count as the tray being off.
    try {
        return TAppIni::GetInstance().GetInTaskTray();
    } catch (const std::exception&) {
        return false;
    }
}

void TFormMain::changeEvent(QEvent* event)
{
    QMainWindow::changeEvent(event);
    // a desktop without a tray keeps the window as it is
    if (event->type() != QEvent::WindowStateChange || !isMinimized() || !InTaskTray()
        || !QSystemTrayIcon::isSystemTrayAvailable())
        return;
    // A tray icon without a picture would not be visible, so the application's icon is used, or a
    // standard one if there is none.
    if (m_trayIcon1->icon().isNull()) {
        const QIcon icon = QApplication::windowIcon();
        m_trayIcon1->setIcon(icon.isNull() ? style()->standardIcon(QStyle::SP_ComputerIcon) : icon);
    }
    m_trayIcon1->show();
    // Hiding waits for the next turn of the event loop, when the state change has been fully
    // handled.
    QTimer::singleShot(0, this, &QWidget::hide);
}

void TFormMain::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    if (!InTaskTray())
        return;
    // The window was hidden while minimised and would come back that way. Only the minimised flag
    // is cleared, so a maximised window returns maximised.
    if (isMinimized())
        setWindowState(windowState() & ~Qt::WindowMinimized);
    raise();
    activateWindow();
    m_trayIcon1->hide();
}
