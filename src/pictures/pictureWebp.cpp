#include "pictureContainers.h"
#include "pictureWebpLossless.h"

namespace PictureGate::Containers {

namespace {

// What decoding the chunks of one image (a still picture, or one frame of an animation) of
// `width` x `height` holds beyond its output: the rows of a lossy picture, an alpha channel and
// what its lossless stream needs, or what a lossless picture's stream needs. Nothing when a
// lossless stream is not one the decoder reads.
std::optional<qint64> imageBytes(QByteArrayView chunk, QByteArrayView data, qint64 width, qint64 height,
                                 bool prefixOnly)
{
    if (chunk == "VP8L")
        return losslessStreamBytes(data, 0, 0, true, prefixOnly);
    if (chunk == "VP8 ")
        return width * 256;
    if (chunk != "ALPH")
        return 0;
    // A header byte whose two lowest bits name the compression (1: lossless) before the data.
    qint64 alpha = width * height;
    if (!data.isEmpty() && (quint8(data[0]) & 3) == 1) {
        const auto stream = losslessStreamBytes(data.sliced(1), width, height, false, prefixOnly);
        if (!stream)
            return std::nullopt;
        alpha += *stream;
    }
    return alpha;
}

} // namespace

Walk webp(const QByteArray &bytes, const Limits &limits)
{
    const qint64 riffSize = qint64(le32(bytes, 4)) + 8;
    if (riffSize < 20 || riffSize % 2 != 0 || (!limits.prefixOnly && riffSize > bytes.size()))
        return refused(QStringLiteral("WebP container size out of range"));
    const qsizetype end = qMin<qint64>(riffSize, bytes.size());
    qsizetype at = 12;
    qint64 width = 0;
    qint64 height = 0;
    int frames = 0;
    int chunks = 0;
    qint64 metadata = 0;
    bool extended = false;
    bool animated = false;
    bool alpha = false;
    bool hasImage = false;
    // Beyond the output: the still picture's chunks together, or the most any one frame takes.
    qint64 stillBytes = 0;
    qint64 frameBytes = 0;
    const QByteArrayView view(bytes);
    const auto malformed = [] { return refused(QStringLiteral("WebP lossless stream malformed")); };
    while (end - at >= 8) {
        const QByteArray type = bytes.mid(at, 4);
        const qint64 length = le32(bytes, at + 4);
        const qsizetype body = at + 8;
        const bool complete = end - body >= length;
        if (!complete && !limits.prefixOnly)
            return refused(QStringLiteral("WebP chunk %1 cut").arg(QString::fromLatin1(type)));
        if (++chunks > 4 * MaxFrames)
            return refused(QStringLiteral("WebP of too many chunks"));
        const qsizetype available = end - body;
        const QByteArrayView data = view.sliced(body, qMin<qint64>(length, available));
        if (chunks == 1 && type == "VP8X") {
            if (length < 10 || available < 10)
                return refused(QStringLiteral("WebP extended header malformed"));
            extended = true;
            animated = (quint8(bytes[body]) & 0x02) != 0;
            alpha = (quint8(bytes[body]) & 0x10) != 0;
            width = qint64(le24(bytes, body + 4)) + 1;
            height = qint64(le24(bytes, body + 7)) + 1;
        } else if (type == "VP8 " && !extended) {
            if (chunks != 1 || available < 10 || quint8(bytes[body + 3]) != 0x9d
                || quint8(bytes[body + 4]) != 0x01 || quint8(bytes[body + 5]) != 0x2a
                || (quint8(bytes[body]) & 1) != 0)
                return refused(QStringLiteral("WebP lossy header malformed"));
            width = le16(bytes, body + 6) & 0x3fff;
            height = le16(bytes, body + 8) & 0x3fff;
            hasImage = true;
        } else if (type == "VP8L" && !extended) {
            if (chunks != 1 || available < 5 || quint8(bytes[body]) != 0x2f)
                return refused(QStringLiteral("WebP lossless header malformed"));
            const quint32 bits = le32(bytes, body + 1);
            width = qint64(bits & 0x3fff) + 1;
            height = qint64((bits >> 14) & 0x3fff) + 1;
            alpha = ((bits >> 28) & 1) != 0;
            hasImage = true;
        } else if (chunks == 1) {
            return refused(QStringLiteral("WebP without an image header"));
        } else if (type == "ANMF") {
            if (++frames > MaxFrames)
                return refused(QStringLiteral("WebP of more than %1 frames").arg(MaxFrames));
            hasImage = true;
            // Where the frame lies and its sides less one (three bytes each), its duration and
            // flags, then its own chunks.
            if (data.size() >= 16) {
                const qint64 frameWidth = qint64(le24(bytes, body + 6)) + 1;
                const qint64 frameHeight = qint64(le24(bytes, body + 9)) + 1;
                qint64 frame = 0;
                for (qsizetype inner = 16; data.size() - inner >= 8;) {
                    const qint64 innerLength = le32(bytes, body + inner + 4);
                    const QByteArrayView innerData
                        = data.sliced(inner + 8, qMin<qint64>(innerLength, data.size() - inner - 8));
                    const auto part = imageBytes(data.sliced(inner, 4), innerData, frameWidth, frameHeight,
                                                 limits.prefixOnly);
                    if (!part)
                        return malformed();
                    frame += *part;
                    inner += 8 + innerLength + (innerLength & 1);
                }
                frameBytes = qMax(frameBytes, frame);
            }
        } else if (type == "VP8 " || type == "VP8L") {
            hasImage = true;
        } else if (type == "ICCP" || type == "EXIF" || type == "XMP ") {
            metadata += length;
            if (metadata > MaxMetadataBytes)
                return refused(
                    QStringLiteral("WebP metadata larger than %1 KiB").arg(MaxMetadataBytes >> 10));
        }
        if (type == "VP8 " || type == "VP8L" || type == "ALPH") {
            const auto part = imageBytes(type, data, width, height, limits.prefixOnly);
            if (!part)
                return malformed();
            stillBytes += *part;
        }
        at = body + length + (length & 1);
    }
    if (!limits.prefixOnly && (!hasImage || at != end))
        return refused(QStringLiteral("WebP without image data"));
    if (width == 0)
        return refused(QStringLiteral("WebP cut before its header"));
    // The reader decodes at full size into its output and frees what the decoder held before it
    // scales the output, which then takes a premultiplied copy when the picture has alpha. An
    // animation it composes on a canvas, which it holds three times over (beside the first frame as
    // it is decoded); the metadata it keeps about three times over too.
    const qint64 pixels = width * height;
    const qint64 decodeBytes
        = animated ? pixels * 12 + frameBytes : pixels * 4 + qMax(stillBytes, alpha ? pixels * 4 : 0);
    return sized(Format::WebP, width, height, decodeBytes + 3 * metadata,
                 limits.prefixOnly ? bytes : bytes.left(end), limits);
}

} // namespace PictureGate::Containers
