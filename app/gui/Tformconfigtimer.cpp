/*
 * Builds a small dialog from a TTimerConfig and gives the edited values back as a new one. The
 * interval passes through SecondOf both when OK is pressed and when the result is read, so the
 * check and the result agree on what the text means.
 */
#include "app/gui/Tformconfigtimer.h"

#include "app/gui/DialogButtons.h"
#include "platform/dialogs/IDialogs.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

namespace {
// the integer of the text, 0 for anything else
int SecondOf(const QLineEdit& edit)
{
    // An empty text and a number too large for int both fail here, so "" and "99999999999" give 0,
    // which BtnOkClick refuses.
    bool ok = false;
    const int value = edit.text().toInt(&ok);
    return ok ? value : 0;
}
} // namespace

TFormConfigTimer::TFormConfigTimer(IDialogs& dialogs, QWidget* owner, const TTimerConfig& config)
    : QDialog(owner)
    , m_dialogs(dialogs)
{
    setObjectName(QStringLiteral("FormConfigTimer"));
    setWindowTitle(QStringLiteral(u"タイマー設定"));
    auto* layout = new QVBoxLayout(this);
    m_checkBoxEnableStartUp
        = new QCheckBox(QStringLiteral(u"プロジェクトファイルの読み込み時にタイマーを有効にする"), this);
    m_checkBoxEnableStartUp->setObjectName(QStringLiteral("CheckBoxEnableStartUp"));
    m_checkBoxEnableStartUp->setChecked(config.EnableStartUp);
    layout->addWidget(m_checkBoxEnableStartUp);

    auto* second = new QHBoxLayout;
    auto* label = new QLabel(QStringLiteral(u"実行時間(秒)"), this);
    m_editSecond = new QLineEdit(QString::number(config.Second), this);
    m_editSecond->setObjectName(QStringLiteral("EditSecond"));
    m_editSecond->setAlignment(Qt::AlignRight);
    // Typing is held to digits, but the pattern also matches an empty text and "0", so the range
    // still has to be tested on OK.
    m_editSecond->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), m_editSecond));
    // With the input method off, keys arrive as plain digits and not as text under composition.
    m_editSecond->setAttribute(Qt::WA_InputMethodEnabled, false);
    label->setBuddy(m_editSecond);
    second->addWidget(label);
    second->addWidget(m_editSecond);
    second->addStretch();
    layout->addLayout(second);

    TDialogButtons::AddTo(*layout, *this, "BitBtn2", [this] { BtnOkClick(); });
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

TTimerConfig TFormConfigTimer::GetTimerConfig() const
{
    // The values follow the member order of TTimerConfig. Nothing is checked here: before a
    // successful OK the seconds can be 0.
    return TTimerConfig{m_checkBoxEnableStartUp->isChecked(), SecondOf(*m_editSecond)};
}

void TFormConfigTimer::BtnOkClick()
{
    if (SecondOf(*m_editSecond) <= 0) {
        m_dialogs.MessageDlg(this, QStringLiteral(u"実行時間(秒)には1以上の整数を入力してください。"),
                             TMsgDlgType::mtWarning, mbOK);
        return;
    }
    // Reached only with 1 or more; after the warning the dialog stays open with the text as typed.
    accept();
}
