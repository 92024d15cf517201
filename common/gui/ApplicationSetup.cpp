/*
 * Names the application and makes Japanese the default locale and the language of Qt's own texts.
 * The locale is set first, so it holds even when the translation does not load.
 */
#include "common/gui/ApplicationSetup.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QString>
#include <QTranslator>

#include <memory>

namespace TApplicationSetup {
void SetUp(QCoreApplication& application, const QString& name)
{
    QCoreApplication::setApplicationName(name);
    InstallJapaneseQtTexts(application);
}

QTranslator* InstallJapaneseQtTexts(QCoreApplication& application)
{
    QLocale::setDefault(QLocale(QLocale::Japanese, QLocale::Japan));
    // Until release the unique_ptr owns the translator, so a failed load deletes it; afterwards
    // the application, its parent, does.
    auto translator = std::make_unique<QTranslator>(&application);
    if (!translator->load(QStringLiteral("qtbase_ja"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        return nullptr;
    QCoreApplication::installTranslator(translator.get());
    return translator.release();
}
} // namespace TApplicationSetup
