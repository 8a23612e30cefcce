#include "pictureContainers.h"

#include <QByteArrayView>
#include <QList>
#include <QSet>

#include <zlib.h>

namespace PictureGate::Containers {

namespace {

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

// Bytes the rows of image data hold, each behind its filter byte; none for an empty pass.
qint64 rowsBytes(qint64 width, qint64 height, qint64 bitsPerPixel)
{
    return width == 0 || height == 0 ? 0 : height * ((width * bitsPerPixel + 7) / 8 + 1);
}

// What the image data inflates to when it holds exactly the picture's rows (of all seven passes
// when interlaced).
qint64 rawBytes(qint64 width, qint64 height, qint64 bitsPerPixel, bool interlaced)
{
    if (!interlaced)
        return rowsBytes(width, height, bitsPerPixel);
    static constexpr int x0[] { 0, 4, 0, 2, 0, 1, 0 };
    static constexpr int y0[] { 0, 0, 4, 0, 2, 0, 1 };
    static constexpr int dx[] { 8, 8, 4, 4, 2, 2, 1 };
    static constexpr int dy[] { 8, 8, 8, 4, 4, 2, 2 };
    qint64 total = 0;
    for (int pass = 0; pass < 7; ++pass) {
        const qint64 passWidth = width > x0[pass] ? (width - x0[pass] + dx[pass] - 1) / dx[pass] : 0;
        const qint64 passHeight = height > y0[pass] ? (height - y0[pass] + dy[pass] - 1) / dy[pass] : 0;
        total += rowsBytes(passWidth, passHeight, bitsPerPixel);
    }
    return total;
}

// How many bytes a zlib stream split in `pieces` inflates to, counted through a small buffer and
// never more than one past `cap` (one past says it goes on); the first `cap` of them in *head
// when asked. A stream that is not zlib stops the count where it breaks.
qint64 inflatedBytes(const QList<QByteArrayView> &pieces, qint64 cap, QByteArray *head = nullptr)
{
    z_stream stream {};
    if (inflateInit(&stream) != Z_OK)
        return 0;
    QByteArray sink(64 * 1024, Qt::Uninitialized);
    qint64 produced = 0;
    int result = Z_OK;
    for (const QByteArrayView piece : pieces) {
        // zlib's own pointer type is not const; it only reads through next_in.
        stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(piece.data()));
        stream.avail_in = uInt(piece.size());
        while (result == Z_OK && stream.avail_in > 0 && produced <= cap) {
            const uInt room = uInt(qMin<qint64>(sink.size(), cap + 1 - produced));
            stream.next_out = reinterpret_cast<Bytef *>(sink.data());
            stream.avail_out = room;
            result = inflate(&stream, Z_NO_FLUSH);
            if (head)
                head->append(sink.constData(), qMin<qint64>(room - stream.avail_out, cap - head->size()));
            produced += room - stream.avail_out;
        }
        if (result != Z_OK || produced > cap)
            break;
    }
    inflateEnd(&stream);
    return produced;
}

// The size the first four bytes of a profile chunk's profile give (the room the reader makes for
// it), read after its name of at most 79 bytes, a zero and the compression method; 0 when they
// cannot be read (the reader then takes no profile).
qint64 declaredProfileBytes(const QByteArray &bytes, qsizetype data, qint64 length)
{
    const qsizetype nameEnd = bytes.mid(data, qMin<qint64>(length, 80)).indexOf('\0');
    if (nameEnd < 0 || nameEnd + 2 > length)
        return 0;
    QByteArray head;
    inflatedBytes({ QByteArrayView(bytes).sliced(data + nameEnd + 2, length - nameEnd - 2) }, 4, &head);
    return head.size() == 4 ? be32(head, 0) : 0;
}

// Bytes a stored pixel costs Qt's PNG reader at once, measured over every colour type, depth,
// interlacing and transparency at display size. An 8-bit colour picture without interlacing is
// read row by row into its display size (counted as the whole picture, which it is when shown at
// its own size); every other one is held whole and converted once more before it is scaled: grey
// and palette pictures at one byte a pixel widened to four, 16-bit ones at eight bytes a pixel
// and again premultiplied, interlaced ones with an alpha channel twice.
qint64 pngBytesPerPixel(int colourType, int depth, bool interlaced, bool transparency)
{
    if (colourType == 0 || colourType == 3)
        return depth == 16 ? (transparency ? 16 : 12) : 6;
    const bool alpha = colourType != 2 || transparency;
    if (depth == 16)
        return alpha ? 16 : 8;
    return interlaced && alpha ? 8 : 4;
}

} // namespace

Walk png(const QByteArray &bytes, const Limits &limits)
{
    QByteArray out = bytes.left(8);
    qsizetype at = 8;
    qint64 width = 0;
    qint64 height = 0;
    int depth = 0;
    int colourType = 0;
    int channels = 0;
    bool interlaced = false;
    bool transparency = false;
    bool dropped = false;
    bool seenPalette = false;
    bool inData = false;
    bool dataEnded = false;
    bool ended = false;
    qint64 dataBytes = 0;
    QList<QByteArrayView> data;
    qint64 profileBytes = 0;
    bool seenProfile = false;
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
            colourType = quint8(bytes[at + 17]);
            if (!validPngDepth(colourType, depth) || bytes[at + 18] != 0 || bytes[at + 19] != 0
                || quint8(bytes[at + 20]) > 1)
                return refused(QStringLiteral("PNG header malformed"));
            interlaced = bytes[at + 20] == 1;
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
            if (complete)
                data.append(QByteArrayView(bytes).sliced(at + 8, length));
        } else if (type == "IEND") {
            if (length != 0)
                return refused(QStringLiteral("PNG end malformed"));
            ended = true;
        } else if (critical) {
            return refused(QStringLiteral("PNG chunk %1 unknown").arg(QString::fromLatin1(type)));
        }
        // The reader takes the first profile only, inflated into room it makes at once; the
        // picture's colour space copies it.
        const qint64 profile = type == "iCCP" && length <= MaxPngProfileBytes && !inData && !dataEnded
                && !seenProfile && complete
            ? declaredProfileBytes(bytes, at + 8, length)
            : -1;
        const bool keep = critical || (keptPngChunk(type) && length <= 1024)
            || (profile >= 0 && profile <= MaxPngProfileInflated);
        if (keep)
            out += bytes.mid(at, whole);
        else
            dropped = true;
        if (keep && type == "tRNS")
            transparency = true;
        if (keep && type == "iCCP") {
            seenProfile = true;
            profileBytes = 2 * profile;
        }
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
    const qint64 raw = rawBytes(width, height, channels * depth, interlaced);
    if (dataBytes > raw * 2 + 64 * 1024)
        return refused(QStringLiteral("PNG image data larger than its pixels"));
    if (!dropped)
        out = bytes.left(at + (ended ? 12 : 0));
    Walk walk
        = sized(Format::Png, width, height,
                width * height * pngBytesPerPixel(colourType, depth, interlaced, transparency) + profileBytes,
                limits.prefixOnly ? bytes : out, limits);
    // The reader inflates the image data to its end whatever the rows need, so a stream that goes
    // on past them is work without a pixel: gigabytes from a few megabytes. Counted only for the
    // whole picture (a header check leaves it to the walk of the whole).
    if (walk.picture && !limits.prefixOnly && limits.inflateData && inflatedBytes(data, raw) > raw)
        return refused(QStringLiteral("PNG image data inflating past its rows"));
    return walk;
}

} // namespace PictureGate::Containers
