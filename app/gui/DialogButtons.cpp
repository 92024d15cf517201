/*
 * Builds the OK and Cancel row of a dialog and hands back its pointers for further setup. Qt's
 * parent ownership frees the buttons with the dialog.
 */
#include "app/gui/DialogButtons.h"

#include <QBoxLayout>
#include <QDialog>
#include <QHBoxLayout>
#include <QPushButton>

TDialogButtons TDialogButtons::AddTo(QBoxLayout& layout, QDialog& dialog, const char* cancelName,
                                     std::function<void()> ok)
{
    auto* row = new QHBoxLayout;
    // The stretch comes first to push the buttons right.
    row->addStretch();
    TDialogButtons buttons;
    buttons.Row = row;
    buttons.Ok = new QPushButton(QStringLiteral("OK"), &dialog);
    buttons.Ok->setObjectName(QStringLiteral("BtnOk"));
    buttons.Ok->setDefault(true);
    // OK does not close the dialog by itself; the callback must do so.
    QObject::connect(buttons.Ok, &QPushButton::clicked, &dialog, std::move(ok));
    row->addWidget(buttons.Ok);
    buttons.Cancel = new QPushButton(QStringLiteral(u"キャンセル"), &dialog);
    buttons.Cancel->setObjectName(QString::fromLatin1(cancelName));
    QObject::connect(buttons.Cancel, &QPushButton::clicked, &dialog, &QDialog::reject);
    row->addWidget(buttons.Cancel);
    layout.addLayout(row);
    return buttons;
}
