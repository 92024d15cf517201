/*
 * Splits the filter at the bars and rebuilds each description and mask pair as one Qt entry.
 */
#include "platform/dialogs/FileFilter.h"

#include <QStringList>

QString ToQtFileFilter(const QString& filter)
{
    const QStringList parts = filter.split(QLatin1Char('|'));
    QStringList entries;
    // A last part without a partner is dropped, and a filter without a bar gives an empty string.
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QString description = parts[i];
        const QString mask = parts[i + 1];
        // a description that names its own mask at its end keeps only the words before it
        if (description.endsWith(QLatin1Char('(') + mask + QLatin1Char(')')))
            description.chop(mask.size() + 2);
        QStringList patterns = mask.split(QLatin1Char(';'), Qt::SkipEmptyParts);
        for (QString& pattern : patterns) {
            pattern = pattern.trimmed();
            if (pattern == QStringLiteral("*.*"))
                pattern = QStringLiteral("*");
        }
        // "CSV (*.csv)|*.csv" is cut to "CSV " above and becomes "CSV (*.csv)" again here.
        entries << description + QLatin1Char('(') + patterns.join(QLatin1Char(' ')) + QLatin1Char(')');
    }
    return entries.join(QStringLiteral(";;"));
}
