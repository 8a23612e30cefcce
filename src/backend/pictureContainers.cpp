#include "pictureContainers.h"

#include <QSet>

namespace PictureGate::Containers {

namespace {

quint32 be32(const QByteArray &b, qsizetype at)
{
    return quint32(quint8(b[at])) << 24 | quint32(quint8(b[at + 1])) << 16 | quint32(quint8(b[at + 2])) << 8
        | quint32(quint8(b[at + 3]));
}

quint16 be16(const QByteArray &b, qsizetype at)
{
    return quint16(quint8(b[at]) << 8 | quint8(b[at + 1]));
}

quint32 le32(const QByteArray &b, qsizetype at)
{
    return quint32(quint8(b[at])) | quint32(quint8(b[at + 1])) << 8 | quint32(quint8(b[at + 2])) << 16
        | quint32(quint8(b[at + 3])) << 24;
}

quint32 le24(const QByteArray &b, qsizetype at)
{
    return quint32(quint8(b[at])) | quint32(quint8(b[at + 1])) << 8 | quint32(quint8(b[at + 2])) << 16;
}

quint16 le16(const QByteArray &b, qsizetype at)
{
    return quint16(quint8(b[at]) | quint8(b[at + 1]) << 8);
}

Walk refused(const QString &why)
{
    return Walk { std::nullopt, why };
}

// Sides a decoder can take at all; checked before any product of them is formed.
bool plausibleSides(qint64 width, qint64 height)
{
    return width >= 1 && height >= 1 && width <= 65535 && height <= 65535;
}

// The picture when its size and the memory its decoding takes are within the limits.
Walk sized(Format format, qint64 width, qint64 height, qint64 decodeBytes, QByteArray bytes,
           const Limits &limits)
{
    if (!plausibleSides(width, height))
        return refused(QStringLiteral("no usable size (%1 x %2)").arg(width).arg(height));
    if (width * height > limits.maxPixels)
        return refused(QStringLiteral("%1 x %2 pixels").arg(width).arg(height));
    if (decodeBytes > limits.maxDecodeBytes)
        return refused(QStringLiteral("decoding takes %1 MiB").arg(decodeBytes >> 20));
    return Walk { Picture { format, QSize(int(width), int(height)), std::move(bytes) }, QString() };
}

// Ancillary PNG chunks that change how the picture looks, each a few bytes; everything else that
// is not critical is dropped (the colour profile is kept while small).
bool keptPngChunk(const QByteArray &type)
{
    static const QSet<QByteArray> kept { "tRNS", "gAMA", "cHRM", "sRGB", "sBIT", "pHYs", "bKGD" };
    return kept.contains(type);
}

bool validPngDepth(int colourType, int depth)
{
    switch (colourType) {
    case 0:
        return depth == 1 || depth == 2 || depth == 4 || depth == 8 || depth == 16;
    case 3:
        return depth == 1 || depth == 2 || depth == 4 || depth == 8;
    case 2:
    case 4:
    case 6:
        return depth == 8 || depth == 16;
    default:
        return false;
    }
}

} // namespace

Walk png(const QByteArray &bytes, const Limits &limits)
{
    QByteArray out = bytes.left(8);
    qsizetype at = 8;
    qint64 width = 0;
    qint64 height = 0;
    int depth = 0;
    int channels = 0;
    bool dropped = false;
    bool seenPalette = false;
    bool inData = false;
    bool dataEnded = false;
    bool ended = false;
    qint64 dataBytes = 0;
    int chunks = 0;
    while (at < bytes.size()) {
        if (bytes.size() - at < 8)
            break; // a cut chunk header
        const qint64 length = be32(bytes, at);
        const QByteArray type = bytes.mid(at + 4, 4);
        if (length > 0x7fffffff)
            return refused(QStringLiteral("PNG chunk length out of range"));
        for (const char c : type) {
            if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')))
                return refused(QStringLiteral("PNG chunk type not a name"));
        }
        const qint64 whole = 12 + length;
        const bool complete = bytes.size() - at >= whole;
        if (!complete && !limits.prefixOnly)
            return refused(QStringLiteral("PNG chunk %1 cut").arg(QString::fromLatin1(type)));
        if (++chunks > 1 << 20)
            return refused(QStringLiteral("PNG of too many chunks"));
        const bool critical = type[0] >= 'A' && type[0] <= 'Z';
        if (chunks == 1 && type != "IHDR")
            return refused(QStringLiteral("PNG without its header first"));
        if (type != "IDAT" && inData) {
            inData = false;
            dataEnded = true;
        }
        if (type == "IHDR") {
            if (chunks != 1 || length != 13 || !complete)
                return refused(QStringLiteral("PNG header malformed"));
            width = be32(bytes, at + 8);
            height = be32(bytes, at + 12);
            depth = quint8(bytes[at + 16]);
            const int colourType = quint8(bytes[at + 17]);
            if (!validPngDepth(colourType, depth) || bytes[at + 18] != 0 || bytes[at + 19] != 0
                || quint8(bytes[at + 20]) > 1)
                return refused(QStringLiteral("PNG header malformed"));
            channels = colourType == 0 || colourType == 3 ? 1 : colourType == 4 ? 2 : colourType == 2 ? 3 : 4;
        } else if (type == "PLTE") {
            if (seenPalette || inData || dataEnded || length % 3 != 0 || length > 768)
                return refused(QStringLiteral("PNG palette malformed"));
            seenPalette = true;
        } else if (type == "IDAT") {
            if (dataEnded)
                return refused(QStringLiteral("PNG image data split"));
            inData = true;
            dataBytes += length;
        } else if (type == "IEND") {
            if (length != 0)
                return refused(QStringLiteral("PNG end malformed"));
            ended = true;
        } else if (critical) {
            return refused(QStringLiteral("PNG chunk %1 unknown").arg(QString::fromLatin1(type)));
        }
        const bool keep = critical || (keptPngChunk(type) && length <= 1024)
            || (type == "iCCP" && length <= MaxPngProfileBytes && !inData && !dataEnded);
        if (keep)
            out += bytes.mid(at, whole);
        else
            dropped = true;
        if (ended)
            break;
        at += whole;
    }
    if (!limits.prefixOnly && (!ended || dataBytes == 0))
        return refused(QStringLiteral("PNG without image data or end"));
    if (width == 0)
        return refused(QStringLiteral("PNG cut before its header"));
    if (!plausibleSides(width, height))
        return refused(QStringLiteral("no usable size (%1 x %2)").arg(width).arg(height));
    // Compressed data beyond what the rows hold (plus generous slack) is work for the inflater
    // that no row needs.
    const qint64 rowBytes = (width * channels * depth + 7) / 8 + 1;
    if (dataBytes > rowBytes * height * 2 + 64 * 1024)
        return refused(QStringLiteral("PNG image data larger than its pixels"));
    if (!dropped)
        out = bytes.left(at + (ended ? 12 : 0));
    const qint64 bytesPerPixel = depth == 16 ? 8 : 4;
    return sized(Format::Png, width, height, width * height * bytesPerPixel, limits.prefixOnly ? bytes : out,
                 limits);
}

Walk jpeg(const QByteArray &bytes, const Limits &limits)
{
    qsizetype at = 2;
    int scans = 0;
    int segments = 0;
    qint64 metadata = 0;
    qint64 width = 0;
    qint64 height = 0;
    bool progressive = false;
    qint64 coefficientBytes = 0;
    bool ended = false;
    // Comments, which nothing shows: where they start and how long they are.
    QList<QPair<qsizetype, qsizetype>> comments;
    while (at < bytes.size()) {
        if (quint8(bytes[at]) != 0xff)
            return refused(QStringLiteral("JPEG marker expected"));
        while (at < bytes.size() && quint8(bytes[at]) == 0xff)
            ++at;
        if (at >= bytes.size())
            break;
        const int marker = quint8(bytes[at++]);
        if (marker == 0xd9) {
            ended = true;
            break;
        }
        if (marker == 0x01)
            continue;
        if (marker == 0xd8 || (marker >= 0xd0 && marker <= 0xd7) || marker == 0x00)
            return refused(QStringLiteral("JPEG marker %1 out of place").arg(marker, 2, 16));
        if (++segments > 512)
            return refused(QStringLiteral("JPEG of too many segments"));
        if (bytes.size() - at < 2)
            break;
        const qsizetype length = be16(bytes, at);
        if (length < 2)
            return refused(QStringLiteral("JPEG segment length out of range"));
        const bool complete = bytes.size() - at >= length;
        if (!complete && !limits.prefixOnly)
            return refused(QStringLiteral("JPEG segment cut"));
        if (marker == 0xc0 || marker == 0xc1 || marker == 0xc2) {
            if (width != 0 || !complete || length < 8)
                return refused(QStringLiteral("JPEG frame header malformed"));
            const int precision = quint8(bytes[at + 2]);
            height = be16(bytes, at + 3);
            width = be16(bytes, at + 5);
            const int components = quint8(bytes[at + 7]);
            if (precision != 8 || (components != 1 && components != 3 && components != 4)
                || length != 8 + 3 * components)
                return refused(QStringLiteral("JPEG frame header malformed"));
            if (height == 0 || width == 0)
                return refused(QStringLiteral("JPEG without a size in its frame header"));
            progressive = marker == 0xc2;
            int maxH = 1;
            int maxV = 1;
            for (int c = 0; c < components; ++c) {
                const int sampling = quint8(bytes[at + 8 + 3 * c + 1]);
                const int h = sampling >> 4;
                const int v = sampling & 15;
                if (h < 1 || h > 4 || v < 1 || v > 4)
                    return refused(QStringLiteral("JPEG sampling out of range"));
                maxH = qMax(maxH, h);
                maxV = qMax(maxV, v);
            }
            // A progressive picture keeps every coefficient until its last scan: 64 of two
            // bytes a block, each component at its own sampling.
            for (int c = 0; c < components; ++c) {
                const int sampling = quint8(bytes[at + 8 + 3 * c + 1]);
                const qint64 w = (width * (sampling >> 4) + maxH - 1) / maxH;
                const qint64 h = (height * (sampling & 15) + maxV - 1) / maxV;
                coefficientBytes += (w + 7) / 8 * ((h + 7) / 8) * 128;
            }
        } else if (marker >= 0xc3 && marker <= 0xcf && marker != 0xc4) {
            // Lossless, hierarchical and arithmetic coding: formats no camera writes.
            return refused(QStringLiteral("JPEG coding %1 not supported").arg(marker, 2, 16));
        } else if (marker == 0xda) {
            if (width == 0)
                return refused(QStringLiteral("JPEG scan before its frame header"));
            if (++scans > MaxJpegScans)
                return refused(QStringLiteral("JPEG of more than %1 scans").arg(MaxJpegScans));
            at += length;
            // The entropy-coded data runs to the next marker that is neither a stuffed byte nor
            // a restart marker.
            while (at < bytes.size()) {
                if (quint8(bytes[at]) != 0xff) {
                    ++at;
                    continue;
                }
                if (at + 1 >= bytes.size()) {
                    ++at;
                    break;
                }
                const int next = quint8(bytes[at + 1]);
                if (next == 0x00 || (next >= 0xd0 && next <= 0xd7)) {
                    at += 2;
                    continue;
                }
                if (next == 0xff) {
                    ++at;
                    continue;
                }
                break;
            }
            continue;
        } else if ((marker >= 0xe0 && marker <= 0xef) || marker == 0xfe) {
            if (marker == 0xfe)
                comments.append({ at - 2, length + 2 });
            metadata += length;
            if (metadata > MaxMetadataBytes)
                return refused(
                    QStringLiteral("JPEG metadata larger than %1 KiB").arg(MaxMetadataBytes >> 10));
        } else if (marker != 0xc4 && marker != 0xdb && marker != 0xdd) {
            return refused(QStringLiteral("JPEG marker %1 not supported").arg(marker, 2, 16));
        }
        at += length;
    }
    if (width == 0)
        return refused(QStringLiteral("JPEG without a frame header"));
    if (scans == 0 && !limits.prefixOnly)
        return refused(QStringLiteral("JPEG without a scan"));
    // What follows the end is no part of the picture.
    QByteArray out = limits.prefixOnly || !ended ? bytes : bytes.left(at);
    if (!limits.prefixOnly) {
        for (qsizetype i = comments.size() - 1; i >= 0; --i)
            out.remove(comments[i].first, comments[i].second);
    }
    return sized(Format::Jpeg, width, height, progressive ? coefficientBytes : 0, out, limits);
}

Walk gif(const QByteArray &bytes, const Limits &limits)
{
    if (bytes.size() < 13)
        return refused(QStringLiteral("GIF cut before its screen"));
    const qint64 width = le16(bytes, 6);
    const qint64 height = le16(bytes, 8);
    const int packed = quint8(bytes[10]);
    qsizetype at = 13 + ((packed & 0x80) ? 3 * (2 << (packed & 7)) : 0);
    int frames = 0;
    qint64 extentW = width;
    qint64 extentH = height;
    qint64 comments = 0;
    // Sub-blocks, each a length byte and that many bytes, up to a zero length; false when cut.
    const auto skipBlocks = [&](qint64 *counted) {
        while (at < bytes.size()) {
            const int length = quint8(bytes[at++]);
            if (length == 0)
                return true;
            at += length;
            if (counted)
                *counted += length;
        }
        return false;
    };
    while (at < bytes.size()) {
        const int introducer = quint8(bytes[at++]);
        if (introducer == 0x3b)
            break;
        if (introducer == 0x21) {
            if (at >= bytes.size())
                break;
            const int label = quint8(bytes[at++]);
            if (!skipBlocks(label == 0xfe || label == 0xff ? &comments : nullptr))
                break;
            if (comments > MaxMetadataBytes)
                return refused(QStringLiteral("GIF comments larger than %1 KiB").arg(MaxMetadataBytes >> 10));
            continue;
        }
        if (introducer != 0x2c)
            return refused(QStringLiteral("GIF block %1 unknown").arg(introducer, 2, 16));
        if (++frames > MaxFrames)
            return refused(QStringLiteral("GIF of more than %1 frames").arg(MaxFrames));
        if (bytes.size() - at < 10)
            break;
        const qint64 x = le16(bytes, at);
        const qint64 y = le16(bytes, at + 2);
        const qint64 w = le16(bytes, at + 4);
        const qint64 h = le16(bytes, at + 6);
        const int framePacked = quint8(bytes[at + 8]);
        extentW = qMax(extentW, x + w);
        extentH = qMax(extentH, y + h);
        at += 9 + ((framePacked & 0x80) ? 3 * (2 << (framePacked & 7)) : 0);
        if (at >= bytes.size())
            break;
        const int codeSize = quint8(bytes[at++]);
        if (codeSize < 1 || codeSize > 11)
            return refused(QStringLiteral("GIF code size out of range"));
        if (!skipBlocks(nullptr))
            break;
    }
    if (frames == 0 && !limits.prefixOnly)
        return refused(QStringLiteral("GIF without a frame"));
    // The decoder draws each frame on a canvas the size of the screen (or of the frame that
    // reaches furthest) and keeps a second one to restore what a frame covered.
    return sized(Format::Gif, width, height, extentW * extentH * 4 * 2, bytes, limits);
}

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
        if (chunks == 1 && type == "VP8X") {
            if (length < 10 || available < 10)
                return refused(QStringLiteral("WebP extended header malformed"));
            extended = true;
            animated = (quint8(bytes[body]) & 0x02) != 0;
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
        at = body + length + (length & 1);
    }
    if (!limits.prefixOnly && (!hasImage || at != end))
        return refused(QStringLiteral("WebP without image data"));
    if (width == 0)
        return refused(QStringLiteral("WebP cut before its header"));
    // An animation is composed on a canvas while the frame is decoded beside it.
    return sized(Format::WebP, width, height, width * height * 4 * (animated ? 2 : 1),
                 limits.prefixOnly ? bytes : bytes.left(end), limits);
}

Walk bmp(const QByteArray &bytes, const Limits &limits)
{
    if (bytes.size() < 26)
        return refused(QStringLiteral("BMP cut before its header"));
    const qint64 fileSize = le32(bytes, 2);
    const qint64 dataOffset = le32(bytes, 10);
    const qint64 headerSize = le32(bytes, 14);
    qint64 width = 0;
    qint64 height = 0;
    int planes = 0;
    int depth = 0;
    int compression = 0;
    qint64 colours = 0;
    if (headerSize == 12) {
        width = le16(bytes, 18);
        height = le16(bytes, 20);
        planes = le16(bytes, 22);
        depth = le16(bytes, 24);
    } else if (headerSize == 40 || headerSize == 52 || headerSize == 56 || headerSize == 108
               || headerSize == 124) {
        if (bytes.size() < 14 + 40)
            return refused(QStringLiteral("BMP cut before its header"));
        width = qint32(le32(bytes, 18));
        height = qint32(le32(bytes, 22));
        height = height < 0 ? -height : height;
        planes = le16(bytes, 26);
        depth = le16(bytes, 28);
        compression = int(le32(bytes, 30));
        colours = le32(bytes, 46);
    } else {
        return refused(QStringLiteral("BMP header of %1 bytes unknown").arg(headerSize));
    }
    if (!plausibleSides(width, height))
        return refused(QStringLiteral("no usable size (%1 x %2)").arg(width).arg(height));
    const bool rle = (compression == 1 && depth == 8) || (compression == 2 && depth == 4);
    const bool bitfields = compression == 3 && (depth == 16 || depth == 32);
    if (planes != 1 || (depth != 1 && depth != 4 && depth != 8 && depth != 16 && depth != 24 && depth != 32)
        || (compression != 0 && !rle && !bitfields))
        return refused(QStringLiteral("BMP of depth %1, compression %2 unknown").arg(depth).arg(compression));
    if (depth <= 8 && colours > (qint64(1) << depth))
        return refused(QStringLiteral("BMP of more colours than its depth holds"));
    const qint64 paletteBytes
        = depth <= 8 ? (colours ? colours : qint64(1) << depth) * (headerSize == 12 ? 3 : 4) : 0;
    if (dataOffset < 14 + headerSize + (bitfields && headerSize == 40 ? 12 : 0) || dataOffset > 0x7fffffff)
        return refused(QStringLiteral("BMP data offset inside its header"));
    if (!limits.prefixOnly) {
        if (dataOffset > bytes.size() || (fileSize != 0 && fileSize > bytes.size()))
            return refused(QStringLiteral("BMP sizes beyond its bytes"));
        if (depth <= 8 && 14 + headerSize + paletteBytes > dataOffset)
            return refused(QStringLiteral("BMP palette beyond its data offset"));
        const qint64 rowBytes = (width * depth + 31) / 32 * 4;
        const qint64 pixelBytes = bytes.size() - dataOffset;
        if (width > 0 && height > 0 && (rle ? pixelBytes < 2 : rowBytes * height > pixelBytes))
            return refused(QStringLiteral("BMP pixel data shorter than its size"));
    }
    return sized(Format::Bmp, width, height, width * height * 4, bytes, limits);
}

} // namespace PictureGate::Containers
