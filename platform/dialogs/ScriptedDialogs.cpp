/*
 * Answers dialog calls from queues filled beforehand and keeps a record of each request, without
 * showing anything. Message boxes take from one queue. File, folder and text-file dialogs all take
 * from another, so their answers must be scripted in the order the dialogs will open, whatever
 * their kind. Used answers are gone, while the records stay until Clear.
 */
#include "platform/dialogs/ScriptedDialogs.h"

void TScriptedDialogs::Clear()
{
    m_messageAnswers.clear();
    m_fileAnswers.clear();
    m_encodingAnswers.clear();
    m_helpRequests.clear();
    m_messages.clear();
    m_fileRequests.clear();
}

TModalResult TScriptedDialogs::MessageDlg(QWidget*, const QString& text, TMsgDlgType type, TMsgDlgButtons buttons,
                                          int helpContext)
{
    // Recorded before the queue is looked at, so an unscripted box shows up in Messages too.
    m_messages.push_back(TMessage{text, type, buttons, helpContext});
    if (m_messageAnswers.empty())
        return TModalResult::mrCancel;
    const TModalResult answer = m_messageAnswers.front();
    m_messageAnswers.pop_front();
    return answer;
}

// Serves all the file dialogs. The file and encoding queues are filled and emptied in pairs, so a
// front entry of one belongs to the front entry of the other.
std::optional<QString> TScriptedDialogs::NextFile(TFileRequest request, int* encoding)
{
    m_fileRequests.push_back(std::move(request));
    if (m_fileAnswers.empty())
        return std::nullopt;
    // unpacked by hand: moving the optional out makes GCC 12 warn of an uninitialised QString
    const bool answered = m_fileAnswers.front().has_value();
    const QString answer = answered ? *m_fileAnswers.front() : QString();
    const std::optional<int> answeredEncoding = m_encodingAnswers.front();
    m_fileAnswers.pop_front();
    m_encodingAnswers.pop_front();
    // A scripted nullopt is a cancel: it uses up its turn and leaves encoding untouched.
    if (!answered)
        return std::nullopt;
    if (encoding != nullptr && answeredEncoding)
        *encoding = *answeredEncoding;
    return answer;
}

std::optional<QString> TScriptedDialogs::OpenFile(QWidget*, const TFileDialogOptions& options)
{
    return NextFile({TFileDialogKind::fdkOpen, options, {}, 0});
}

std::optional<QString> TScriptedDialogs::SaveFile(QWidget*, const TFileDialogOptions& options)
{
    return NextFile({TFileDialogKind::fdkSave, options, {}, 0});
}

std::optional<QString> TScriptedDialogs::SelectFolder(QWidget*, const QString& title, const QString& initialFolder)
{
    return NextFile(
        {TFileDialogKind::fdkFolder, TFileDialogOptions{title, QString(), initialFolder, QString()}, {}, 0});
}

std::optional<TTextFileChoice> TScriptedDialogs::NextTextFile(TFileDialogKind kind, const TFileDialogOptions& options,
                                                              const QStringList& encodings, int encoding)
{
    // Starting at 0, an answer from AnswerTextFile with encoding 1 returns 1, while one from
    // AnswerFile leaves 0.
    int chosen = encoding;
    const std::optional<QString> path = NextFile({kind, options, encodings, encoding}, &chosen);
    if (!path)
        return std::nullopt;
    return TTextFileChoice{*path, chosen};
}

std::optional<TTextFileChoice> TScriptedDialogs::SaveTextFile(QWidget*, const TFileDialogOptions& options,
                                                              const QStringList& encodings, int encoding)
{
    return NextTextFile(TFileDialogKind::fdkSaveText, options, encodings, encoding);
}

std::optional<TTextFileChoice> TScriptedDialogs::OpenTextFile(QWidget*, const TFileDialogOptions& options,
                                                              const QStringList& encodings, int encoding)
{
    return NextTextFile(TFileDialogKind::fdkOpenText, options, encodings, encoding);
}
