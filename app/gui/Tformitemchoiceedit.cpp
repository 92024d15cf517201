#include "app/gui/Tformitemchoiceedit.h"

#include "common/gui/QtText.h"
#include "platform/dialogs/IDialogs.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TFormItemChoiceEdit::TFormItemChoiceEdit(IDialogs& dialogs, QWidget* owner, const QString& text)
    : QDialog(owner)
    , m_dialogs(dialogs)
{
    setObjectName(QStringLiteral("FormItemChoiceEdit"));
    setWindowTitle(QStringLiteral(u"項目選択肢"));
    auto* layout = new QVBoxLayout(this);
    m_editItemChoice = new QLineEdit(text, this);
    m_editItemChoice->setObjectName(QStringLiteral("EditItemChoice"));
    m_editItemChoice->setFixedWidth(410);
    auto* label = new QLabel(QStringLiteral(u"項目選択肢"), this);
    label->setBuddy(m_editItemChoice);
    layout->addWidget(label);
    layout->addWidget(m_editItemChoice);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("BtnOk"));
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, [this] { BtnOkClick(); });
    buttons->addWidget(ok);
    auto* cancel = new QPushButton(QStringLiteral(u"キャンセル"), this);
    cancel->setObjectName(QStringLiteral("BitBtn2"));
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

std::u16string TFormItemChoiceEdit::GetItemChoice() const
{
    return ToU16(m_editItemChoice->text());
}

void TFormItemChoiceEdit::BtnOkClick()
{
    if (m_editItemChoice->text().isEmpty()) {
        m_dialogs.MessageDlg(this, QStringLiteral(u"項目選択肢を入力してください。"), TMsgDlgType::mtWarning, mbOK);
        return;
    }
    accept();
}
