/*
 * Shows message boxes and file dialogs through Qt and turns their outcome into the values of
 * IDialogs. One button table drives the message box: it decides which buttons are added, which is
 * the default and what result a click gives. Both text-file dialogs share one function that adds
 * an encoding list to Qt's own dialog. Each call blocks until the user has answered, and cancelled
 * file dialogs give nullopt. Help goes through the handler, which may be empty.
 */
#include "platform/dialogs/QtDialogs.h"

#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>

#include <algorithm>
#include <array>

namespace {
// Ties one button flag to its role, its caption and the result it stands for. The position in the
// table matters too, as MessageDlg finds a clicked button's row by index.
struct TButtonInfo
{
    TMsgDlgBtn button;
    QMessageBox::ButtonRole role;
    const char16_t* text;
    TModalResult result;
};

// in the order the buttons stand in the box
constexpr std::array<TButtonInfo, 12> kButtons{{
    {mbYes, QMessageBox::YesRole, u"はい(&Y)", TModalResult::mrYes},
    {mbNo, QMessageBox::NoRole, u"いいえ(&N)", TModalResult::mrNo},
    {mbOK, QMessageBox::AcceptRole, u"OK", TModalResult::mrOk},
    {mbCancel, QMessageBox::RejectRole, u"キャンセル", TModalResult::mrCancel},
    {mbAbort, QMessageBox::RejectRole, u"中止(&A)", TModalResult::mrAbort},
    {mbRetry, QMessageBox::AcceptRole, u"再試行(&R)", TModalResult::mrRetry},
    {mbIgnore, QMessageBox::AcceptRole, u"無視(&I)", TModalResult::mrIgnore},
    {mbAll, QMessageBox::YesRole, u"すべて(&A)", TModalResult::mrAll},
    {mbNoToAll, QMessageBox::NoRole, u"すべていいえ(&O)", TModalResult::mrNoToAll},
    {mbYesToAll, QMessageBox::YesRole, u"すべてはい(&A)", TModalResult::mrYesToAll},
    {mbHelp, QMessageBox::HelpRole, u"ヘルプ(&H)", TModalResult::mrNone},
    {mbClose, QMessageBox::RejectRole, u"閉じる(&C)", TModalResult::mrClose},
}};

QMessageBox::Icon BoxIcon(TMsgDlgType type)
{
    switch (type) {
    case TMsgDlgType::mtWarning:
        return QMessageBox::Warning;
    case TMsgDlgType::mtError:
        return QMessageBox::Critical;
    case TMsgDlgType::mtInformation:
        return QMessageBox::Information;
    case TMsgDlgType::mtConfirmation:
        return QMessageBox::Question;
    case TMsgDlgType::mtCustom:
        break;
    }
    return QMessageBox::NoIcon;
}

// Qt's own file dialog, for the encoding list below the file name
std::optional<TTextFileChoice> TextFileDialog(QWidget* owner, const TFileDialogOptions& options,
                                              const QStringList& encodings, int encoding, QFileDialog::AcceptMode mode)
{
    QFileDialog dialog(owner, options.title, options.initialPath, options.filter);
    // A native dialog has no Qt layout to put the list into.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(mode);
    // Opening accepts only a file that exists; saving must also take a new name.
    if (mode == QFileDialog::AcceptOpen)
        dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setDefaultSuffix(options.defaultSuffix);
    auto* list = new QComboBox(&dialog);
    list->setObjectName(QStringLiteral("ComboBoxEncoding"));
    list->addItems(encodings);
    list->setCurrentIndex(encoding);
    if (auto* grid = qobject_cast<QGridLayout*>(dialog.layout())) {
        // The row count is read once before anything is added, so that the label and the list
        // share the new last row.
        const int row = grid->rowCount();
        grid->addWidget(new QLabel(QStringLiteral(u"文字コード:"), &dialog), row, 0);
        grid->addWidget(list, row, 1);
    }
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    // The list belongs to the dialog, so its index has to be read before the dialog goes out of
    // scope.
    return TTextFileChoice{dialog.selectedFiles().constFirst(), list->currentIndex()};
}
} // namespace

TQtDialogs::TQtDialogs(THelpHandler help)
    : m_help(std::move(help))
{
}

QString TQtDialogs::Caption(TMsgDlgType type)
{
    switch (type) {
    case TMsgDlgType::mtWarning:
        return QStringLiteral(u"警告");
    case TMsgDlgType::mtError:
        return QStringLiteral(u"エラー");
    case TMsgDlgType::mtInformation:
        return QStringLiteral(u"情報");
    case TMsgDlgType::mtConfirmation:
        return QStringLiteral(u"確認");
    case TMsgDlgType::mtCustom:
        break;
    }
    // A custom box has no caption of its own and carries the application's name.
    return QApplication::applicationDisplayName();
}

TModalResult TQtDialogs::MessageDlg(QWidget* owner, const QString& text, TMsgDlgType type, TMsgDlgButtons buttons,
                                    int helpContext)
{
    QMessageBox box(BoxIcon(type), Caption(type), text, QMessageBox::NoButton, owner);
    // Help alone never ends the loop below, so a box without any other button gets OK: 0 becomes
    // mbOK, and mbHelp becomes mbHelp | mbOK.
    if ((buttons & ~mbHelp) == 0)
        buttons |= mbOK;
    // Runs parallel to kButtons: added[i] is the button of row i, or null when it was not asked
    // for.
    std::array<QPushButton*, kButtons.size()> added{};
    for (std::size_t i = 0; i < kButtons.size(); ++i) {
        if (buttons & kButtons[i].button)
            added[i] = box.addButton(QString::fromUtf16(kButtons[i].text), kButtons[i].role);
    }
    // The first button in table order that is not Help becomes the default, so mbCancel | mbNo
    // starts on いいえ.
    for (QPushButton* button : added) {
        if (button != nullptr && box.buttonRole(button) != QMessageBox::HelpRole) {
            box.setDefaultButton(button);
            break;
        }
    }
    // Each pass shows the same box again. Only a click on Help comes round; every other outcome
    // returns.
    for (;;) {
        box.exec();
        const auto it = std::find(added.begin(), added.end(), box.clickedButton());
        // The null test is needed beside the search: with no clicked button, find would match the
        // first empty slot of added and report a button that the box never had.
        if (box.clickedButton() == nullptr || it == added.end())
            return TModalResult::mrCancel;
        // The offset in added is also the row in kButtons. With mbYes | mbNo, a click on いいえ is
        // found at offset 1 and gives mrNo.
        const TButtonInfo& info = kButtons[static_cast<std::size_t>(it - added.begin())];
        if (info.button != mbHelp)
            return info.result;
        // a word from the help (none installed) stands over the box, which stays open
        if (m_help)
            m_help(&box, helpContext);
    }
}

std::optional<QString> TQtDialogs::OpenFile(QWidget* owner, const TFileDialogOptions& options)
{
    const QString file = QFileDialog::getOpenFileName(owner, options.title, options.initialPath, options.filter);
    // Qt reports a cancelled dialog as an empty name, which becomes nullopt here; SelectFolder
    // does the same.
    return file.isEmpty() ? std::nullopt : std::optional<QString>(file);
}

std::optional<QString> TQtDialogs::SaveFile(QWidget* owner, const TFileDialogOptions& options)
{
    // A dialog object is used because getSaveFileName takes no default suffix, which is added to a
    // name typed without one.
    QFileDialog dialog(owner, options.title, options.initialPath, options.filter);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(options.defaultSuffix);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return dialog.selectedFiles().constFirst();
}

std::optional<QString> TQtDialogs::SelectFolder(QWidget* owner, const QString& title, const QString& initialFolder)
{
    const QString folder = QFileDialog::getExistingDirectory(owner, title, initialFolder);
    return folder.isEmpty() ? std::nullopt : std::optional<QString>(folder);
}

std::optional<TTextFileChoice> TQtDialogs::SaveTextFile(QWidget* owner, const TFileDialogOptions& options,
                                                        const QStringList& encodings, int encoding)
{
    return TextFileDialog(owner, options, encodings, encoding, QFileDialog::AcceptSave);
}

std::optional<TTextFileChoice> TQtDialogs::OpenTextFile(QWidget* owner, const TFileDialogOptions& options,
                                                        const QStringList& encodings, int encoding)
{
    return TextFileDialog(owner, options, encodings, encoding, QFileDialog::AcceptOpen);
}

void TQtDialogs::ShowHelp(QWidget* owner, int helpContext)
{
    if (m_help)
        m_help(owner, helpContext);
}
