#pragma once

#include "platform/dialogs/IDialogs.h"

#include <functional>
#include <utility>

// The dialogs of Qt, with Japanese captions and button texts.
class TQtDialogs : public IDialogs
{
public:
    // shows the help of the context over the window that asked for it
    using THelpHandler = std::function<void(QWidget* owner, int helpContext)>;

    explicit TQtDialogs(THelpHandler help = {});
    void SetHelpHandler(THelpHandler help) { m_help = std::move(help); }

    TModalResult MessageDlg(QWidget* owner, const QString& text, TMsgDlgType type, TMsgDlgButtons buttons,
                            int helpContext = 0) override;
    std::optional<QString> OpenFile(QWidget* owner, const TFileDialogOptions& options) override;
    std::optional<QString> SaveFile(QWidget* owner, const TFileDialogOptions& options) override;
    std::optional<QString> SelectFolder(QWidget* owner, const QString& title, const QString& initialFolder) override;
    std::optional<TTextFileChoice> SaveTextFile(QWidget* owner, const TFileDialogOptions& options,
                                                const QStringList& encodings, int encoding) override;
    std::optional<TTextFileChoice> OpenTextFile(QWidget* owner, const TFileDialogOptions& options,
                                                const QStringList& encodings, int encoding) override;
    // calls the help handler, when there is one
    void ShowHelp(QWidget* owner, int helpContext) override;

    static QString Caption(TMsgDlgType type);

private:
    THelpHandler m_help;
};
