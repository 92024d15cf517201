/*
 * Builds a dialog's help button and sends F1 through its click, so both run the same handler and a
 * disabled button silences both.
 */
#include "platform/dialogs/HelpButton.h"

#include <QKeySequence>
#include <QPushButton>
#include <QShortcut>

QPushButton* NewHelpButton(QWidget& dialog, QWidget& parent, const char* name, std::function<void()> showHelp)
{
    auto* button = new QPushButton(QStringLiteral(u"ヘルプ(&H)"), &parent);
    button->setObjectName(QString::fromLatin1(name));
    // Otherwise Enter could press it once it has the focus.
    button->setAutoDefault(false);
    QObject::connect(button, &QPushButton::clicked, &dialog, std::move(showHelp));
    auto* key = new QShortcut(QKeySequence::HelpContents, &dialog);
    QObject::connect(key, &QShortcut::activated, button, &QPushButton::click);
    return button;
}
