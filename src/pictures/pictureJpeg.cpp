#include "pictureContainers.h"

#include <QList>
#include <QPair>

namespace PictureGate::Containers {

Walk jpeg(const QByteArray &bytes, const Limits &limits)
{
    qsizetype at = 2;
    int scans = 0;
    int segments = 0;
    qint64 metadata = 0;
    qint64 width = 0;
    qint64 height = 0;
    bool progressive = false;
    int frameComponents = 0;
    int firstScanComponents = 0;
    qint64 coefficientBytes = 0;
    qint64 applicationBytes = 0;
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
            frameComponents = components;
            // The whole picture's coefficients: 64 of two bytes a block, each component at its
            // own sampling, in rows and columns of whole sampling units.
            for (int c = 0; c < components; ++c) {
                const int sampling = quint8(bytes[at + 8 + 3 * c + 1]);
                const auto blocks = [](qint64 side, int factor, int maxFactor) {
                    const qint64 blocksAcross = ((side * factor + maxFactor - 1) / maxFactor + 7) / 8;
                    return (blocksAcross + factor - 1) / factor * factor;
                };
                coefficientBytes
                    += blocks(width, sampling >> 4, maxH) * blocks(height, sampling & 15, maxV) * 128;
            }
        } else if (marker >= 0xc3 && marker <= 0xcf && marker != 0xc4) {
            // Lossless, hierarchical and arithmetic coding: formats no camera writes.
            return refused(QStringLiteral("JPEG coding %1 not supported").arg(marker, 2, 16));
        } else if (marker == 0xda) {
            if (width == 0)
                return refused(QStringLiteral("JPEG scan before its frame header"));
            if (++scans > MaxJpegScans)
                return refused(QStringLiteral("JPEG of more than %1 scans").arg(MaxJpegScans));
            if (scans == 1 && complete && length >= 3)
                firstScanComponents = quint8(bytes[at + 2]);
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
            else
                applicationBytes += length;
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
    // The decoder keeps every coefficient until the last scan when the picture comes in passes:
    // progressive, or a first scan that holds fewer components than the frame (the other
    // components follow in scans of their own). It writes the pixels at an eighth of each side at
    // the least, and the reader holds the metadata it keeps (Exif, colour profile) about three
    // times over. A header check that has seen no scan yet judges what it saw.
    const bool inPasses = progressive || (firstScanComponents > 0 && firstScanComponents < frameComponents);
    const qint64 decodeBytes
        = (inPasses ? coefficientBytes : 0) + (width + 7) / 8 * ((height + 7) / 8) * 4 + 3 * applicationBytes;
    return sized(Format::Jpeg, width, height, decodeBytes, out, limits);
}

} // namespace PictureGate::Containers
