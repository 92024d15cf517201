/*
 * Keeps a read-only text log in a window of its own, stamping each line with the time of an
 * exchangeable clock and scrolling to the newest entry. Passing a null clock selects the system
 * clock.
 */
#include "app/gui/Tformsettingtimerlog.h"

#include "common/gui/QtText.h"

#include <QAction>
#include <QPlainTextEdit>
#include <QToolBar>
#include <QVBoxLayout>

TFormSettingTimerLog::TFormSettingTimerLog(QWidget* owner, std::shared_ptr<const IClock> clock)
    : QWidget(owner, Qt::Window)
    , m_clock(clock ? std::move(clock) : GetSystemClock())
{
    setObjectName(QStringLiteral("FormSettingTimerLog"));
    setWindowTitle(QStringLiteral(u"タイマー実行記録"));
    resize(426, 286);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto* toolBar = new QToolBar(this);
    toolBar->setObjectName(QStringLiteral("ActionToolBar1"));
    toolBar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    auto* clear = new QAction(QStringLiteral(u"記録を消去する(&Z)"), this);
    clear->setObjectName(QStringLiteral("ActionLogCrear"));
    // The same method serves the tool bar and callers in code.
    connect(clear, &QAction::triggered, this, [this] { ActionLogCrearExecute(); });
    toolBar->addAction(clear);
    layout->addWidget(toolBar);

    m_memoLog = new QPlainTextEdit(this);
    m_memoLog->setObjectName(QStringLiteral("MemoLog"));
    m_memoLog->setReadOnly(true);
    m_memoLog->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // the document drops its first lines itself once it holds more
    m_memoLog->setMaximumBlockCount(kMaxLines);
    layout->addWidget(m_memoLog);
}

void TFormSettingTimerLog::AddLog(const QString& text)
{
    // The time is taken when the line is added, so it tells when the entry was logged.
    const QString stamp = ToQString(FormatDateTime(u"yyyy/mm/dd hh:nn:ss", m_clock->Now()));
    // Both markers are filled in one pass, so a %1 inside the text itself is kept as written.
    m_memoLog->appendPlainText(QStringLiteral("[%1] %2").arg(stamp, text));
    // Brings the newest line into view, even if the user had scrolled up to read older ones.
    m_memoLog->moveCursor(QTextCursor::End);
    m_memoLog->ensureCursorVisible();
}

void TFormSettingTimerLog::ActionLogCrearExecute()
{
    m_memoLog->clear();
}
