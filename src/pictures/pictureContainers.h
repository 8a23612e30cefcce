#pragma once

#include "pictureGate.h"

// The walks of the five containers behind PictureGate::admit, one file each. Each is handed bytes
// that start with its signature, and returns the picture or a refusal; none decodes a pixel, each
// is linear in the bytes.
namespace PictureGate::Containers {

struct Walk
{
    std::optional<Picture> picture;
    QString refusal;
};

// Fields of the container, one byte, big- or little-endian, at `at` (the caller has checked that
// they lie within the bytes). Every walk reads its bytes through these.
inline int byteAt(const QByteArray &b, qsizetype at)
{
    return quint8(b[at]);
}

inline quint32 be32(const QByteArray &b, qsizetype at)
{
    return quint32(quint8(b[at])) << 24 | quint32(quint8(b[at + 1])) << 16 | quint32(quint8(b[at + 2])) << 8
        | quint32(quint8(b[at + 3]));
}

inline quint16 be16(const QByteArray &b, qsizetype at)
{
    return quint16(quint8(b[at]) << 8 | quint8(b[at + 1]));
}

inline quint32 le32(const QByteArray &b, qsizetype at)
{
    return quint32(quint8(b[at])) | quint32(quint8(b[at + 1])) << 8 | quint32(quint8(b[at + 2])) << 16
        | quint32(quint8(b[at + 3])) << 24;
}

inline quint32 le24(const QByteArray &b, qsizetype at)
{
    return quint32(quint8(b[at])) | quint32(quint8(b[at + 1])) << 8 | quint32(quint8(b[at + 2])) << 16;
}

inline quint16 le16(const QByteArray &b, qsizetype at)
{
    return quint16(quint8(b[at]) | quint8(b[at + 1]) << 8);
}

Walk refused(const QString &why);
// Sides a decoder can take at all; checked before any product of them is formed.
bool plausibleSides(qint64 width, qint64 height);
// The picture when its size and the memory its decoding takes are within the limits.
Walk sized(Format format, qint64 width, qint64 height, qint64 decodeBytes, QByteArray bytes,
           const Limits &limits);

Walk png(const QByteArray &bytes, const Limits &limits);
Walk jpeg(const QByteArray &bytes, const Limits &limits);
Walk gif(const QByteArray &bytes, const Limits &limits);
Walk webp(const QByteArray &bytes, const Limits &limits);
Walk bmp(const QByteArray &bytes, const Limits &limits);

} // namespace PictureGate::Containers
