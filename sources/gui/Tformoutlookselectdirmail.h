#pragma once

#include <QWidget>

#include <string>
#include <vector>

class IDialogs;
class QPlainTextEdit;
class QSplitter;
class QTreeWidget;
class TFormOutlookSelectDir;
namespace Outlook {
class TMessages;
}

// The companion of the Outlook folder chooser: up to 20 mails of the selected folder, with the first
// lines of the clicked one. Closing it only hides it; the chooser deletes it.
class TFormOutlookSelectDirMail : public QWidget
{
public:
    static constexpr int kMaxMails = 20;
    static constexpr int kPreviewLines = 5;

    TFormOutlookSelectDirMail(TFormOutlookSelectDir& chooser, IDialogs& dialogs);

    // Lists the first mails of the collection; a mail that cannot be read ends the list with a warning.
    void ShowMails(Outlook::TMessages* items);
    void ClearMails();
    void ListViewMailClick();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void ListMails(Outlook::TMessages& items);

    TFormOutlookSelectDir& m_chooser;
    IDialogs& m_dialogs;
    QTreeWidget* m_listViewMail = nullptr;
    QSplitter* m_splitter1 = nullptr;
    QPlainTextEdit* m_memo1 = nullptr;
    // one preview text per row, in row order
    std::vector<std::u16string> m_previews;
};
