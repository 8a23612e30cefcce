/*
 * Shared steps of the container walks: a refusal carrying its reason, the check on sides, and the
 * final gate on pixels and decoding memory that every walk ends in.
 */
#include "pictureContainers.h"

namespace PictureGate::Containers {

Walk refused(const QString &why)
{
    return Walk { std::nullopt, why };
}

bool plausibleSides(qint64 width, qint64 height)
{
    return width >= 1 && height >= 1 && width <= 65535 && height <= 65535;
}

Walk sized(Format format, qint64 width, qint64 height, qint64 decodeBytes, QByteArray bytes,
           const Limits &limits)
{
    if (!plausibleSides(width, height))
        return refused(QStringLiteral("no usable size (%1 x %2)").arg(width).arg(height));
    // Sides are at most 65535 each, so this product cannot overflow: 65535 x 65535 is about 4.3
    // billion.
    if (width * height > limits.maxPixels)
        return refused(QStringLiteral("%1 x %2 pixels").arg(width).arg(height));
    if (decodeBytes > limits.maxDecodeBytes)
        return refused(QStringLiteral("decoding takes %1 MiB").arg(decodeBytes >> 20));
    return Walk { Picture { format, QSize(int(width), int(height)), std::move(bytes), decodeBytes },
                  QString() };
}

} // namespace PictureGate::Containers
