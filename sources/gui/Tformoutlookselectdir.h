#pragma once

#include <QDialog>

#include <string>

class IDialogs;
class QLabel;
class QPushButton;
class QStatusBar;
class QTreeWidget;
class QTreeWidgetItem;
class TFormOutlookSelectDirMail;
class TOutlook;
namespace Outlook {
class TFolder;
}

// Chooses the Outlook folder of a project: the mail folders of Outlook as a tree, filled at the first
// idle moment, and on OK the backslash path of the chosen one. The mail button shows a companion
// window with the folder's first mails. GUI thread only.
class TFormOutlookSelectDir : public QDialog
{
public:
    static constexpr int kHelpContext = 174;

    // The Outlook connection stays the caller's.
    TFormOutlookSelectDir(IDialogs& dialogs, TOutlook& outlook, QWidget* owner = nullptr);
    ~TFormOutlookSelectDir() override;

    // The path of the selected folder, "\top\sub"; empty while none was selected.
    std::u16string GetSelectedPath() const;
    void ResetViewMailButton();
    // Runs once, however often it is called: the first call, from the event loop, fills the tree.
    void LoadFolderTree();
    void BtnViewMailClick();
    // Null once the chooser has closed.
    TFormOutlookSelectDirMail* MailWindow() const noexcept { return m_mailWindow; }

    void done(int result) override;

protected:
    bool event(QEvent* event) override;

private:
    void CreateControls();
    void AddFolderNode(Outlook::TFolder& folder, QTreeWidgetItem* parent);
    void TreeViewFolderChange(QTreeWidgetItem* node);
    void TreeViewFolderCollapsed(QTreeWidgetItem* node);
    void Warn(const QString& text);

    IDialogs& m_dialogs;
    TOutlook& m_outlook;
    bool m_treeLoaded = false;
    // owned: a child window, deleted when the chooser closes
    TFormOutlookSelectDirMail* m_mailWindow = nullptr;
    QTreeWidget* m_treeViewFolder = nullptr;
    QLabel* m_staticText1 = nullptr;
    QPushButton* m_btnViewMail = nullptr;
    QPushButton* m_btnOk = nullptr;
    QPushButton* m_bitBtn2 = nullptr;
    QStatusBar* m_statusBar1 = nullptr;
};
