/*
 * Gathers error texts in one window. ShowErrorMsg is the way in: it adds to the window that
 * s_current points to, or creates, centres and shows a new one. As widgets are involved, all of it
 * belongs in the GUI thread.
 */
#include "app/gui/Tformerrormsg.h"

#include "app/gui/CenterOnOwner.h"
#include "common/gui/QtText.h"

#include <QPlainTextEdit>
#include <QPointer>
#include <QVBoxLayout>

namespace {
// A QPointer turns null by itself when the window is destroyed, so no close handler has to reset
// it.
QPointer<TFormErrorMsg> s_current;

QString TimeStamp(const IClock& clock)
{
    return ToQString(FormatDateTime(u"yyyy/mm/dd hh:nn:ss", clock.Now()));
}
} // namespace

// Qt::Window keeps this a separate top-level window although it has an owner, which still deletes
// it on its own destruction.
TFormErrorMsg::TFormErrorMsg(QWidget* owner, const QString& text, const IClock& clock)
    : QWidget(owner, Qt::Window)
{
    setObjectName(QStringLiteral("FormErrorMsg"));
    setWindowTitle(QStringLiteral(u"エラー"));
    setAttribute(Qt::WA_DeleteOnClose);
    resize(643, 304);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_memoErrorMsg = new QPlainTextEdit(this);
    m_memoErrorMsg->setObjectName(QStringLiteral("MemoErrorMsg"));
    m_memoErrorMsg->setReadOnly(true);
    m_memoErrorMsg->setLineWrapMode(QPlainTextEdit::NoWrap);
    m_memoErrorMsg->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_memoErrorMsg->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_memoErrorMsg->setPlainText(TimeStamp(clock) + QLatin1Char('\n') + text);
    layout->addWidget(m_memoErrorMsg);
}

void TFormErrorMsg::AddText(const QString& text, const IClock& clock)
{
    m_memoErrorMsg->appendPlainText(TimeStamp(clock));
    m_memoErrorMsg->appendPlainText(text);
}

TFormErrorMsg* TFormErrorMsg::Current()
{
    return s_current.data();
}

void ShowErrorMsg(QWidget* owner, const QString& text, const IClock& clock)
{
    // The owner passed in counts only for a new window; an open one keeps its first owner.
    if (s_current) {
        s_current->AddText(text, clock);
        return;
    }
    s_current = new TFormErrorMsg(owner, text, clock);
    CenterOnOwner(*s_current);
    s_current->show();
}
