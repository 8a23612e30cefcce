#include "pictureContainers.h"

#include <QByteArrayView>
#include <QList>
#include <QSet>

#include <zlib.h>

namespace PictureGate::Containers {

namespace {

// Chunk types: the critical ones (a capital first letter marks a chunk the decoder must
// understand), and the colour profile.
constexpr char Ihdr[] = "IHDR";
constexpr char Plte[] = "PLTE";
constexpr char Idat[] = "IDAT";
constexpr char Iend[] = "IEND";
constexpr char Iccp[] = "iCCP";
constexpr char Trns[] = "tRNS";

enum ColourType : int
{
    Grey = 0,
    Truecolour = 2,
    Indexed = 3,
    GreyAlpha = 4,
    TruecolourAlpha = 6
};

constexpr qsizetype SignatureBytes = 8;
// A chunk's length and type before its data, its CRC after.
constexpr qint64 ChunkHeadBytes = 8;
constexpr qint64 ChunkFrameBytes = ChunkHeadBytes + 4;
constexpr int MaxChunks = 1 << 20;
// An ancillary chunk kept is at most this long (the ones kept take a few bytes).
constexpr qint64 MaxKeptChunkBytes = 1024;

bool isCritical(const QByteArray &type)
{
    return type[0] >= 'A' && type[0] <= 'Z';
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
    case Grey:
        return depth == 1 || depth == 2 || depth == 4 || depth == 8 || depth == 16;
    case Indexed:
        return depth == 1 || depth == 2 || depth == 4 || depth == 8;
    case Truecolour:
    case GreyAlpha:
    case TruecolourAlpha:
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
    if (colourType == Grey || colourType == Indexed)
        return depth == 16 ? (transparency ? 16 : 12) : 6;
    const bool alpha = colourType != Truecolour || transparency;
    if (depth == 16)
        return alpha ? 16 : 8;
    return interlaced && alpha ? 8 : 4;
}

int channelsOf(int colourType)
{
    switch (colourType) {
    case Grey:
    case Indexed:
        return 1;
    case GreyAlpha:
        return 2;
    case Truecolour:
        return 3;
    default:
        return 4;
    }
}

// One walk over the chunks: each critical kind read by a function of its own, which returns a
// refusal, or nothing when the chunk is sound; the ancillary ones kept or dropped after.
class PngWalk
{
public:
    PngWalk(const QByteArray &bytes, const Limits &limits)
        : m_bytes(bytes)
        , m_limits(limits)
        , m_out(bytes.left(SignatureBytes))
    {
    }

    Walk run()
    {
        while (m_at < m_bytes.size()) {
            if (m_bytes.size() - m_at < ChunkHeadBytes)
                break; // a cut chunk header
            const qint64 length = be32(m_bytes, m_at);
            const QByteArray type = m_bytes.mid(m_at + 4, 4);
            if (length > 0x7fffffff)
                return refused(QStringLiteral("PNG chunk length out of range"));
            for (const char c : type) {
                if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')))
                    return refused(QStringLiteral("PNG chunk type not a name"));
            }
            const bool complete = m_bytes.size() - m_at >= ChunkFrameBytes + length;
            if (!complete && !m_limits.prefixOnly)
                return refused(QStringLiteral("PNG chunk %1 cut").arg(QString::fromLatin1(type)));
            if (++m_chunks > MaxChunks)
                return refused(QStringLiteral("PNG of too many chunks"));
            if (m_chunks == 1 && type != Ihdr)
                return refused(QStringLiteral("PNG without its header first"));
            if (type != Idat && m_inData) {
                m_inData = false;
                m_dataEnded = true;
            }
            if (const auto refusal = chunk(type, length, complete))
                return refused(*refusal);
            keepOrDrop(type, length, complete);
            if (m_ended)
                break;
            m_at += ChunkFrameBytes + length;
        }
        return result();
    }

private:
    std::optional<QString> chunk(const QByteArray &type, qint64 length, bool complete)
    {
        if (type == Ihdr)
            return header(length, complete);
        if (type == Plte)
            return palette(length);
        if (type == Idat)
            return imageData(length, complete);
        if (type == Iend)
            return end(length);
        if (isCritical(type))
            return QStringLiteral("PNG chunk %1 unknown").arg(QString::fromLatin1(type));
        return std::nullopt;
    }

    std::optional<QString> header(qint64 length, bool complete)
    {
        const QString malformed = QStringLiteral("PNG header malformed");
        if (m_chunks != 1 || length != 13 || !complete)
            return malformed;
        const qsizetype data = m_at + ChunkHeadBytes;
        m_width = be32(m_bytes, data);
        m_height = be32(m_bytes, data + 4);
        m_depth = byteAt(m_bytes, data + 8);
        m_colourType = byteAt(m_bytes, data + 9);
        // Then the compression and filter methods (0, the only ones), and the interlacing (0 or 1).
        if (!validPngDepth(m_colourType, m_depth) || byteAt(m_bytes, data + 10) != 0
            || byteAt(m_bytes, data + 11) != 0 || byteAt(m_bytes, data + 12) > 1)
            return malformed;
        m_interlaced = byteAt(m_bytes, data + 12) == 1;
        m_channels = channelsOf(m_colourType);
        return std::nullopt;
    }

    std::optional<QString> palette(qint64 length)
    {
        if (m_seenPalette || m_inData || m_dataEnded || length % 3 != 0 || length > 3 * 256)
            return QStringLiteral("PNG palette malformed");
        m_seenPalette = true;
        return std::nullopt;
    }

    std::optional<QString> imageData(qint64 length, bool complete)
    {
        if (m_dataEnded)
            return QStringLiteral("PNG image data split");
        m_inData = true;
        m_dataBytes += length;
        if (complete)
            m_data.append(QByteArrayView(m_bytes).sliced(m_at + ChunkHeadBytes, length));
        return std::nullopt;
    }

    std::optional<QString> end(qint64 length)
    {
        if (length != 0)
            return QStringLiteral("PNG end malformed");
        m_ended = true;
        return std::nullopt;
    }

    // Every critical chunk goes on to the decoder; of the others only the few that change how the
    // picture looks, small ones, and a colour profile within bounds.
    void keepOrDrop(const QByteArray &type, qint64 length, bool complete)
    {
        // The reader takes the first profile only, inflated into room it makes at once; the
        // picture's colour space copies it.
        const qint64 profile = type == Iccp && length <= MaxPngProfileBytes && !m_inData && !m_dataEnded
                && !m_seenProfile && complete
            ? declaredProfileBytes(m_bytes, m_at + ChunkHeadBytes, length)
            : -1;
        const bool keep = isCritical(type) || (keptPngChunk(type) && length <= MaxKeptChunkBytes)
            || (profile >= 0 && profile <= MaxPngProfileInflated);
        if (!keep) {
            m_dropped = true;
            return;
        }
        m_out += m_bytes.mid(m_at, ChunkFrameBytes + length);
        if (type == Trns)
            m_transparency = true;
        if (type == Iccp) {
            m_seenProfile = true;
            m_profileBytes = 2 * profile;
        }
    }

    Walk result()
    {
        if (!m_limits.prefixOnly && (!m_ended || m_dataBytes == 0))
            return refused(QStringLiteral("PNG without image data or end"));
        if (m_width == 0)
            return refused(QStringLiteral("PNG cut before its header"));
        if (!plausibleSides(m_width, m_height))
            return refused(QStringLiteral("no usable size (%1 x %2)").arg(m_width).arg(m_height));
        // Compressed data beyond what the rows hold (plus generous slack) is work for the inflater
        // that no row needs.
        const qint64 raw = rawBytes(m_width, m_height, m_channels * m_depth, m_interlaced);
        if (m_dataBytes > raw * 2 + 64 * 1024)
            return refused(QStringLiteral("PNG image data larger than its pixels"));
        if (!m_dropped)
            m_out = m_bytes.left(m_at + (m_ended ? ChunkFrameBytes : 0));
        const qint64 perPixel = pngBytesPerPixel(m_colourType, m_depth, m_interlaced, m_transparency);
        Walk walk = sized(Format::Png, m_width, m_height, m_width * m_height * perPixel + m_profileBytes,
                          m_limits.prefixOnly ? m_bytes : m_out, m_limits);
        // The reader inflates the image data to its end whatever the rows need, so a stream that
        // goes on past them is work without a pixel: gigabytes from a few megabytes. Counted only
        // for the whole picture (a header check leaves it to the walk of the whole).
        if (walk.picture && !m_limits.prefixOnly && m_limits.inflateData && inflatedBytes(m_data, raw) > raw)
            return refused(QStringLiteral("PNG image data inflating past its rows"));
        return walk;
    }

    const QByteArray &m_bytes;
    const Limits &m_limits;
    // What the decoder is handed: the chunks kept.
    QByteArray m_out;
    qsizetype m_at = SignatureBytes;
    qint64 m_width = 0;
    qint64 m_height = 0;
    int m_depth = 0;
    int m_colourType = 0;
    int m_channels = 0;
    bool m_interlaced = false;
    bool m_transparency = false;
    bool m_dropped = false;
    bool m_seenPalette = false;
    bool m_inData = false;
    bool m_dataEnded = false;
    bool m_ended = false;
    qint64 m_dataBytes = 0;
    QList<QByteArrayView> m_data;
    qint64 m_profileBytes = 0;
    bool m_seenProfile = false;
    int m_chunks = 0;
};

} // namespace

Walk png(const QByteArray &bytes, const Limits &limits)
{
    return PngWalk(bytes, limits).run();
}

} // namespace PictureGate::Containers
