#include "pictureContainers.h"
#include "pictureWebpLossless.h"

namespace PictureGate::Containers {

namespace {

// Chunk types (four bytes, a space filling the lossy one's).
constexpr char Vp8x[] = "VP8X"; // the extended header: flags and the canvas
constexpr char Vp8[] = "VP8 "; // a lossy image
constexpr char Vp8l[] = "VP8L"; // a lossless image
constexpr char Alph[] = "ALPH"; // a lossy image's alpha channel
constexpr char Anmf[] = "ANMF"; // one frame of an animation, its own chunks inside
constexpr char Iccp[] = "ICCP";
constexpr char Exif[] = "EXIF";
constexpr char Xmp[] = "XMP ";

// Flags of the extended header's first byte.
constexpr int AnimationFlag = 0x02;
constexpr int AlphaFlag = 0x10;
// A lossy image's frame tag, three bytes, then the start code before its sides; the lowest bit
// of the tag is set on frames other than a key frame.
constexpr char LossyStartCode[] = "\x9d\x01\x2a";
constexpr int LossyNotKeyFrame = 0x01;
// The first byte of a lossless stream.
constexpr int LosslessSignature = 0x2f;

// The RIFF header: "RIFF", the size of what follows it, "WEBP".
constexpr qsizetype RiffHeadBytes = 8;
constexpr qsizetype FirstChunk = 12;
// A chunk's type and length before its data.
constexpr qsizetype ChunkHeadBytes = 8;
// An animation frame's own header: where it lies and its sides less one (three bytes each), its
// duration and flags.
constexpr qsizetype FrameHeadBytes = 16;

bool isImageChunk(QByteArrayView type)
{
    return type == Vp8 || type == Vp8l;
}

// What decoding the chunks of one image (a still picture, or one frame of an animation) of
// `width` x `height` holds beyond its output: the rows of a lossy picture, an alpha channel and
// what its lossless stream needs, or what a lossless picture's stream needs. Nothing when a
// lossless stream is not one the decoder reads.
std::optional<qint64> imageBytes(QByteArrayView chunk, QByteArrayView data, qint64 width, qint64 height,
                                 bool prefixOnly)
{
    if (chunk == Vp8l)
        return losslessStreamBytes(data, 0, 0, true, prefixOnly);
    if (chunk == Vp8)
        return width * 256;
    if (chunk != Alph)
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

// One walk over the chunks: the header chunk and each other kind read by a function of its own,
// which returns a refusal, or nothing when the chunk is sound.
class WebpWalk
{
public:
    WebpWalk(const QByteArray &bytes, const Limits &limits)
        : m_bytes(bytes)
        , m_limits(limits)
        , m_riffSize(qint64(le32(bytes, 4)) + RiffHeadBytes)
        , m_end(qMin<qint64>(m_riffSize, bytes.size()))
    {
    }

    Walk run()
    {
        if (m_riffSize < 20 || m_riffSize % 2 != 0 || (!m_limits.prefixOnly && m_riffSize > m_bytes.size()))
            return refused(QStringLiteral("WebP container size out of range"));
        while (m_end - m_at >= ChunkHeadBytes) {
            const QByteArray type = m_bytes.mid(m_at, 4);
            const qint64 length = le32(m_bytes, m_at + 4);
            const qsizetype body = m_at + ChunkHeadBytes;
            const qsizetype available = m_end - body;
            if (available < length && !m_limits.prefixOnly)
                return refused(QStringLiteral("WebP chunk %1 cut").arg(QString::fromLatin1(type)));
            if (++m_chunks > 4 * MaxFrames)
                return refused(QStringLiteral("WebP of too many chunks"));
            const QByteArrayView data = QByteArrayView(m_bytes).sliced(body, qMin<qint64>(length, available));
            if (const auto refusal = chunk(type, length, body, available, data))
                return refused(*refusal);
            m_at = body + length + (length & 1);
        }
        return result();
    }

private:
    std::optional<QString> chunk(const QByteArray &type, qint64 length, qsizetype body, qsizetype available,
                                 QByteArrayView data)
    {
        std::optional<QString> refusal;
        if (m_chunks == 1 && type == Vp8x)
            refusal = extendedHeader(length, body, available);
        else if (type == Vp8 && !m_extended)
            refusal = lossyHeader(body, available);
        else if (type == Vp8l && !m_extended)
            refusal = losslessHeader(body, available);
        else if (m_chunks == 1)
            refusal = QStringLiteral("WebP without an image header");
        else if (type == Anmf)
            refusal = frame(body, data);
        else if (isImageChunk(type))
            m_hasImage = true;
        else if (type == Iccp || type == Exif || type == Xmp)
            refusal = metadata(length);
        if (refusal)
            return refusal;
        if (isImageChunk(type) || type == Alph) {
            const auto part = imageBytes(type, data, m_width, m_height, m_limits.prefixOnly);
            if (!part)
                return losslessMalformed();
            m_stillBytes += *part;
        }
        return std::nullopt;
    }

    static QString losslessMalformed() { return QStringLiteral("WebP lossless stream malformed"); }

    // Flags, then the canvas's sides less one, three bytes each.
    std::optional<QString> extendedHeader(qint64 length, qsizetype body, qsizetype available)
    {
        if (length < 10 || available < 10)
            return QStringLiteral("WebP extended header malformed");
        m_extended = true;
        m_animated = (byteAt(m_bytes, body) & AnimationFlag) != 0;
        m_alpha = (byteAt(m_bytes, body) & AlphaFlag) != 0;
        m_width = qint64(le24(m_bytes, body + 4)) + 1;
        m_height = qint64(le24(m_bytes, body + 7)) + 1;
        return std::nullopt;
    }

    // The frame tag, the start code, then the sides in fourteen bits each (two bits of scaling
    // above them).
    std::optional<QString> lossyHeader(qsizetype body, qsizetype available)
    {
        if (m_chunks != 1 || available < 10
            || QByteArrayView(m_bytes).sliced(body + 3, 3) != QByteArrayView(LossyStartCode)
            || (byteAt(m_bytes, body) & LossyNotKeyFrame) != 0)
            return QStringLiteral("WebP lossy header malformed");
        m_width = le16(m_bytes, body + 6) & 0x3fff;
        m_height = le16(m_bytes, body + 8) & 0x3fff;
        m_hasImage = true;
        return std::nullopt;
    }

    // The signature, then the sides less one in fourteen bits each and the alpha bit.
    std::optional<QString> losslessHeader(qsizetype body, qsizetype available)
    {
        if (m_chunks != 1 || available < 5 || byteAt(m_bytes, body) != LosslessSignature)
            return QStringLiteral("WebP lossless header malformed");
        const quint32 bits = le32(m_bytes, body + 1);
        m_width = qint64(bits & 0x3fff) + 1;
        m_height = qint64((bits >> 14) & 0x3fff) + 1;
        m_alpha = ((bits >> 28) & 1) != 0;
        m_hasImage = true;
        return std::nullopt;
    }

    std::optional<QString> frame(qsizetype body, QByteArrayView data)
    {
        if (++m_frames > MaxFrames)
            return QStringLiteral("WebP of more than %1 frames").arg(MaxFrames);
        m_hasImage = true;
        if (data.size() < FrameHeadBytes)
            return std::nullopt;
        const qint64 frameWidth = qint64(le24(m_bytes, body + 6)) + 1;
        const qint64 frameHeight = qint64(le24(m_bytes, body + 9)) + 1;
        qint64 frame = 0;
        for (qsizetype inner = FrameHeadBytes; data.size() - inner >= ChunkHeadBytes;) {
            const qint64 innerLength = le32(m_bytes, body + inner + 4);
            const QByteArrayView innerData = data.sliced(
                inner + ChunkHeadBytes, qMin<qint64>(innerLength, data.size() - inner - ChunkHeadBytes));
            const auto part
                = imageBytes(data.sliced(inner, 4), innerData, frameWidth, frameHeight, m_limits.prefixOnly);
            if (!part)
                return losslessMalformed();
            frame += *part;
            inner += ChunkHeadBytes + innerLength + (innerLength & 1);
        }
        m_frameBytes = qMax(m_frameBytes, frame);
        return std::nullopt;
    }

    std::optional<QString> metadata(qint64 length)
    {
        m_metadata += length;
        if (m_metadata > MaxMetadataBytes)
            return QStringLiteral("WebP metadata larger than %1 KiB").arg(MaxMetadataBytes >> 10);
        return std::nullopt;
    }

    Walk result() const
    {
        if (!m_limits.prefixOnly && (!m_hasImage || m_at != m_end))
            return refused(QStringLiteral("WebP without image data"));
        if (m_width == 0)
            return refused(QStringLiteral("WebP cut before its header"));
        // The reader decodes at full size into its output and frees what the decoder held before
        // it scales the output, which then takes a premultiplied copy when the picture has alpha.
        // An animation it composes on a canvas, which it holds three times over (beside the first
        // frame as it is decoded); the metadata it keeps about three times over too.
        const qint64 pixels = m_width * m_height;
        const qint64 decodeBytes = m_animated ? pixels * 12 + m_frameBytes
                                              : pixels * 4 + qMax(m_stillBytes, m_alpha ? pixels * 4 : 0);
        return sized(Format::WebP, m_width, m_height, decodeBytes + 3 * m_metadata,
                     m_limits.prefixOnly ? m_bytes : m_bytes.left(m_end), m_limits);
    }

    const QByteArray &m_bytes;
    const Limits &m_limits;
    const qint64 m_riffSize;
    const qsizetype m_end;
    qsizetype m_at = FirstChunk;
    qint64 m_width = 0;
    qint64 m_height = 0;
    int m_frames = 0;
    int m_chunks = 0;
    qint64 m_metadata = 0;
    bool m_extended = false;
    bool m_animated = false;
    bool m_alpha = false;
    bool m_hasImage = false;
    // Beyond the output: the still picture's chunks together, or the most any one frame takes.
    qint64 m_stillBytes = 0;
    qint64 m_frameBytes = 0;
};

} // namespace

Walk webp(const QByteArray &bytes, const Limits &limits)
{
    return WebpWalk(bytes, limits).run();
}

} // namespace PictureGate::Containers
