/*
 * Builds the version box completely in its constructor. The texts come from the TkAppInfo passed
 * in, which is read during construction and not kept. A click on the link goes from the label's
 * signal through LinkLabel1LinkClick to TStringUtility::OpenFile.
 */
#include "app/gui/Tformaboutbox.h"

#include "app/gui/ProductLinks.h"
#include "common/Tstringutility.h"
#include "common/gui/QtText.h"

#include <QApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace {
// These three are the indexes handed to TkAppInfo::GetValue and have to agree with the numbering
// used there.
constexpr int kComments = 0;
constexpr int kFileVersion = 3;
constexpr int kLegalCopyright = 5;

// A pointSize of 0 leaves the label with the font it gets by default. The parent owns the label,
// so callers need not delete it.
QLabel* NewLabel(const char* name, const QString& text, int pointSize, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(QString::fromLatin1(name));
    if (pointSize > 0) {
        QFont font = label->font();
        font.setPointSize(pointSize);
        label->setFont(font);
    }
    return label;
}
} // namespace

TFormAboutBox::TFormAboutBox(QWidget* owner, const TkAppInfo& info)
    : QDialog(owner)
{
    setObjectName(QStringLiteral("FormAboutBox"));
    setWindowTitle(QStringLiteral(u"バージョン情報"));
    auto* layout = new QVBoxLayout(this);

    auto* panel = new QFrame(this);
    panel->setObjectName(QStringLiteral("Panel1"));
    panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    auto* grid = new QHBoxLayout(panel);
    auto* icon = NewLabel("ProgramIcon", QString(), 0, panel);
    QIcon programIcon = QApplication::windowIcon();
    // An application that has set no window icon still gets a picture, taken from the current
    // style.
    if (programIcon.isNull())
        programIcon = style()->standardIcon(QStyle::SP_ComputerIcon);
    icon->setPixmap(programIcon.pixmap(64, 64));
    icon->setFixedSize(64, 64);
    icon->setScaledContents(true);
    grid->addWidget(icon, 0, Qt::AlignTop);

    auto* texts = new QVBoxLayout;
    texts->addWidget(NewLabel("ProductName", ToQString(kApplicationTitle), 11, panel));
    texts->addWidget(
        NewLabel("Version", QStringLiteral(u"バージョン ") + ToQString(info.GetValue(kFileVersion)), 11, panel));
    texts->addWidget(NewLabel("Copyright", ToQString(info.GetValue(kLegalCopyright)), 0, panel));
    auto* comments = NewLabel("Comments", ToQString(info.GetValue(kComments)), 0, panel);
    comments->setWordWrap(true);
    comments->setFixedWidth(257);
    texts->addWidget(comments);
    const QString url = ToQString(kProductPageUrl);
    // The address fills both places marked %1, the target and the visible text. It is escaped
    // because it becomes part of rich text, where a bare ampersand or quote could be read as
    // markup.
    auto* link = NewLabel("LinkLabel1", QStringLiteral("<a href=\"%1\">%1</a>").arg(url.toHtmlEscaped()), 0, panel);
    link->setTextFormat(Qt::RichText);
    link->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    // The label does not open links by itself; it only sends this signal, so without the
    // connection a click would do nothing.
    connect(link, &QLabel::linkActivated, this, [this](const QString& target) { LinkLabel1LinkClick(target); });
    texts->addWidget(link);
    texts->addStretch();
    grid->addLayout(texts);
    layout->addWidget(panel);

    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("OKButton"));
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    layout->addWidget(ok, 0, Qt::AlignHCenter);
    // Ties the dialog to the size its layout asks for, so the user cannot resize it. The fixed
    // width of the comments makes long text grow downwards.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

void TFormAboutBox::LinkLabel1LinkClick(const QString& link)
{
    TStringUtility::OpenFile(ToU16(link));
}
