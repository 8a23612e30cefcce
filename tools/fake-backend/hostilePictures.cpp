/*
 * Builds image files byte by byte: PNGs whose zlib data is made of reusable deflate blocks, JPEGs
 * written through a bit writer that adds a zero byte after each 0xFF, lossless and animated WebPs
 * written least significant bit first, SVG wrappers and inline addresses. The PNG helpers share
 * one path: pngRows counts the bytes the rows hold, pngOfData lays out signature, header, optional
 * palette, extra chunks, one IDAT from zeroStream and IEND, and pngChunk frames each chunk with
 * its length and CRC. Only photoJpeg goes through QImageWriter, by way of written; everything else
 * is put together from fixed bytes and counts.
 */
#include "hostilePictures.h"

#include <QBuffer>
#include <QImage>
#include <QImageWriter>
#include <QRandomGenerator>
#include <QtEndian>

#include <zlib.h>

namespace HostilePictures {

QByteArray be32(quint32 value)
{
    QByteArray out(4, '\0');
    qToBigEndian(value, out.data());
    return out;
}

QByteArray be16(quint16 value)
{
    QByteArray out(2, '\0');
    qToBigEndian(value, out.data());
    return out;
}

QByteArray le32(quint32 value)
{
    QByteArray out(4, '\0');
    qToLittleEndian(value, out.data());
    return out;
}

QByteArray le16(quint16 value)
{
    QByteArray out(2, '\0');
    qToLittleEndian(value, out.data());
    return out;
}

namespace {

// A zlib stream of `count` zero bytes. Past the first mebibyte one block of a mebibyte of zeros
// repeats (copies of the bytes before it): gigabytes cost the builder a few kilobytes each.
QByteArray zeroStream(qint64 count)
{
    // Each deflate call works on at most this many bytes, so the cast to uInt in the lambda never
    // truncates.
    constexpr qint64 piece = 1 << 20;
    const QByteArray zeros(piece, '\0');
    const auto deflated = [&zeros](qint64 bytes, bool afterZeros) {
        z_stream stream {};
        // Negative window bits give raw deflate with no zlib header or trailer, so the pieces can
        // be joined under the one header and Adler-32 written by hand below.
        deflateInit2(&stream, 9, Z_DEFLATED, -15, 9, Z_DEFAULT_STRATEGY);
        // Seeding the window with zeros lets a later piece refer back into bytes that, in the
        // joined stream, really are zeros from the piece before.
        if (afterZeros)
            deflateSetDictionary(&stream, reinterpret_cast<const Bytef *>(zeros.constData()), 32768);
        QByteArray out;
        QByteArray chunk(64 * 1024, '\0');
        stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(zeros.constData()));
        stream.avail_in = uInt(bytes);
        do {
            stream.next_out = reinterpret_cast<Bytef *>(chunk.data());
            stream.avail_out = uInt(chunk.size());
            // A full flush ends each call on a byte boundary without a final block, which is what
            // lets separately made pieces be concatenated; the loop repeats while the output
            // buffer came back full.
            deflate(&stream, Z_FULL_FLUSH);
            out.append(chunk.constData(), chunk.size() - qsizetype(stream.avail_out));
        } while (stream.avail_out == 0);
        deflateEnd(&stream);
        return out;
    };
    QByteArray out("\x78\x01", 2);
    // For a count of 2.5 MiB: first is 1 MiB, repeats is 1 and rest is 0.5 MiB, so only three
    // deflate calls run however large the count.
    const qint64 first = qMin(count, piece);
    if (first > 0)
        out += deflated(first, false);
    const qint64 repeats = (count - first) / piece;
    const QByteArray block = repeats > 0 ? deflated(piece, true) : QByteArray();
    out.reserve(out.size() + block.size() * repeats + 1024);
    for (qint64 i = 0; i < repeats; ++i)
        out += block;
    if (const qint64 rest = count - first - repeats * piece; rest > 0)
        out += deflated(rest, true);
    // The last block, stored and empty, then the Adler-32 of zeros.
    out += QByteArray("\x01\x00\x00\xff\xff", 5);
    // For zeros the Adler-32 low half stays 1 and the high half is the count modulo 65521: 10
    // zeros give 0x000A0001, and a count of 0 gives just the header, the empty last block and
    // 0x00000001.
    return out + be32(quint32(count % 65521) << 16 | 1);
}

// Bytes the rows of a PNG hold behind their filter bytes, of all seven passes when interlaced.
qint64 pngRows(const QSize &size, int bitsPerPixel, bool interlaced)
{
    const auto rows = [bitsPerPixel](qint64 width, qint64 height) {
        // Each row is its packed bits rounded up to whole bytes plus one filter byte: 3 pixels
        // wide at 32 bits, 2 high, gives 2 * (12 + 1) = 26.
        return width > 0 && height > 0 ? height * ((width * bitsPerPixel + 7) / 8 + 1) : 0;
    };
    if (!interlaced)
        return rows(size.width(), size.height());
    static constexpr int x0[] { 0, 4, 0, 2, 0, 1, 0 };
    static constexpr int y0[] { 0, 0, 4, 0, 2, 0, 1 };
    static constexpr int dx[] { 8, 8, 4, 4, 2, 2, 1 };
    static constexpr int dy[] { 8, 8, 8, 4, 4, 2, 2 };
    qint64 total = 0;
    // Each pass takes every dx-th column from x0 and every dy-th row from y0, rounded up; a pass
    // with no column or row adds nothing, so a 1 x 1 image counts only pass 0, 2 bytes.
    for (int pass = 0; pass < 7; ++pass)
        total += rows((size.width() - x0[pass] + dx[pass] - 1) / dx[pass],
                      (size.height() - y0[pass] + dy[pass] - 1) / dy[pass]);
    return total;
}

QByteArray pngOfData(const QSize &size, int depth, int colourType, const QList<QByteArray> &extra,
                     bool interlaced, qint64 dataBytes)
{
    // The header holds width, height, depth, colour type, two zero bytes and the interlace flag.
    const QByteArray header = be32(quint32(size.width())) + be32(quint32(size.height())) + char(depth)
        + char(colourType) + QByteArray(2, '\0') + char(interlaced ? 1 : 0);
    QByteArray out("\x89PNG\r\n\x1a\n", 8);
    out += pngChunk("IHDR", header);
    if (colourType == 3)
        out += pngChunk("PLTE", QByteArray(3 * 256, '\0'));
    for (const QByteArray &chunk : extra)
        out += chunk;
    out += pngChunk("IDAT", zeroStream(dataBytes));
    out += pngChunk("IEND", QByteArray());
    return out;
}

int pngChannels(int colourType)
{
    // Types 0 and 3 and any other value count one channel; with depth 8, type 2 gives 24 bits a
    // pixel.
    return colourType == 6 ? 4 : colourType == 2 ? 3 : colourType == 4 ? 2 : 1;
}

// Writes bits least significant first, as a lossless WebP stream holds them.
class LosslessBits
{
public:
    void put(quint32 value, int count)
    {
        for (int i = 0; i < count; ++i) {
            // Bits fill each byte from its lowest position up; a byte is appended only once all 8
            // are set, and finish flushes the partial one.
            m_byte |= quint8(((value >> i) & 1) << m_bits);
            if (++m_bits == 8) {
                m_out += char(m_byte);
                m_byte = 0;
                m_bits = 0;
            }
        }
    }
    // A prefix code's bits go out first bit first, the most significant of the code.
    void putCode(quint32 code, int length)
    {
        for (int i = length - 1; i >= 0; --i)
            put((code >> i) & 1, 1);
    }
    // A code of one symbol (which then takes no bits).
    void oneSymbol(int symbol)
    {
        put(1, 1);
        put(0, 1);
        // Symbols 0 and 1 take a one-bit field, any other an eight-bit one.
        put(symbol < 2 ? 0 : 1, 1);
        put(quint32(symbol), symbol < 2 ? 1 : 8);
    }
    // A code of `alphabet` symbols of which the first 256 have 8 bits each, the code of a symbol
    // being the symbol: its lengths in a code of two lengths, 0 and 8, of one bit each.
    void bytesCode(int alphabet)
    {
        static constexpr int order[] { 17, 18, 0, 1, 2, 3, 4, 5, 16, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15 };
        put(0, 1);
        put(12 - 4, 4);
        for (int i = 0; i < 12; ++i)
            put(order[i] == 0 || order[i] == 8 ? 1 : 0, 3);
        put(0, 1);
        // An alphabet of 280 costs 1 + 4 + 36 + 1 + 280 = 322 bits, the last 24 symbols getting
        // length 0.
        for (int symbol = 0; symbol < alphabet; ++symbol)
            put(symbol < 256 ? 1 : 0, 1);
    }
    QByteArray finish()
    {
        if (m_bits != 0)
            m_out += char(m_byte);
        m_byte = 0;
        m_bits = 0;
        return m_out;
    }

private:
    QByteArray m_out;
    quint8 m_byte = 0;
    int m_bits = 0;
};

// Writes bits most significant first, with the 0x00 that follows every 0xFF byte of a scan.
class ScanBits
{
public:
    void put(quint32 value, int count)
    {
        for (int i = count - 1; i >= 0; --i) {
            m_byte = quint8(m_byte << 1 | ((value >> i) & 1));
            if (++m_bits == 8)
                flushByte();
        }
    }
    QByteArray finish()
    {
        // Pads the last byte with 1 bits; a pad that completes 0xFF still gets its zero byte
        // through flushByte.
        while (m_bits != 0)
            put(1, 1);
        return m_out;
    }

private:
    void flushByte()
    {
        m_out += char(m_byte);
        if (m_byte == 0xff)
            m_out += '\0';
        m_byte = 0;
        m_bits = 0;
    }
    QByteArray m_out;
    quint8 m_byte = 0;
    int m_bits = 0;
};

QByteArray jpegSegment(quint8 marker, const QByteArray &data)
{
    // The two-byte length counts itself, hence the + 2.
    return QByteArray("\xff") + char(marker) + be16(quint16(data.size() + 2)) + data;
}

} // namespace

QByteArray pngChunk(const QByteArray &type, const QByteArray &data)
{
    const QByteArray body = type + data;
    const uLong crc = crc32(0, reinterpret_cast<const Bytef *>(body.constData()), uInt(body.size()));
    return be32(quint32(data.size())) + body + be32(quint32(crc));
}

QByteArray png(const QSize &size, int depth, int colourType, const QList<QByteArray> &extra, bool interlaced)
{
    return pngOfData(size, depth, colourType, extra, interlaced,
                     pngRows(size, pngChannels(colourType) * depth, interlaced));
}

QByteArray longDataPng(const QSize &size, qint64 pastRows)
{
    return pngOfData(size, 8, 6, {}, false, pngRows(size, 32, false) + pastRows);
}

QByteArray profileChunk(qint64 profileBytes)
{
    QByteArray profile(profileBytes, '\0');
    // The profile carries its own length at the start and text markers at offsets 12 and 36, the
    // rest zeros that compress to almost nothing.
    profile.replace(0, 4, be32(quint32(profileBytes)));
    profile.replace(12, 12, "mntrRGB XYZ ");
    profile.replace(36, 4, "acsp");
    // The chunk data is the name, its terminating zero and a zero method byte, then the zlib
    // stream without qCompress's four-byte length.
    return pngChunk("iCCP", QByteArray("icc\0\0", 5) + qCompress(profile, 9).mid(4));
}

QByteArray compressedTextChunk(qsizetype inflatedBytes)
{
    // qCompress puts the length in front of the zlib stream.
    const QByteArray stream = qCompress(QByteArray(inflatedBytes, 'a'), 9).mid(4);
    // The eight bytes of the keyword include its terminating zero, and the appended zero is the
    // method byte.
    return pngChunk("zTXt", QByteArray("Comment", 8) + '\0' + stream);
}

QByteArray textBombPng(int chunks, qsizetype inflatedBytes)
{
    // The same compressed chunk is repeated, so building many costs one compression.
    const QByteArray chunk = compressedTextChunk(inflatedBytes);
    QList<QByteArray> extra;
    for (int i = 0; i < chunks; ++i)
        extra << chunk;
    return png(QSize(1, 1), 8, 6, extra);
}

QByteArray scanBombJpeg(int side, int scans)
{
    // Blocks of 8 x 8 rounded up each way: side 100 gives 13 * 13 = 169.
    const int blocks = ((side + 7) / 8) * ((side + 7) / 8);
    QByteArray out("\xff\xd8", 2);
    out += jpegSegment(0xdb, QByteArray(1, '\0') + QByteArray(64, '\1'));
    out += jpegSegment(0xc2,
                       QByteArray(1, 8) + be16(quint16(side)) + be16(quint16(side))
                           + QByteArray("\x01\x01\x11\x00", 4));
    // DC table 0: one code, "0", for a difference of nothing.
    out += jpegSegment(0xc4, QByteArray(1, 0x00) + QByteArray(1, 1) + QByteArray(15, 0) + QByteArray(1, 0));
    // AC table 0: the end-of-band runs EOB0 to EOB14, four bits each, the code being the run's r.
    QByteArray ac(1, 0x10);
    // The counts say no codes of lengths 1 to 3 and fifteen of length 4, whose values follow as r
    // in the high nibble; in that order the code for value r is r itself, which is why runs.put
    // writes r in 4 bits.
    ac += QByteArray(3, 0) + char(15) + QByteArray(12, 0);
    for (int r = 0; r <= 14; ++r)
        ac += char(r << 4);
    out += jpegSegment(0xc4, ac);

    // The DC values, every block "no difference".
    out += jpegSegment(0xda, QByteArray("\x01\x01\x00\x00\x00\x00", 6));
    ScanBits dc;
    // The DC table has a single one-bit code, so each block costs exactly one bit here.
    for (int i = 0; i < blocks; ++i)
        dc.put(0, 1);
    out += dc.finish();

    // Every further scan says "all 63 coefficients zero" for each block, in a few end-of-band runs.
    ScanBits runs;
    for (int left = blocks; left > 0;) {
        // A run covers at most 32767 blocks; more blocks need more runs, each written as r in 4
        // bits and then run - 2^r in r bits.
        const int run = qMin(left, 32767);
        int r = 0;
        // r ends as the highest power of two not above the run: 169 gives r = 7 and 41 in 7 bits;
        // 32767 gives r = 14 and 16383 in 14 bits.
        while ((2 << r) <= run)
            ++r;
        runs.put(quint32(r), 4);
        runs.put(quint32(run - (1 << r)), r);
        left -= run;
    }
    const QByteArray acScan = jpegSegment(0xda, QByteArray("\x01\x01\x00\x01\x3f\x00", 6)) + runs.finish();
    // The loop starts at 1 because the DC scan counts as the first scan, so scans of 1 or less
    // yield only that one; every AC scan is the same bytes.
    for (int i = 1; i < scans; ++i)
        out += acScan;
    out += "\xff\xd9";
    return out;
}

QByteArray componentScansJpeg(const QSize &size, int components)
{
    QByteArray out("\xff\xd8", 2);
    out += jpegSegment(0xdb, QByteArray(1, '\0') + QByteArray(64, '\1'));
    QByteArray frame
        = QByteArray(1, 8) + be16(quint16(size.height())) + be16(quint16(size.width())) + char(components);
    for (int c = 1; c <= components; ++c)
        frame += QByteArray(1, char(c)) + QByteArray("\x11\x00", 2);
    out += jpegSegment(0xc0, frame);
    // One code, "0", in each table: a difference of nothing, the end of the block.
    out += jpegSegment(0xc4, QByteArray(1, 0x00) + QByteArray(1, 1) + QByteArray(15, 0) + QByteArray(1, 0));
    out += jpegSegment(0xc4, QByteArray(1, 0x10) + QByteArray(1, 1) + QByteArray(15, 0) + QByteArray(1, 0));
    // The scan headers follow one another with no entropy-coded bytes between them.
    for (int c = 1; c <= components; ++c)
        out += jpegSegment(0xda, QByteArray(1, 1) + char(c) + QByteArray("\x00\x00\x3f\x00", 4));
    return out + "\xff\xd9";
}

QByteArray written(const QImage &image, const QByteArray &format, int quality, bool progressive)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    writer.setQuality(quality);
    writer.setProgressiveScanWrite(progressive);
    writer.write(image);
    return bytes;
}

QByteArray photoJpeg(const QSize &size, int quality)
{
    QImage image(size, QImage::Format_RGB32);
    // The fixed seed makes the grain, and so the file, the same on every call.
    QRandomGenerator random(20261215);
    for (int y = 0; y < size.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < size.width(); ++x) {
            const int grain = int(random.bounded(48));
            // Red ramps across and green down the picture while the grain shifts all three, with
            // blue taking it twice; qBound keeps each within a byte.
            line[x] = qRgb(qBound(0, x * 200 / size.width() + grain, 255),
                           qBound(0, y * 160 / size.height() + grain, 255), qBound(0, 90 + grain * 2, 255));
        }
    }
    return written(image, "jpeg", quality);
}

QByteArray groupsWebp(const QSize &size, int groups, int cacheBits)
{
    LosslessBits bits;
    bits.put(0x2f, 8);
    bits.put(quint32(size.width() - 1), 14);
    bits.put(quint32(size.height() - 1), 14);
    // The four zero bits after the sizes come before the transform flag.
    bits.put(0, 1 + 3);
    bits.put(0, 1); // no transform
    bits.put(cacheBits > 0 ? 1 : 0, 1);
    if (cacheBits > 0)
        bits.put(quint32(cacheBits), 4);
    // Groups by 4 x 4 pixels, the entropy image naming them in turn by its red and green bytes.
    bits.put(1, 1);
    bits.put(0, 3);
    // Cells of 4 x 4 rounded up each way: 10 x 10 pixels give 3 * 3 = 9.
    const qint64 cells = qint64((size.width() + 3) / 4) * ((size.height() + 3) / 4);
    bits.put(0, 1); // the entropy image has no colour cache
    bits.bytesCode(256 + 24);
    bits.bytesCode(256);
    bits.oneSymbol(0);
    bits.oneSymbol(0);
    bits.oneSymbol(0);
    for (qint64 i = 0; i < cells; ++i) {
        // Groups are handed out in turn, so with 3 groups the cells name 0, 1, 2, 0, …; a count
        // below 1 is treated as 1.
        const int group = int(i % qMax(1, groups));
        // Each cell costs 16 bits: the group's low byte first, then its high byte, the codes of
        // both being the bytes themselves.
        bits.putCode(quint32(group & 0xff), 8);
        bits.putCode(quint32(group >> 8), 8);
    }
    // Only groups some cell names get codes, so there are never more than the cells.
    const qint64 named = qMin<qint64>(groups, cells);
    for (qint64 i = 0; i < named; ++i) {
        for (int code = 0; code < 5; ++code)
            bits.oneSymbol(0);
    }
    const QByteArray stream = bits.finish();
    QByteArray chunk = QByteArray("VP8L") + le32(quint32(stream.size())) + stream;
    // A chunk of odd length is padded with one zero byte, which the RIFF size counts but the VP8L
    // size does not.
    if (stream.size() % 2)
        chunk += '\0';
    // The RIFF size covers "WEBP" and the chunk.
    return QByteArray("RIFF") + le32(quint32(chunk.size() + 4)) + "WEBP" + chunk;
}

QByteArray animatedWebp(const QSize &canvas, int frames)
{
    const auto chunk = [](const QByteArray &type, const QByteArray &data) {
        return type + le32(quint32(data.size())) + data
            + (data.size() % 2 ? QByteArray(1, '\0') : QByteArray());
    };
    const auto sides = [](const QSize &size) {
        // Each side is written as its size less one in three little-endian bytes.
        return le32(quint32(size.width() - 1)).left(3) + le32(quint32(size.height() - 1)).left(3);
    };
    // Dropping the first 12 bytes removes the RIFF size and "WEBP" and leaves the VP8L chunk of
    // one pixel.
    const QByteArray pixel = groupsWebp(QSize(1, 1), 1).mid(12); // its lossless chunk
    QByteArray body = chunk("VP8X", QByteArray("\x12\0\0\0", 4) + sides(canvas));
    body += chunk("ANIM", QByteArray(6, '\0'));
    for (int i = 0; i < frames; ++i)
        body += chunk("ANMF", QByteArray(6, '\0') + sides(QSize(1, 1)) + QByteArray(4, '\0') + pixel);
    return QByteArray("RIFF") + le32(quint32(body.size() + 4)) + "WEBP" + body;
}

QByteArray svgWithImages(const QStringList &hrefs)
{
    QByteArray svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\" "
                     "width=\"64\" height=\"64\" viewBox=\"0 0 64 64\">";
    for (const QString &href : hrefs)
        svg += "<image x=\"0\" y=\"0\" width=\"64\" height=\"64\" xlink:href=\"" + href.toUtf8() + "\"/>";
    svg += "</svg>";
    return svg;
}

QString inlineAddress(const QByteArray &type, const QByteArray &bytes)
{
    return QStringLiteral("data:image/") + QString::fromLatin1(type) + QStringLiteral(";base64,")
        + QString::fromLatin1(bytes.toBase64());
}

} // namespace HostilePictures
