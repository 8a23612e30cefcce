/*
 * Walks a RIFF WebP container's chunks from offset 12 to the end its RIFF size declares, reading
 * the canvas size from the first chunk (VP8X, VP8 or VP8L) and tallying frames and metadata as
 * later chunks pass. Nothing is copied: the result is the input cut at the RIFF end, or the whole
 * input in prefix-only mode, sized by an estimate of decoded memory.
 */
#include "pictureContainers.h"

namespace PictureGate::Containers {

Walk webp(const QByteArray &bytes, const Limits &limits)
{
    // The RIFF size counts from offset 8, so 8 is added: a stored 1000 gives 1008, which must be
    // even, at least 20 and, unless prefix-only, within the bytes.
    const qint64 riffSize = qint64(le32(bytes, 4)) + 8;
    if (riffSize < 20 || riffSize % 2 != 0 || (!limits.prefixOnly && riffSize > bytes.size()))
        return refused(QStringLiteral("WebP container size out of range"));
    // Bytes past the declared RIFF end are never walked.
    const qsizetype end = qMin<qint64>(riffSize, bytes.size());
    qsizetype at = 12;
    qint64 width = 0;
    qint64 height = 0;
    int frames = 0;
    int chunks = 0;
    qint64 metadata = 0;
    bool extended = false;
    bool animated = false;
    bool hasImage = false;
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
        // VP8X holds a flags byte whose 0x02 bit marks animation, then canvas width and height
        // less one as 24-bit values at 4 and 7; it does not itself count as image data.
        if (chunks == 1 && type == "VP8X") {
            if (length < 10 || available < 10)
                return refused(QStringLiteral("WebP extended header malformed"));
            extended = true;
            animated = (quint8(bytes[body]) & 0x02) != 0;
            width = qint64(le24(bytes, body + 4)) + 1;
            height = qint64(le24(bytes, body + 7)) + 1;
        } else if (type == "VP8 " && !extended) {
            // The frame tag's low bit must be clear, then the start code 9d 01 2a follows; the
            // 14-bit sizes at 6 and 8 drop their top two bits.
            if (chunks != 1 || available < 10 || quint8(bytes[body + 3]) != 0x9d
                || quint8(bytes[body + 4]) != 0x01 || quint8(bytes[body + 5]) != 0x2a
                || (quint8(bytes[body]) & 1) != 0)
                return refused(QStringLiteral("WebP lossy header malformed"));
            width = le16(bytes, body + 6) & 0x3fff;
            height = le16(bytes, body + 8) & 0x3fff;
            hasImage = true;
        } else if (type == "VP8L" && !extended) {
            // A lossless stream opens with 0x2f, then width less one in the low 14 bits and height
            // less one in the next 14.
            if (chunks != 1 || available < 5 || quint8(bytes[body]) != 0x2f)
                return refused(QStringLiteral("WebP lossless header malformed"));
            const quint32 bits = le32(bytes, body + 1);
            width = qint64(bits & 0x3fff) + 1;
            height = qint64((bits >> 14) & 0x3fff) + 1;
            hasImage = true;
        } else if (chunks == 1) {
            return refused(QStringLiteral("WebP without an image header"));
        } else if (type == "ANMF") {
            if (++frames > MaxFrames)
                return refused(QStringLiteral("WebP of more than %1 frames").arg(MaxFrames));
            hasImage = true;
        } else if (type == "VP8 " || type == "VP8L") {
            hasImage = true;
        } else if (type == "ICCP" || type == "EXIF" || type == "XMP ") {
            metadata += length;
            if (metadata > MaxMetadataBytes)
                return refused(
                    QStringLiteral("WebP metadata larger than %1 KiB").arg(MaxMetadataBytes >> 10));
        }
        // Bodies are padded to even length: a 5-byte body moves at to body + 6.
        at = body + length + (length & 1);
    }
    // at equal to end means the chunks tiled the declared size exactly; an extended file needs an
    // ANMF or image chunk after its header.
    if (!limits.prefixOnly && (!hasImage || at != end))
        return refused(QStringLiteral("WebP without image data"));
    if (width == 0)
        return refused(QStringLiteral("WebP cut before its header"));
    // An animation is composed on a canvas while the frame is decoded beside it.
    return sized(Format::WebP, width, height, width * height * 4 * (animated ? 2 : 1),
                 limits.prefixOnly ? bytes : bytes.left(end), limits);
}

} // namespace PictureGate::Containers
