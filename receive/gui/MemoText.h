#pragma once

#include <QPlainTextEdit>
#include <QScrollBar>

// Lines added at the end of a read-only memo, which then shows its end.
inline void AppendToMemo(QPlainTextEdit& memo, const QString& lines)
{
    memo.appendPlainText(lines);
    memo.verticalScrollBar()->setValue(memo.verticalScrollBar()->maximum());
}
