#pragma once

#include <QWidget>

class QPlainTextEdit;

// "プロトコルログ": the lines of the receive runs while protocol logging is on. Closing it only hides it;
// its lines stay and more keep coming.
class TFormPop3EventLog : public QWidget
{
public:
    explicit TFormPop3EventLog(QWidget* owner = nullptr);

    void AddLine(const QString& text);
    QPlainTextEdit& MemoLog() const { return *m_memoLog; }

private:
    QPlainTextEdit* m_memoLog = nullptr;
};
