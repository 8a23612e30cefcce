#include "pictureContainers.h"

namespace PictureGate::Containers {

namespace {

// The file header: "BM", the file's size, two reserved fields, the offset of the pixels.
constexpr qint64 FileHeaderBytes = 14;
// The sizes of the headers that follow it: the oldest (sides and depth in 16 bits), then the
// info header and its longer versions.
constexpr qint64 CoreHeaderBytes = 12;
constexpr qint64 InfoHeaderBytes = 40;

enum Compression : int
{
    Uncompressed = 0,
    Rle8 = 1,
    Rle4 = 2,
    Bitfields = 3
};

bool isInfoHeader(qint64 headerBytes)
{
    return headerBytes == InfoHeaderBytes || headerBytes == 52 || headerBytes == 56 || headerBytes == 108
        || headerBytes == 124;
}

} // namespace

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
    int compression = Uncompressed;
    qint64 colours = 0;
    if (headerSize == CoreHeaderBytes) {
        width = le16(bytes, 18);
        height = le16(bytes, 20);
        planes = le16(bytes, 22);
        depth = le16(bytes, 24);
    } else if (isInfoHeader(headerSize)) {
        if (bytes.size() < FileHeaderBytes + InfoHeaderBytes)
            return refused(QStringLiteral("BMP cut before its header"));
        width = qint32(le32(bytes, 18));
        // Negative when the rows run top down.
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
    const bool rle = (compression == Rle8 && depth == 8) || (compression == Rle4 && depth == 4);
    const bool bitfields = compression == Bitfields && (depth == 16 || depth == 32);
    if (planes != 1 || (depth != 1 && depth != 4 && depth != 8 && depth != 16 && depth != 24 && depth != 32)
        || (compression != Uncompressed && !rle && !bitfields))
        return refused(QStringLiteral("BMP of depth %1, compression %2 unknown").arg(depth).arg(compression));
    if (depth <= 8 && colours > (qint64(1) << depth))
        return refused(QStringLiteral("BMP of more colours than its depth holds"));
    // Palette entries of three bytes after the oldest header, of four after the others.
    const qint64 paletteBytes
        = depth <= 8 ? (colours ? colours : qint64(1) << depth) * (headerSize == CoreHeaderBytes ? 3 : 4) : 0;
    // The info header is followed by its three masks when the pixels are bit fields.
    const qint64 masksBytes = bitfields && headerSize == InfoHeaderBytes ? 12 : 0;
    if (dataOffset < FileHeaderBytes + headerSize + masksBytes || dataOffset > 0x7fffffff)
        return refused(QStringLiteral("BMP data offset inside its header"));
    if (!limits.prefixOnly) {
        if (dataOffset > bytes.size() || (fileSize != 0 && fileSize > bytes.size()))
            return refused(QStringLiteral("BMP sizes beyond its bytes"));
        if (depth <= 8 && FileHeaderBytes + headerSize + paletteBytes > dataOffset)
            return refused(QStringLiteral("BMP palette beyond its data offset"));
        const qint64 rowBytes = (width * depth + 31) / 32 * 4;
        const qint64 pixelBytes = bytes.size() - dataOffset;
        if (width > 0 && height > 0 && (rle ? pixelBytes < 2 : rowBytes * height > pixelBytes))
            return refused(QStringLiteral("BMP pixel data shorter than its size"));
    }
    // The reader holds a picture of 8 bits or fewer at one byte a pixel (less for 1 bit) and
    // widens it to four before it is scaled; deeper ones it holds at four, and one of 16 or 32
    // bits, which may carry alpha, takes a premultiplied copy of four more before it is scaled.
    const qint64 bytesPerPixel = depth <= 8 ? 6 : depth == 24 ? 4 : 8;
    return sized(Format::Bmp, width, height, width * height * bytesPerPixel, bytes, limits);
}

} // namespace PictureGate::Containers
