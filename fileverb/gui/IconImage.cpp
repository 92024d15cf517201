/*
 * Finds the image file behind an icon path and reads the picture at the wanted index, or gives a
 * null image.
 */
#include "fileverb/gui/IconImage.h"

#include "platform/registry/DesktopIcon.h"

#include <QImageReader>

namespace TIconImage {
QImage Extract(const QString& iconFile, int index)
{
    if (index < 0)
        return {};
    const std::filesystem::path image = TDesktopIcon::ImageFile(iconFile.toStdString());
    if (image.empty())
        return {};
    QImageReader reader(QString::fromStdString(image.string()));
    // Index 0 skips the jump, which formats holding a single picture do not support.
    if (index > 0 && !reader.jumpToImage(index))
        return {};
    return reader.read();
}
} // namespace TIconImage
