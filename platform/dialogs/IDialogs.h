#pragma once

#include <QString>
#include <QStringList>

#include <optional>

class QWidget;

enum class TMsgDlgType
{
    mtWarning,
    mtError,
    mtInformation,
    mtConfirmation,
    mtCustom
};

// Buttons of a message box, combined with |.
enum TMsgDlgBtn : unsigned
{
    mbYes = 1u << 0,
    mbNo = 1u << 1,
    mbOK = 1u << 2,
    mbCancel = 1u << 3,
    mbAbort = 1u << 4,
    mbRetry = 1u << 5,
    mbIgnore = 1u << 6,
    mbAll = 1u << 7,
    mbNoToAll = 1u << 8,
    mbYesToAll = 1u << 9,
    mbHelp = 1u << 10,
    mbClose = 1u << 11
};
using TMsgDlgButtons = unsigned;

// The button that closed a message box; mrCancel also when it was closed otherwise.
enum class TModalResult
{
    mrNone,
    mrOk,
    mrCancel,
    mrAbort,
    mrRetry,
    mrIgnore,
    mrYes,
    mrNo,
    mrClose,
    mrAll,
    mrNoToAll,
    mrYesToAll
};

struct TFileDialogOptions
{
    QString title;
    QString filter; // "CSV ファイル (*.csv);;すべてのファイル (*)"
    QString initialPath; // a file or a folder
    QString defaultSuffix;
};

// A text file chosen in a save or open dialog with an encoding list, and the index of the encoding chosen.
struct TTextFileChoice
{
    QString path;
    int encoding = 0;
};

// Message boxes and file and folder dialogs of the windows. Windows get it passed in, so that tests
// answer it from a script and nothing waits for a person.
class IDialogs
{
public:
    virtual ~IDialogs() = default;

    // A Help button shows the help context and leaves the box open.
    virtual TModalResult MessageDlg(QWidget* owner, const QString& text, TMsgDlgType type, TMsgDlgButtons buttons,
                                    int helpContext = 0)
        = 0;
    // Nothing when the dialog was cancelled.
    virtual std::optional<QString> OpenFile(QWidget* owner, const TFileDialogOptions& options) = 0;
    virtual std::optional<QString> SaveFile(QWidget* owner, const TFileDialogOptions& options) = 0;
    virtual std::optional<QString> SelectFolder(QWidget* owner, const QString& title, const QString& initialFolder) = 0;
    // A save dialog with a list of encodings ("ANSI", "UTF-8") beside the file name, starting at the
    // given index; it asks before a file is overwritten.
    virtual std::optional<TTextFileChoice> SaveTextFile(QWidget* owner, const TFileDialogOptions& options,
                                                        const QStringList& encodings, int encoding)
        = 0;
    // An open dialog with the same list of encodings, for a text file to read.
    virtual std::optional<TTextFileChoice> OpenTextFile(QWidget* owner, const TFileDialogOptions& options,
                                                        const QStringList& encodings, int encoding)
        = 0;
    // The help topic of a help context (a Help button of a window).
    virtual void ShowHelp(QWidget* owner, int helpContext) = 0;
};
