#pragma once

#include "platform/dialogs/IDialogs.h"

#include <deque>
#include <vector>

// Dialogs for tests: every request is recorded and answered from a script at once. A message box
// without a scripted answer answers mrCancel, as if it was closed; a file or folder dialog without
// one is cancelled.
class TScriptedDialogs : public IDialogs
{
public:
    struct TMessage
    {
        QString text;
        TMsgDlgType type;
        TMsgDlgButtons buttons;
        int helpContext;
    };
    enum class TFileDialogKind
    {
        fdkOpen,
        fdkSave,
        fdkFolder
    };
    struct TFileRequest
    {
        TFileDialogKind kind;
        TFileDialogOptions options;
    };

    void AnswerMessage(TModalResult answer) { m_messageAnswers.push_back(answer); }
    void AnswerFile(std::optional<QString> answer) { m_fileAnswers.push_back(std::move(answer)); }

    const std::vector<TMessage>& Messages() const noexcept { return m_messages; }
    const std::vector<TFileRequest>& FileRequests() const noexcept { return m_fileRequests; }
    void Clear();

    TModalResult MessageDlg(QWidget* owner, const QString& text, TMsgDlgType type, TMsgDlgButtons buttons,
                            int helpContext = 0) override;
    std::optional<QString> OpenFile(QWidget* owner, const TFileDialogOptions& options) override;
    std::optional<QString> SaveFile(QWidget* owner, const TFileDialogOptions& options) override;
    std::optional<QString> SelectFolder(QWidget* owner, const QString& title, const QString& initialFolder) override;

private:
    std::optional<QString> NextFile(TFileDialogKind kind, const TFileDialogOptions& options);

    std::deque<TModalResult> m_messageAnswers;
    std::deque<std::optional<QString>> m_fileAnswers;
    std::vector<TMessage> m_messages;
    std::vector<TFileRequest> m_fileRequests;
};
