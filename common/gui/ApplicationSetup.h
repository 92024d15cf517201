#pragma once

class QCoreApplication;
class QString;
class QTranslator;

// What both programs set on their application before the first window.
namespace TApplicationSetup {
// The program's name and Qt's own texts in Japanese. No display name is set: Qt would append it to every
// window title, which the windows give in full themselves.
void SetUp(QCoreApplication& application, const QString& name);
// Qt's own texts in Japanese, whatever the locale: Qt's translations for the file and folder choosers,
// the standard buttons and message boxes, and the Japanese locale for the calendar's months and days.
// The translator installed, owned by the application; none when Qt's Japanese translations are not
// installed, and Qt's texts then stay in English.
QTranslator* InstallJapaneseQtTexts(QCoreApplication& application);
} // namespace TApplicationSetup
