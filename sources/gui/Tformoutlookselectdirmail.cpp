/*
 * Fills a window with mails of an Outlook folder and previews the one clicked. ShowMails empties
 * the window, then ListMails reads each item into a row and an entry of m_previews. A click builds
 * its text from the row and that entry, without asking Outlook again. Row and preview are tied by
 * position alone, so both stores have to be filled and cleared together. An Exception thrown while
 * reading ends in a warning dialog.
 */
#include "sources/gui/Tformoutlookselectdirmail.h"

#include "common/DateTime.h"
#include "base/Exception.h"
#include "common/gui/Tcursorhourglass.h"
#include "platform/dialogs/IDialogs.h"
#include "sources/gui/Tformoutlookselectdir.h"
#include "sources/outlook/Tmessages.h"
#include "sources/outlook/Toutlookmail.h"

#include <QCloseEvent>
#include <QHeaderView>
#include <QPlainTextEdit>
#include <QSplitter>
#include <QStringList>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace {
// The first topic goes with a failure on a single mail, caught in ListMails; the second with a
// failure before that, such as reading the count, caught in ShowMails.
constexpr int kHelpContextMailError = 172;
constexpr int kHelpContextListError = 178;

QString Text(const std::u16string& text)
{
    return QString::fromStdU16String(text);
}

// the first lines of the body, each followed by CR LF
std::u16string Preview(const std::u16string& body)
{
    // A body of seven lines gives the first five, a body of two gives both, and an empty result
    // stays empty.
    const std::vector<std::u16string> lines = SplitBodyLines(body);
    std::u16string preview;
    const std::size_t count = std::min<std::size_t>(lines.size(), TFormOutlookSelectDirMail::kPreviewLines);
    for (std::size_t i = 0; i < count; ++i)
        preview += lines[i] + u"\r\n";
    return preview;
}
} // namespace

// The chooser as Qt parent gives this widget its lifetime, while Qt::Window still makes it a
// separate window instead of a child drawn inside the chooser.
TFormOutlookSelectDirMail::TFormOutlookSelectDirMail(TFormOutlookSelectDir& chooser, IDialogs& dialogs)
    : QWidget(&chooser,
              Qt::Window | Qt::WindowSystemMenuHint | Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint)
    , m_chooser(chooser)
    , m_dialogs(dialogs)
{
    setObjectName(QStringLiteral("FormOutlookSelectDirMail"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_splitter1 = new QSplitter(Qt::Vertical, this);
    m_splitter1->setObjectName(QStringLiteral("Splitter1"));

    m_listViewMail = new QTreeWidget(m_splitter1);
    m_listViewMail->setObjectName(QStringLiteral("ListViewMail"));
    m_listViewMail->setRootIsDecorated(false);
    m_listViewMail->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_listViewMail->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_listViewMail->setHeaderLabels({QStringLiteral(u"差出人"), QStringLiteral(u"件名"), QStringLiteral(u"受信日時")});
    m_listViewMail->header()->setStretchLastSection(false);
    m_listViewMail->setColumnWidth(2, 80);
    connect(m_listViewMail, &QTreeWidget::itemClicked, this, [this] { ListViewMailClick(); });

    m_memo1 = new QPlainTextEdit(m_splitter1);
    m_memo1->setObjectName(QStringLiteral("Memo1"));
    m_memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Extra height goes to the mail list, since the memo keeps a stretch factor of 0.
    m_splitter1->setStretchFactor(0, 1);
    layout->addWidget(m_splitter1);
    resize(252, 342);
}

// The collection is dereferenced unchecked, so items must not be null. Painting is off while the
// rows change and comes back on after the warning, too.
void TFormOutlookSelectDirMail::ShowMails(Outlook::TMessages* items)
{
    m_listViewMail->setUpdatesEnabled(false);
    try {
        const auto hourGlass = TUtility::CreateCursorHourGlass();
        ClearMails();
        ListMails(*items);
    } catch (const Exception& e) {
        m_dialogs.MessageDlg(this, Text(e.Message()), TMsgDlgType::mtWarning, mbOK | mbHelp, kHelpContextListError);
    }
    m_listViewMail->setUpdatesEnabled(true);
}

void TFormOutlookSelectDirMail::ListMails(Outlook::TMessages& items)
{
    // A folder of 35 mails gives 20 rows, one of 3 gives 3.
    const int count = std::min(items.GetCount(), kMaxMails);
    std::u16string error;
    for (int i = 0; i < count; ++i) {
        try {
            Outlook::TMailItem item = items.GetItem(i);
            auto* row = new QTreeWidgetItem(m_listViewMail, QStringList{Text(item.GetSenderName())});
            row->setText(1, Text(item.GetSubject()));
            row->setText(2, Text(FormatDateTime(u"yyyy/mm/dd(ddd) hh:nn", item.GetReceivedTime())));
            // Comes last, so a mail failing earlier leaves a row without a preview. As the loop
            // then stops, that can only be the last row, and the earlier positions still match.
            m_previews.push_back(Preview(item.GetBody()));
        } catch (const Exception& e) {
            // the row of the mail that failed stays as far as it was read
            error = e.Message();
            break;
        }
    }
    for (int column = 0; column < m_listViewMail->columnCount(); ++column)
        m_listViewMail->resizeColumnToContents(column);
    if (!error.empty())
        m_dialogs.MessageDlg(this, Text(error), TMsgDlgType::mtWarning, mbOK | mbHelp, kHelpContextMailError);
}

void TFormOutlookSelectDirMail::ClearMails()
{
    m_memo1->clear();
    m_listViewMail->clear();
    m_previews.clear();
}

void TFormOutlookSelectDirMail::ListViewMailClick()
{
    m_memo1->clear();
    const QList<QTreeWidgetItem*> selected = m_listViewMail->selectedItems();
    if (selected.isEmpty())
        return;
    const QTreeWidgetItem* row = selected.front();
    QStringList lines{QStringLiteral(u"差出人：") + row->text(0), QStringLiteral(u"件名：") + row->text(1),
                      QStringLiteral(u"受信日時：") + row->text(2), QStringLiteral("---")};
    // The row's position picks the preview. The range check covers a last row whose mail failed
    // before its preview was stored; it then shows just the header lines.
    const int index = m_listViewMail->indexOfTopLevelItem(const_cast<QTreeWidgetItem*>(row));
    if (index >= 0 && index < static_cast<int>(m_previews.size()))
        lines.append(
            Text(m_previews[static_cast<std::size_t>(index)]).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    m_memo1->setPlainText(lines.join(u'\n'));
}

void TFormOutlookSelectDirMail::closeEvent(QCloseEvent* event)
{
    // only the chooser deletes this window
    hide();
    m_chooser.ResetViewMailButton();
    // An ignored close event stops Qt from going on with the close, so the window stays hidden and
    // can be shown again.
    event->ignore();
}
