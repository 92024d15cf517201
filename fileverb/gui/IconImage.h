#pragma once

#include <QImage>
#include <QString>

// The icon at an index of an icon file, as the desktop keeps icons (see TDesktopIcon): the images of an
// image file, or of the image beside a program. A null image when there is no such icon.
namespace TIconImage {
QImage Extract(const QString& iconFile, int index);
} // namespace TIconImage
