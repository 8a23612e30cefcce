#include "pictureContainers.h"

#include <QList>
#include <QPair>

namespace PictureGate::Containers {

namespace {

// The byte after 0xff that names a segment or stands alone.
enum Marker : int
{
    Stuffed = 0x00, // a 0xff byte of the entropy-coded data
    Tem = 0x01, // stands alone, no length
    Sof0 = 0xc0, // frame header: baseline
    Sof1 = 0xc1, // extended sequential
    Sof2 = 0xc2, // progressive
    Sof3 = 0xc3, // the first of the other codings (lossless, hierarchical, arithmetic) up to Sof15
    Dht = 0xc4, // Huffman tables, among the other codings' numbers
    Sof15 = 0xcf,
    Rst0 = 0xd0, // restart markers, inside entropy-coded data only
    Rst7 = 0xd7,
    Soi = 0xd8,
    Eoi = 0xd9,
    Sos = 0xda,
    Dqt = 0xdb,
    Dri = 0xdd,
    App0 = 0xe0, // application data: Exif, colour profile and the like, up to App15
    App15 = 0xef,
    Com = 0xfe,
    Fill = 0xff // a marker may follow any number of these
};

constexpr int MaxSegments = 512;

bool isRestart(int marker)
{
    return marker >= Rst0 && marker <= Rst7;
}

// Blocks of 8 x 8 along a side of `side` pixels for a component sampled `factor` times of the
// frame's most `maxFactor`, in whole sampling units.
qint64 blocksAlong(qint64 side, int factor, int maxFactor)
{
    const qint64 blocksAcross = ((side * factor + maxFactor - 1) / maxFactor + 7) / 8;
    return (blocksAcross + factor - 1) / factor * factor;
}

// One walk over the segments: each kind of segment read by a function of its own, which returns a
// refusal, or nothing when the segment is sound.
class JpegWalk
{
public:
    JpegWalk(const QByteArray &bytes, const Limits &limits)
        : m_bytes(bytes)
        , m_limits(limits)
    {
    }

    Walk run()
    {
        while (m_at < m_bytes.size()) {
            if (byteAt(m_bytes, m_at) != Fill)
                return refused(QStringLiteral("JPEG marker expected"));
            while (m_at < m_bytes.size() && byteAt(m_bytes, m_at) == Fill)
                ++m_at;
            if (m_at >= m_bytes.size())
                break;
            const int marker = byteAt(m_bytes, m_at++);
            if (marker == Eoi) {
                m_ended = true;
                break;
            }
            if (marker == Tem)
                continue;
            if (marker == Soi || isRestart(marker) || marker == Stuffed)
                return refused(QStringLiteral("JPEG marker %1 out of place").arg(marker, 2, 16));
            if (++m_segments > MaxSegments)
                return refused(QStringLiteral("JPEG of too many segments"));
            if (m_bytes.size() - m_at < 2)
                break;
            const qsizetype length = be16(m_bytes, m_at);
            if (length < 2)
                return refused(QStringLiteral("JPEG segment length out of range"));
            const bool complete = m_bytes.size() - m_at >= length;
            if (!complete && !m_limits.prefixOnly)
                return refused(QStringLiteral("JPEG segment cut"));
            if (const auto refusal = segment(marker, length, complete))
                return refused(*refusal);
            m_at += length;
            if (marker == Sos)
                skipEntropyData();
        }
        return result();
    }

private:
    std::optional<QString> segment(int marker, qsizetype length, bool complete)
    {
        if (marker == Sof0 || marker == Sof1 || marker == Sof2)
            return frameHeader(marker, length, complete);
        // Formats no camera writes.
        if (marker >= Sof3 && marker <= Sof15 && marker != Dht)
            return QStringLiteral("JPEG coding %1 not supported").arg(marker, 2, 16);
        if (marker == Sos)
            return scanHeader(length, complete);
        if ((marker >= App0 && marker <= App15) || marker == Com)
            return metadata(marker, length);
        if (marker != Dht && marker != Dqt && marker != Dri)
            return QStringLiteral("JPEG marker %1 not supported").arg(marker, 2, 16);
        return std::nullopt;
    }

    std::optional<QString> frameHeader(int marker, qsizetype length, bool complete)
    {
        const QString malformed = QStringLiteral("JPEG frame header malformed");
        if (m_width != 0 || !complete || length < 8)
            return malformed;
        const int precision = byteAt(m_bytes, m_at + 2);
        m_height = be16(m_bytes, m_at + 3);
        m_width = be16(m_bytes, m_at + 5);
        const int components = byteAt(m_bytes, m_at + 7);
        if (precision != 8 || (components != 1 && components != 3 && components != 4)
            || length != 8 + 3 * components)
            return malformed;
        if (m_height == 0 || m_width == 0)
            return QStringLiteral("JPEG without a size in its frame header");
        m_progressive = marker == Sof2;
        // Each component's sampling: horizontal in the high four bits, vertical in the low.
        const auto sampling = [this](int component) { return byteAt(m_bytes, m_at + 8 + 3 * component + 1); };
        int maxH = 1;
        int maxV = 1;
        for (int c = 0; c < components; ++c) {
            const int h = sampling(c) >> 4;
            const int v = sampling(c) & 15;
            if (h < 1 || h > 4 || v < 1 || v > 4)
                return QStringLiteral("JPEG sampling out of range");
            maxH = qMax(maxH, h);
            maxV = qMax(maxV, v);
        }
        m_frameComponents = components;
        // The whole picture's coefficients: 64 of two bytes a block, each component at its own
        // sampling.
        for (int c = 0; c < components; ++c)
            m_coefficientBytes += blocksAlong(m_width, sampling(c) >> 4, maxH)
                * blocksAlong(m_height, sampling(c) & 15, maxV) * 128;
        return std::nullopt;
    }

    std::optional<QString> scanHeader(qsizetype length, bool complete)
    {
        if (m_width == 0)
            return QStringLiteral("JPEG scan before its frame header");
        if (++m_scans > MaxJpegScans)
            return QStringLiteral("JPEG of more than %1 scans").arg(MaxJpegScans);
        if (m_scans == 1 && complete && length >= 3)
            m_firstScanComponents = byteAt(m_bytes, m_at + 2);
        return std::nullopt;
    }

    // The entropy-coded data runs to the next marker that is neither a stuffed byte nor a restart
    // marker.
    void skipEntropyData()
    {
        while (m_at < m_bytes.size()) {
            if (byteAt(m_bytes, m_at) != Fill) {
                ++m_at;
                continue;
            }
            if (m_at + 1 >= m_bytes.size()) {
                ++m_at;
                break;
            }
            const int next = byteAt(m_bytes, m_at + 1);
            if (next == Stuffed || isRestart(next)) {
                m_at += 2;
                continue;
            }
            if (next == Fill) {
                ++m_at;
                continue;
            }
            break;
        }
    }

    std::optional<QString> metadata(int marker, qsizetype length)
    {
        if (marker == Com)
            m_comments.append({ m_at - 2, length + 2 });
        else
            m_applicationBytes += length;
        m_metadata += length;
        if (m_metadata > MaxMetadataBytes)
            return QStringLiteral("JPEG metadata larger than %1 KiB").arg(MaxMetadataBytes >> 10);
        return std::nullopt;
    }

    Walk result() const
    {
        if (m_width == 0)
            return refused(QStringLiteral("JPEG without a frame header"));
        if (m_scans == 0 && !m_limits.prefixOnly)
            return refused(QStringLiteral("JPEG without a scan"));
        // What follows the end is no part of the picture.
        QByteArray out = m_limits.prefixOnly || !m_ended ? m_bytes : m_bytes.left(m_at);
        if (!m_limits.prefixOnly) {
            for (qsizetype i = m_comments.size() - 1; i >= 0; --i)
                out.remove(m_comments[i].first, m_comments[i].second);
        }
        // The decoder keeps every coefficient until the last scan when the picture comes in
        // passes: progressive, or a first scan that holds fewer components than the frame (the
        // other components follow in scans of their own). It writes the pixels at an eighth of
        // each side at the least, and the reader holds the metadata it keeps (Exif, colour
        // profile) about three times over. A header check that has seen no scan yet judges what
        // it saw.
        const bool inPasses
            = m_progressive || (m_firstScanComponents > 0 && m_firstScanComponents < m_frameComponents);
        const qint64 decodeBytes = (inPasses ? m_coefficientBytes : 0)
            + (m_width + 7) / 8 * ((m_height + 7) / 8) * 4 + 3 * m_applicationBytes;
        return sized(Format::Jpeg, m_width, m_height, decodeBytes, out, m_limits);
    }

    const QByteArray &m_bytes;
    const Limits &m_limits;
    qsizetype m_at = 2; // past the start marker
    int m_scans = 0;
    int m_segments = 0;
    qint64 m_metadata = 0;
    qint64 m_width = 0;
    qint64 m_height = 0;
    bool m_progressive = false;
    int m_frameComponents = 0;
    int m_firstScanComponents = 0;
    qint64 m_coefficientBytes = 0;
    qint64 m_applicationBytes = 0;
    bool m_ended = false;
    // Comments, which nothing shows: where they start and how long they are.
    QList<QPair<qsizetype, qsizetype>> m_comments;
};

} // namespace

Walk jpeg(const QByteArray &bytes, const Limits &limits)
{
    return JpegWalk(bytes, limits).run();
}

} // namespace PictureGate::Containers
