/*
 * Lets the user choose an Outlook mail folder from a tree that is filled once, after the dialog
 * has been built. Selecting a node writes its path into the label below the tree, and this label
 * is where the choice is kept: GetSelectedPath and the mail button read it back. Each selection
 * also looks the path up in Outlook, which decides whether OK is enabled and what an open mail
 * window lists. The mail window is made by the constructor and deleted in done.
 */
#include "sources/gui/Tformoutlookselectdir.h"

#include "base/Exception.h"
#include "common/gui/Tcursorhourglass.h"
#include "platform/dialogs/Hint.h"
#include "platform/dialogs/IDialogs.h"
#include "sources/outlook/Tfolder.h"
#include "sources/gui/Tformoutlookselectdirmail.h"
#include "sources/outlook/Toutlook.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QStyle>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <utility>

namespace {
QString Text(const std::u16string& text)
{
    return QString::fromStdU16String(text);
}

QLabel* NewLabel(const char* name, const QString& caption, QWidget* parent)
{
    auto* label = new QLabel(caption, parent);
    label->setObjectName(QString::fromLatin1(name));
    return label;
}
} // namespace

TFormOutlookSelectDir::TFormOutlookSelectDir(IDialogs& dialogs, TOutlook& outlook, QWidget* owner)
    : QDialog(owner)
    , m_dialogs(dialogs)
    , m_outlook(outlook)
{
    setObjectName(QStringLiteral("FormOutlookSelectDir"));
    setWindowTitle(QStringLiteral(u"Outlookのフォルダ選択"));
    CreateControls();
    resize(303, 342);
    // Has to exist before the tree is loaded, because selecting the first folder already uses it.
    m_mailWindow = new TFormOutlookSelectDirMail(*this, m_dialogs);
    // The timer fires once the event loop runs, so the constructor does not wait for Outlook. With
    // this as its context, the call is dropped if the chooser is destroyed first.
    QTimer::singleShot(0, this, [this] { LoadFolderTree(); });
}

TFormOutlookSelectDir::~TFormOutlookSelectDir() = default;

void TFormOutlookSelectDir::CreateControls()
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto* panelTop = new QWidget(this);
    panelTop->setObjectName(QStringLiteral("PanelTop"));
    auto* topLayout = new QVBoxLayout(panelTop);
    topLayout->addWidget(
        NewLabel("Label1", QStringLiteral(u"メールが保存されているフォルダを選択してください。"), panelTop));
    topLayout->addWidget(
        NewLabel("Label2", QStringLiteral(u"Tovrenが起動している間は、Outlookは操作しないでください。"), panelTop));
    layout->addWidget(panelTop);

    m_treeViewFolder = new QTreeWidget(this);
    // The object names are also used for look-ups: the picture renderer finds the tree by this
    // one.
    m_treeViewFolder->setObjectName(QStringLiteral("TreeViewFolder"));
    m_treeViewFolder->setHeaderHidden(true);
    m_treeViewFolder->setIndentation(19);
    m_treeViewFolder->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_treeViewFolder->setSelectionBehavior(QAbstractItemView::SelectRows);
    // The signal comes with a null item when the tree is left without a current one, hence the
    // first check.
    connect(m_treeViewFolder, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* current) {
        // nothing to follow once the chooser has closed
        if (current != nullptr && m_mailWindow != nullptr)
            TreeViewFolderChange(current);
    });
    connect(m_treeViewFolder, &QTreeWidget::itemCollapsed, this,
            [this](QTreeWidgetItem* node) { TreeViewFolderCollapsed(node); });
    layout->addWidget(m_treeViewFolder, 1);

    m_staticText1 = NewLabel("StaticText1", QString(), this);
    m_staticText1->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    // With the width ignored, a long path cannot force the dialog to grow.
    m_staticText1->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    layout->addWidget(m_staticText1);

    auto* panelBottom = new QWidget(this);
    panelBottom->setObjectName(QStringLiteral("PanelBottom"));
    auto* bottomLayout = new QHBoxLayout(panelBottom);
    m_btnViewMail = new QPushButton(QStringLiteral(u"メール表示"), panelBottom);
    m_btnViewMail->setObjectName(QStringLiteral("BtnViewMail"));
    // Qt has already switched the checked state when clicked arrives, so the handler sets it again
    // from the window's real state.
    m_btnViewMail->setCheckable(true);
    // Keeps Enter for the OK button, as a push button in a dialog otherwise becomes the default
    // while it has the focus.
    m_btnViewMail->setAutoDefault(false);
    THint::Apply(*m_btnViewMail, QStringLiteral(u"メール表示切り替え。最大20件表示します。"));
    connect(m_btnViewMail, &QPushButton::clicked, this, [this] {
        if (m_mailWindow != nullptr)
            BtnViewMailClick();
    });
    bottomLayout->addWidget(m_btnViewMail);
    bottomLayout->addStretch();
    m_btnOk = new QPushButton(style()->standardIcon(QStyle::SP_DialogOkButton), QStringLiteral("OK"), panelBottom);
    m_btnOk->setObjectName(QStringLiteral("BtnOK"));
    m_btnOk->setDefault(true);
    connect(m_btnOk, &QPushButton::clicked, this, &QDialog::accept);
    bottomLayout->addWidget(m_btnOk);
    m_bitBtn2 = new QPushButton(style()->standardIcon(QStyle::SP_DialogCancelButton), QStringLiteral(u"キャンセル"),
                                panelBottom);
    m_bitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    m_bitBtn2->setAutoDefault(false);
    connect(m_bitBtn2, &QPushButton::clicked, this, &QDialog::reject);
    bottomLayout->addWidget(m_bitBtn2);
    layout->addWidget(panelBottom);

    m_statusBar1 = new QStatusBar(this);
    m_statusBar1->setObjectName(QStringLiteral("StatusBar1"));
    m_statusBar1->setSizeGripEnabled(false);
    layout->addWidget(m_statusBar1);
}

bool TFormOutlookSelectDir::event(QEvent* event)
{
    // a dialog has no main window to show the hints of its controls
    if (event->type() == QEvent::StatusTip) {
        // Qt sends an empty tip when the pointer leaves a control, and showing that clears the
        // bar.
        m_statusBar1->showMessage(static_cast<QStatusTipEvent*>(event)->tip());
        return true;
    }
    return QDialog::event(event);
}

// The path has a backslash in front of every level, the form FindFolder is given as well. It is
// empty until a node has been selected.
std::u16string TFormOutlookSelectDir::GetSelectedPath() const
{
    return m_staticText1->text().toStdU16String();
}

void TFormOutlookSelectDir::ResetViewMailButton()
{
    // Changing the state by code does not emit clicked, so this does not run BtnViewMailClick
    // again.
    m_btnViewMail->setChecked(false);
}

void TFormOutlookSelectDir::Warn(const QString& text)
{
    m_dialogs.MessageDlg(this, text, TMsgDlgType::mtWarning, mbOK);
}

void TFormOutlookSelectDir::LoadFolderTree()
{
    if (m_treeLoaded)
        return;
    // Set before the reading starts, so a second call returns at once, even while the warning box
    // is open, and a failed load is not repeated.
    m_treeLoaded = true;
    const auto hourGlass = TUtility::CreateCursorHourGlass();
    try {
        for (const auto& folder : m_outlook.GetFolders())
            AddFolderNode(*folder, nullptr);
        m_treeViewFolder->expandAll();
        // Makes the first folder current, which runs TreeViewFolderChange and so fills the label
        // and sets the OK button.
        if (m_treeViewFolder->topLevelItemCount() > 0)
            m_treeViewFolder->setCurrentItem(m_treeViewFolder->topLevelItem(0));
    } catch (const Exception& e) {
        Warn(QStringLiteral(u"エラーが発生しました。\n") + Text(e.Message()));
    }
}

// Adds the folder and then, by recursion, its subfolders. The nodes carry only the name, so the
// path built from these names is the sole link back to the Outlook folder.
void TFormOutlookSelectDir::AddFolderNode(Outlook::TFolder& folder, QTreeWidgetItem* parent)
{
    // a folder of other items is left out with everything below it
    if (folder.GetDefaultItemType() != 0)
        return;
    // Read before the node is made, so that an error here leaves no nameless node in the tree.
    const QString name = Text(folder.GetName());
    auto* node = parent != nullptr ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(m_treeViewFolder);
    node->setText(0, name);
    node->setIcon(0, style()->standardIcon(QStyle::SP_DirIcon));
    for (const auto& subFolder : folder.GetFolders())
        AddFolderNode(*subFolder, node);
}

void TFormOutlookSelectDir::TreeViewFolderChange(QTreeWidgetItem* node)
{
    std::u16string path;
    // Climbs from the node to the top and puts each name in front: for C below B below A the path
    // grows from \C to \B\C to \A\B\C.
    for (const QTreeWidgetItem* step = node; step != nullptr; step = step->parent())
        path = u"\\" + step->text(0).toStdU16String() + path;
    // Written before the look-up, so the label names the selected node even when Outlook raises an
    // error.
    m_staticText1->setText(Text(path));
    try {
        // the top folders are read anew, so that the look-up sees what Outlook holds now
        m_outlook.LoadFolders();
        Outlook::TFolder* folder = m_outlook.FindFolder(path);
        // The folder has gone from Outlook since the tree was filled: it cannot be confirmed, and
        // mails listed for the previous folder must not stay.
        if (folder == nullptr) {
            m_mailWindow->ClearMails();
            m_btnOk->setEnabled(false);
            return;
        }
        // Asked again although the tree took in mail folders only, because the folder found now
        // comes from the new reading.
        const bool mailFolder = folder->GetDefaultItemType() == 0;
        m_btnOk->setEnabled(mailFolder);
        // Mails are fetched only for an open window; a closed one gets them from BtnViewMailClick
        // when it opens.
        if (m_mailWindow->isVisible()) {
            if (mailFolder)
                m_mailWindow->ShowMails(folder->GetItems());
            else
                m_mailWindow->ClearMails();
        }
    } catch (const Exception& e) {
        Warn(QStringLiteral(u"フォルダーの読み込みでエラーが発生しました。\n") + Text(e.Message()));
    }
}

void TFormOutlookSelectDir::TreeViewFolderCollapsed(QTreeWidgetItem* node)
{
    node->setIcon(0, style()->standardIcon(QStyle::SP_DirIcon));
}

// Works as a switch on the window's visibility, not on the button's state, which the click has
// already changed.
void TFormOutlookSelectDir::BtnViewMailClick()
{
    if (m_mailWindow->isVisible()) {
        m_mailWindow->hide();
        ResetViewMailButton();
        return;
    }
    try {
        Outlook::TFolder* folder = m_outlook.FindFolder(GetSelectedPath());
        if (folder == nullptr) {
            Warn(QStringLiteral(u"フォルダー情報の取得に失敗しました。"));
        } else {
            // The frame includes the window borders, so the mail window starts right beside them:
            // a frame at 100 that is 310 wide puts it at 410.
            const QRect frame = frameGeometry();
            m_mailWindow->move(frame.left() + frame.width(), frame.top());
            m_mailWindow->setWindowTitle(m_staticText1->text());
            // Shown before the mails are fetched. If fetching fails, the window stays open and the
            // button ends up checked to match.
            m_mailWindow->show();
            m_mailWindow->ShowMails(folder->GetItems());
        }
    } catch (const Exception& e) {
        Warn(QStringLiteral(u"エラーが発生しました。\n") + Text(e.Message()));
    }
    // the button shows whether the mail window is open
    m_btnViewMail->setChecked(m_mailWindow->isVisible());
}

void TFormOutlookSelectDir::done(int result)
{
    // The pointer becomes null before the window is destroyed, so a signal that arrives during or
    // after the deletion finds null in the connections' checks. Accepting and rejecting both pass
    // through here, and a second call would delete only a null pointer.
    delete std::exchange(m_mailWindow, nullptr);
    QDialog::done(result);
}
