/*
 * Builds a separate read-only text window and appends the protocol lines handed to it, each as a
 * paragraph of its own.
 */
#include "receive/gui/Tformpop3eventlog.h"

#include <QPlainTextEdit>
#include <QVBoxLayout>

TFormPop3EventLog::TFormPop3EventLog(QWidget* owner)
    : QWidget(owner, Qt::Window)
{
    setObjectName(QStringLiteral("FormPop3EventLog"));
    setWindowTitle(QStringLiteral(u"プロトコルログ"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_memoLog = new QPlainTextEdit(this);
    m_memoLog->setObjectName(QStringLiteral("MemoLog"));
    m_memoLog->setReadOnly(true);
    m_memoLog->setLineWrapMode(QPlainTextEdit::NoWrap);
    layout->addWidget(m_memoLog);
    resize(426, 286);
    // Relies on the size set above: at 426 by 286, (212, 142) is taken from the owner's centre.
    if (owner != nullptr)
        move(owner->geometry().center() - rect().center());
}

void TFormPop3EventLog::AddLine(const QString& text)
{
    m_memoLog->appendPlainText(text);
}
