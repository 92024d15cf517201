#pragma once

#include <QString>

// A filter of the form "description|mask|description|mask", masks separated by ";", as a Qt file
// dialog's filter: one entry per pair, the description with its masks in parentheses at its end
// ("MBOXファイル(*.mbx *.mbox)"), "*.*" standing for every file ("*").
QString ToQtFileFilter(const QString& filter);
