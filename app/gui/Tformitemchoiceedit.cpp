/*
 * Asks for one line of text, starting from the text given. OK leads to BtnOkClick, which accepts
 * only when something was typed; the caller then reads the text with GetItemChoice while the
 * dialog object still exists.
 */
#include "app/gui/Tformitemchoiceedit.h"

#include "app/gui/DialogButtons.h"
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

    TDialogButtons::AddTo(*layout, *this, "BitBtn2", [this] { BtnOkClick(); });
    // The dialog keeps to the size its layout asks for and cannot be resized, so the fixed width
    // of the edit sets its width.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

std::u16string TFormItemChoiceEdit::GetItemChoice() const
{
    return ToU16(m_editItemChoice->text());
}

void TFormItemChoiceEdit::BtnOkClick()
{
    // Only a text of no characters is refused; a single space passes, as nothing is trimmed.
    if (m_editItemChoice->text().isEmpty()) {
        m_dialogs.MessageDlg(this, QStringLiteral(u"項目選択肢を入力してください。"), TMsgDlgType::mtWarning, mbOK);
        return;
    }
    accept();
}
