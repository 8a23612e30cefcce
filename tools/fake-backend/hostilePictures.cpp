#include "hostilePictures.h"

#include <QBuffer>
#include <QImage>
#include <QImageWriter>
#include <QRandomGenerator>
#include <QtEndian>

#include <zlib.h>

namespace HostilePictures {

namespace {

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

// Rows of zeros behind their filter bytes, deflated a row at a time: a large picture costs the
// builder no more memory than one row.
QByteArray zeroRows(int rows, qsizetype rowBytes)
{
    z_stream stream {};
    deflateInit(&stream, 6);
    QByteArray row(rowBytes + 1, '\0');
    QByteArray out;
    QByteArray chunk(64 * 1024, '\0');
    for (int y = 0; y < rows; ++y) {
        stream.next_in = reinterpret_cast<Bytef *>(row.data());
        stream.avail_in = uInt(row.size());
        const int flush = y + 1 == rows ? Z_FINISH : Z_NO_FLUSH;
        do {
            stream.next_out = reinterpret_cast<Bytef *>(chunk.data());
            stream.avail_out = uInt(chunk.size());
            deflate(&stream, flush);
            out.append(chunk.constData(), chunk.size() - qsizetype(stream.avail_out));
        } while (stream.avail_out == 0);
    }
    deflateEnd(&stream);
    return out;
}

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
    return QByteArray("\xff") + char(marker) + be16(quint16(data.size() + 2)) + data;
}

} // namespace

QByteArray pngChunk(const QByteArray &type, const QByteArray &data)
{
    const QByteArray body = type + data;
    const uLong crc = crc32(0, reinterpret_cast<const Bytef *>(body.constData()), uInt(body.size()));
    return be32(quint32(data.size())) + body + be32(quint32(crc));
}

QByteArray png(const QSize &size, int depth, int colourType, const QList<QByteArray> &extra)
{
    const int channels = colourType == 6 ? 4 : colourType == 2 ? 3 : colourType == 4 ? 2 : 1;
    const QByteArray header = be32(quint32(size.width())) + be32(quint32(size.height())) + char(depth)
        + char(colourType) + QByteArray(3, '\0');
    QByteArray out("\x89PNG\r\n\x1a\n", 8);
    out += pngChunk("IHDR", header);
    for (const QByteArray &chunk : extra)
        out += chunk;
    out += pngChunk("IDAT", zeroRows(size.height(), (qsizetype(size.width()) * channels * depth + 7) / 8));
    out += pngChunk("IEND", QByteArray());
    return out;
}

QByteArray compressedTextChunk(qsizetype inflatedBytes)
{
    // qCompress puts the length in front of the zlib stream.
    const QByteArray stream = qCompress(QByteArray(inflatedBytes, 'a'), 9).mid(4);
    return pngChunk("zTXt", QByteArray("Comment", 8) + '\0' + stream);
}

QByteArray textBombPng(int chunks, qsizetype inflatedBytes)
{
    const QByteArray chunk = compressedTextChunk(inflatedBytes);
    QList<QByteArray> extra;
    for (int i = 0; i < chunks; ++i)
        extra << chunk;
    return png(QSize(1, 1), 8, 6, extra);
}

QByteArray scanBombJpeg(int side, int scans)
{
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
    ac += QByteArray(3, 0) + char(15) + QByteArray(12, 0);
    for (int r = 0; r <= 14; ++r)
        ac += char(r << 4);
    out += jpegSegment(0xc4, ac);

    // The DC values, every block "no difference".
    out += jpegSegment(0xda, QByteArray("\x01\x01\x00\x00\x00\x00", 6));
    ScanBits dc;
    for (int i = 0; i < blocks; ++i)
        dc.put(0, 1);
    out += dc.finish();

    // Every further scan says "all 63 coefficients zero" for each block, in a few end-of-band runs.
    ScanBits runs;
    for (int left = blocks; left > 0;) {
        const int run = qMin(left, 32767);
        int r = 0;
        while ((2 << r) <= run)
            ++r;
        runs.put(quint32(r), 4);
        runs.put(quint32(run - (1 << r)), r);
        left -= run;
    }
    const QByteArray acScan = jpegSegment(0xda, QByteArray("\x01\x01\x00\x01\x3f\x00", 6)) + runs.finish();
    for (int i = 1; i < scans; ++i)
        out += acScan;
    out += "\xff\xd9";
    return out;
}

QByteArray photoJpeg(const QSize &size, int quality)
{
    QImage image(size, QImage::Format_RGB32);
    QRandomGenerator random(20261215);
    for (int y = 0; y < size.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < size.width(); ++x) {
            const int grain = int(random.bounded(48));
            line[x] = qRgb(qBound(0, x * 200 / size.width() + grain, 255),
                           qBound(0, y * 160 / size.height() + grain, 255), qBound(0, 90 + grain * 2, 255));
        }
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setQuality(quality);
    writer.write(image);
    return bytes;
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
