/*
 * Walks a PNG chunk by chunk from just past the 8-byte signature, checking the order and shape of
 * the critical chunks while copying the signature and each chunk worth keeping into a new byte
 * array. The header gives the size, channel count and depth, from which the walk caps the
 * compressed data and estimates decoded memory before handing everything to sized. In prefix-only
 * mode cut chunks are tolerated and the input bytes, not the rebuilt copy, are passed on.
 */
#include "pictureContainers.h"

#include <QSet>

namespace PictureGate::Containers {

namespace {

// Ancillary PNG chunks that change how the picture looks, each a few bytes; everything else that
// is not critical is dropped (the colour profile is kept while small).
bool keptPngChunk(const QByteArray &type)
{
    static const QSet<QByteArray> kept { "tRNS", "gAMA", "cHRM", "sRGB", "sBIT", "pHYs", "bKGD" };
    return kept.contains(type);
}

// Allowed bit depths per colour type as the PNG standard lists them; any other colour type is
// refused.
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
        // A chunk is its 4-byte length, 4-byte type, the data and a 4-byte CRC, hence 12 plus the
        // length.
        const qint64 whole = 12 + length;
        const bool complete = bytes.size() - at >= whole;
        if (!complete && !limits.prefixOnly)
            return refused(QStringLiteral("PNG chunk %1 cut").arg(QString::fromLatin1(type)));
        if (++chunks > 1 << 20)
            return refused(QStringLiteral("PNG of too many chunks"));
        const bool critical = type[0] >= 'A' && type[0] <= 'Z';
        if (chunks == 1 && type != "IHDR")
            return refused(QStringLiteral("PNG without its header first"));
        // Any other chunk after an IDAT closes the data run, so a later IDAT is refused as split.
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
            // Compression and filter method must be 0 and interlace 0 or 1.
            if (!validPngDepth(colourType, depth) || bytes[at + 18] != 0 || bytes[at + 19] != 0
                || quint8(bytes[at + 20]) > 1)
                return refused(QStringLiteral("PNG header malformed"));
            // Grey and palette take one sample per pixel, grey with alpha two, RGB three, RGBA
            // four.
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
        // Critical chunks are always kept; a listed ancillary chunk only up to 1024 bytes; a
        // colour profile only while small and before any image data.
        const bool keep = critical || (keptPngChunk(type) && length <= 1024)
            || (type == "iCCP" && length <= MaxPngProfileBytes && !inData && !dataEnded);
        if (keep)
            out += bytes.mid(at, whole);
        else
            dropped = true;
        // The walk stops at IEND without advancing, so anything after it is neither read nor
        // copied and at still points at IEND.
        if (ended)
            break;
        at += whole;
    }
    // Outside prefix mode the file must reach IEND with at least one byte of IDAT; a cut chunk
    // header that broke the loop is refused here.
    if (!limits.prefixOnly && (!ended || dataBytes == 0))
        return refused(QStringLiteral("PNG without image data or end"));
    if (width == 0)
        return refused(QStringLiteral("PNG cut before its header"));
    if (!plausibleSides(width, height))
        return refused(QStringLiteral("no usable size (%1 x %2)").arg(width).arg(height));
    // Compressed data beyond what the rows hold (plus generous slack) is work for the inflater
    // that no row needs.
    const qint64 rowBytes = (width * channels * depth + 7) / 8 + 1;
    // A row is its packed samples rounded up to whole bytes plus one filter byte: 100 wide, RGB,
    // depth 8 gives 2400 bits, 300 bytes, 301 per row; at height 50 the data may reach 301*50*2 +
    // 65536 = 95636 bytes.
    if (dataBytes > rowBytes * height * 2 + 64 * 1024)
        return refused(QStringLiteral("PNG image data larger than its pixels"));
    // When nothing was dropped the input itself is reused up to and including the 12-byte IEND at
    // at.
    if (!dropped)
        out = bytes.left(at + (ended ? 12 : 0));
    // Decoded memory is estimated at 8 bytes per pixel for 16-bit samples and 4 otherwise.
    const qint64 bytesPerPixel = depth == 16 ? 8 : 4;
    return sized(Format::Png, width, height, width * height * bytesPerPixel, limits.prefixOnly ? bytes : out,
                 limits);
}

} // namespace PictureGate::Containers
