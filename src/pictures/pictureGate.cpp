/*
 * Sends each picture to the walk of its container, chosen by the signature its bytes start with,
 * and hands only what passes on to the image reader. admit() checks the byte count first; a walk's
 * refusal reaches the caller only through the optional pointer. Inline data addresses are parsed
 * by one shared reader of their label and written back in the same form. decode() reads a picture
 * as the format its walk found and scales it inside the reader where it can.
 */
#include "pictureGate.h"

#include "pictureContainers.h"

#include <QBuffer>
#include <QImageReader>

#include <array>

namespace PictureGate {

namespace {

struct Kind
{
    Format format;
    const char *name;
};

// payloadStart and formatName both search this table, so it holds the only names an inline address
// may carry.
constexpr std::array<Kind, 5> kinds { { { Format::Png, "png" },
                                        { Format::Jpeg, "jpeg" },
                                        { Format::Gif, "gif" },
                                        { Format::WebP, "webp" },
                                        { Format::Bmp, "bmp" } } };

// The label of an inline address after "data:image/", up to ";base64,": one of the five names
// (letter case aside); -1 when it is not such an address.
qsizetype payloadStart(QStringView address)
{
    static const QLatin1String head("data:image/");
    static const QLatin1String tail(";base64,");
    if (!address.startsWith(head, Qt::CaseInsensitive))
        return -1;
    // "data:image/PNG;base64,..." matches png, and its payload starts at 11 + 3 + 8 = 22.
    for (const Kind &kind : kinds) {
        const QLatin1String name(kind.name);
        const QStringView rest = address.mid(head.size());
        if (rest.startsWith(name, Qt::CaseInsensitive)
            && rest.mid(name.size()).startsWith(tail, Qt::CaseInsensitive))
            return head.size() + name.size() + tail.size();
    }
    return -1;
}

} // namespace

QByteArray formatName(Format format)
{
    for (const Kind &kind : kinds) {
        if (kind.format == format)
            return QByteArray(kind.name);
    }
    return QByteArray();
}

std::optional<Picture> admit(const QByteArray &bytes, const Limits &limits, QString *refusal)
{
    using namespace Containers;
    // WebP's second signature is matched at offset 8, after "RIFF" and its four size bytes.
    const auto says = [&bytes](const char *signature, qsizetype at = 0) {
        return bytes.size() >= at + qsizetype(qstrlen(signature)) && bytes.mid(at).startsWith(signature);
    };
    Walk walk;
    if (bytes.size() > limits.maxBytes)
        walk.refusal = QStringLiteral("%1 bytes, more than a picture may have").arg(bytes.size());
    else if (says("\x89PNG\r\n\x1a\n"))
        walk = png(bytes, limits);
    else if (says("\xff\xd8\xff"))
        walk = jpeg(bytes, limits);
    else if (says("GIF87a") || says("GIF89a"))
        walk = gif(bytes, limits);
    else if (says("RIFF") && says("WEBP", 8))
        walk = webp(bytes, limits);
    else if (says("BM"))
        walk = bmp(bytes, limits);
    else
        walk.refusal = QStringLiteral("not a PNG, JPEG, GIF, WebP or BMP picture");
    if (!walk.picture && refusal)
        *refusal = walk.refusal;
    return walk.picture;
}

bool isInlineAddress(QStringView address)
{
    // A match gives at least 22, so any address that is not such an address gives -1.
    return payloadStart(address) > 0;
}

std::optional<QByteArray> inlineBytes(QStringView address, qsizetype maxChars, qsizetype prefixBytes)
{
    const QStringView text = address.trimmed();
    const qsizetype start = payloadStart(text);
    if (text.size() > maxChars || start < 0)
        return std::nullopt;
    QStringView payload = text.mid(start);
    // Four characters make three bytes.
    if (prefixBytes > 0)
        payload = payload.left((prefixBytes + 2) / 3 * 4);
    // With prefixBytes 100 the payload is cut to (100 + 2) / 3 * 4 = 136 characters, about 102
    // bytes.
    QByteArray encoded = payload.toLatin1();
    encoded.replace(' ', QByteArray()).replace('\n', QByteArray()).replace('\r', QByteArray());
    // Removing blanks can leave a count that is not a multiple of four; chopping it keeps the cut
    // prefix decodable when errors abort.
    if (prefixBytes > 0)
        encoded.chop(encoded.size() % 4);
    const auto decoded = QByteArray::fromBase64Encoding(encoded, QByteArray::AbortOnBase64DecodingErrors);
    // An empty payload counts as a failure, so a caller never receives empty bytes.
    if (!decoded || decoded.decoded.isEmpty())
        return std::nullopt;
    return decoded.decoded;
}

QString inlineAddress(const Picture &picture)
{
    return QStringLiteral("data:image/") + QString::fromLatin1(formatName(picture.format))
        + QStringLiteral(";base64,") + QString::fromLatin1(picture.bytes.toBase64());
}

QImage decode(const Picture &picture, const QSize &box)
{
    QBuffer buffer;
    buffer.setData(picture.bytes);
    buffer.open(QIODevice::ReadOnly);
    // The format the walk found, never one guessed again from the content.
    QImageReader reader(&buffer, formatName(picture.format));
    reader.setAutoTransform(true);
    const bool turned = reader.transformation().testFlag(QImageIOHandler::TransformationRotate90);
    // When the orientation turns the picture, its sides are swapped to compare with the box, and
    // the scaled size is swapped back for the reader.
    const QSize shown = turned ? picture.size.transposed() : picture.size;
    QSize fit = shown;
    if (box.isValid() && (shown.width() > box.width() || shown.height() > box.height()))
        fit = shown.scaled(box, Qt::KeepAspectRatio).expandedTo(QSize(1, 1));
    if (fit != shown)
        reader.setScaledSize(turned ? fit.transposed() : fit);
    QImage image = reader.read();
    // Catches an image the reader returned larger than fit despite the scaled size it was given.
    if (!image.isNull() && (image.width() > fit.width() || image.height() > fit.height()))
        image = image.scaled(fit, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    return image;
}

} // namespace PictureGate
