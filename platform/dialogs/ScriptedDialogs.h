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
        fdkFolder,
        fdkSaveText,
        fdkOpenText
    };
    struct TFileRequest
    {
        TFileDialogKind kind;
        TFileDialogOptions options;
        QStringList encodings; // a text-file dialog's list
        int encoding = 0; // the index it started at
    };

    void AnswerMessage(TModalResult answer) { m_messageAnswers.push_back(answer); }
    void AnswerFile(std::optional<QString> answer)
    {
        m_fileAnswers.push_back(std::move(answer));
        m_encodingAnswers.push_back(std::nullopt);
    }
    // a text-file dialog confirmed with the file and the encoding's index
    void AnswerTextFile(const QString& path, int encoding)
    {
        m_fileAnswers.push_back(path);
        m_encodingAnswers.push_back(encoding);
    }

    const std::vector<TMessage>& Messages() const noexcept { return m_messages; }
    const std::vector<TFileRequest>& FileRequests() const noexcept { return m_fileRequests; }
    const std::vector<int>& HelpRequests() const noexcept { return m_helpRequests; }
    void Clear();

    TModalResult MessageDlg(QWidget* owner, const QString& text, TMsgDlgType type, TMsgDlgButtons buttons,
                            int helpContext = 0) override;
    std::optional<QString> OpenFile(QWidget* owner, const TFileDialogOptions& options) override;
    std::optional<QString> SaveFile(QWidget* owner, const TFileDialogOptions& options) override;
    std::optional<QString> SelectFolder(QWidget* owner, const QString& title, const QString& initialFolder) override;
    // Answered by AnswerTextFile; a plain file answer keeps the encoding the dialog started at.
    std::optional<TTextFileChoice> SaveTextFile(QWidget* owner, const TFileDialogOptions& options,
                                                const QStringList& encodings, int encoding) override;
    std::optional<TTextFileChoice> OpenTextFile(QWidget* owner, const TFileDialogOptions& options,
                                                const QStringList& encodings, int encoding) override;
    void ShowHelp(QWidget*, int helpContext) override { m_helpRequests.push_back(helpContext); }

private:
    std::optional<QString> NextFile(TFileRequest request, int* encoding = nullptr);
    std::optional<TTextFileChoice> NextTextFile(TFileDialogKind kind, const TFileDialogOptions& options,
                                                const QStringList& encodings, int encoding);

    std::deque<TModalResult> m_messageAnswers;
    std::deque<std::optional<QString>> m_fileAnswers;
    std::deque<std::optional<int>> m_encodingAnswers;
    std::vector<int> m_helpRequests;
    std::vector<TMessage> m_messages;
    std::vector<TFileRequest> m_fileRequests;
};
