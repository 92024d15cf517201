#include "platform/dialogs/ScriptedDialogs.h"

void TScriptedDialogs::Clear()
{
    m_messageAnswers.clear();
    m_fileAnswers.clear();
    m_messages.clear();
    m_fileRequests.clear();
}

TModalResult TScriptedDialogs::MessageDlg(QWidget*, const QString& text, TMsgDlgType type, TMsgDlgButtons buttons,
                                          int helpContext)
{
    m_messages.push_back(TMessage{text, type, buttons, helpContext});
    if (m_messageAnswers.empty())
        return TModalResult::mrCancel;
    const TModalResult answer = m_messageAnswers.front();
    m_messageAnswers.pop_front();
    return answer;
}

std::optional<QString> TScriptedDialogs::NextFile(TFileDialogKind kind, const TFileDialogOptions& options)
{
    m_fileRequests.push_back(TFileRequest{kind, options});
    if (m_fileAnswers.empty())
        return std::nullopt;
    // unpacked by hand: moving the optional out makes GCC 12 warn of an uninitialised QString
    const bool answered = m_fileAnswers.front().has_value();
    const QString answer = answered ? *m_fileAnswers.front() : QString();
    m_fileAnswers.pop_front();
    if (!answered)
        return std::nullopt;
    return answer;
}

std::optional<QString> TScriptedDialogs::OpenFile(QWidget*, const TFileDialogOptions& options)
{
    return NextFile(TFileDialogKind::fdkOpen, options);
}

std::optional<QString> TScriptedDialogs::SaveFile(QWidget*, const TFileDialogOptions& options)
{
    return NextFile(TFileDialogKind::fdkSave, options);
}

std::optional<QString> TScriptedDialogs::SelectFolder(QWidget*, const QString& title, const QString& initialFolder)
{
    return NextFile(TFileDialogKind::fdkFolder, TFileDialogOptions{title, QString(), initialFolder, QString()});
}
