#include "ticketImage.h"

#include "errorPhrase.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>

#include <algorithm>
#include <cmath>

namespace TicketImage {

namespace {

QByteArray encode(const QImage &image, const QByteArray &format, int quality)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    if (!buffer.open(QIODevice::WriteOnly))
        return QByteArray();
    QImageWriter writer(&buffer, format);
    writer.setQuality(quality);
    if (!writer.write(image))
        return QByteArray();
    return bytes;
}

// Base64 turns every started group of three bytes into four characters.
qsizetype dataUrlLength(const QByteArray &prefix, qsizetype bytes)
{
    return prefix.size() + (bytes + 2) / 3 * 4;
}

// Reads the picture no larger than the bound, deciding from its header alone whether decoding it
// is affordable. Sets *error and returns a null image when it is not, or when it can't be read.
QImage readBounded(QImageReader &reader, QString *error)
{
    const QSize stored = reader.size();
    if (stored.isValid()) {
        const qint64 pixels = qint64(stored.width()) * stored.height();
        if (pixels > MaxSourcePixels) {
            *error = ERROR_PHRASE("Ticket image exceeds maximum size");
            return QImage();
        }
        // The bound applies to the picture as shown, after the stored orientation; the decoder
        // takes the size as stored.
        const bool turned = reader.transformation().testFlag(QImageIOHandler::TransformationRotate90);
        const QSize shown = turned ? stored.transposed() : stored;
        const QSize bounded = boundedSize(shown);
        if (bounded != shown && reader.supportsOption(QImageIOHandler::ScaledSize)) {
            reader.setScaledSize(turned ? bounded.transposed() : bounded);
        } else if (QImageReader::allocationLimit() > 0
                   && pixels * 4 > qint64(QImageReader::allocationLimit()) * 1024 * 1024) {
            // Qt's decoders would refuse it anyway; say why.
            *error = ERROR_PHRASE("Ticket image exceeds maximum size");
            return QImage();
        }
    }
    QImage image = reader.read();
    if (image.isNull()) {
        *error = ERROR_PHRASE("Failed to read ticket image");
        return QImage();
    }
    // Also when the header gave no size, or the decoder ignored the one asked for.
    const QSize bounded = boundedSize(image.size());
    if (bounded != image.size())
        image = image.scaled(bounded, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    return image;
}

} // namespace

QSize boundedSize(const QSize &size)
{
    if (size.width() <= MaxWidth && size.height() <= MaxHeight)
        return size;
    const qint64 width = size.width();
    const qint64 height = size.height();
    if (width * MaxHeight >= height * MaxWidth)
        return QSize(MaxWidth, int(std::max<qint64>(1, height * MaxWidth / width)));
    return QSize(int(std::max<qint64>(1, width * MaxHeight / height)), MaxHeight);
}

QSize shrunkSize(const QSize &size)
{
    const auto shrink = [](int side) { return int(std::max(1L, std::lround(side * ShrinkFactor))); };
    return QSize(shrink(size.width()), shrink(size.height()));
}

QByteArray preferredFormat()
{
    return QImageWriter::supportedImageFormats().contains("webp") ? QByteArrayLiteral("webp")
                                                                  : QByteArrayLiteral("png");
}

QString prepareContent(const QUrl &imageUrl, QString *error, const Options &options)
{
    // A file URL with a host is a network share on Windows: opening it reaches out to that host.
    if (!imageUrl.isLocalFile() || !imageUrl.host().isEmpty()) {
        *error = ERROR_PHRASE("Failed to read ticket image");
        return QString();
    }
    const QString path = imageUrl.toLocalFile();
    QFile file(path);
    // Only a regular file: a device or a pipe could block the interface or never end.
    if (!QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly)) {
        *error = ERROR_PHRASE("Failed to read ticket image");
        return QString();
    }

    // The content decides the format, not the file name.
    QImageReader reader(&file);
    reader.setDecideFormatFromContent(true);
    reader.setAutoTransform(true);
    if (!reader.canRead()) {
        *error = ERROR_PHRASE("Unsupported ticket image format");
        return QString();
    }
    QImage image = readBounded(reader, error);
    if (image.isNull())
        return QString();

    const QByteArray format = options.format.isEmpty() ? preferredFormat() : options.format;
    const QByteArray prefix = "data:image/" + format + ";base64,";
    bool tooLarge = false;
    for (int pass = 0; pass < MaxPasses; ++pass) {
        for (const int quality : QualityLadder) {
            const QByteArray bytes = encode(image, format, quality);
            const qsizetype length = bytes.isEmpty() ? 0 : dataUrlLength(prefix, bytes.size());
            if (options.onAttempt)
                options.onAttempt(image.size(), quality, length);
            if (bytes.isEmpty())
                continue;
            if (length <= options.dataUrlLimit)
                return QString::fromLatin1(prefix + bytes.toBase64());
            tooLarge = true;
            // PNG is lossless: the ladder hardly changes its size, a smaller picture is what helps.
            if (format == "png")
                break;
        }
        const QSize next = shrunkSize(image.size());
        if (next == image.size() || pass + 1 == MaxPasses)
            break;
        image = image.scaled(next, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    }
    *error = tooLarge ? ERROR_PHRASE("Ticket image exceeds maximum size")
                      : ERROR_PHRASE("Failed to convert ticket image");
    return QString();
}

} // namespace TicketImage
