#include "pictureContainers.h"

namespace PictureGate::Containers {

Walk gif(const QByteArray &bytes, const Limits &limits)
{
    if (bytes.size() < 13)
        return refused(QStringLiteral("GIF cut before its screen"));
    const qint64 width = le16(bytes, 6);
    const qint64 height = le16(bytes, 8);
    const int packed = quint8(bytes[10]);
    qsizetype at = 13 + ((packed & 0x80) ? 3 * (2 << (packed & 7)) : 0);
    int frames = 0;
    qint64 extentW = width;
    qint64 extentH = height;
    qint64 comments = 0;
    // Sub-blocks, each a length byte and that many bytes, up to a zero length; false when cut.
    const auto skipBlocks = [&](qint64 *counted) {
        while (at < bytes.size()) {
            const int length = quint8(bytes[at++]);
            if (length == 0)
                return true;
            at += length;
            if (counted)
                *counted += length;
        }
        return false;
    };
    while (at < bytes.size()) {
        const int introducer = quint8(bytes[at++]);
        if (introducer == 0x3b)
            break;
        if (introducer == 0x21) {
            if (at >= bytes.size())
                break;
            const int label = quint8(bytes[at++]);
            if (!skipBlocks(label == 0xfe || label == 0xff ? &comments : nullptr))
                break;
            if (comments > MaxMetadataBytes)
                return refused(QStringLiteral("GIF comments larger than %1 KiB").arg(MaxMetadataBytes >> 10));
            continue;
        }
        if (introducer != 0x2c)
            return refused(QStringLiteral("GIF block %1 unknown").arg(introducer, 2, 16));
        if (++frames > MaxFrames)
            return refused(QStringLiteral("GIF of more than %1 frames").arg(MaxFrames));
        if (bytes.size() - at < 10)
            break;
        const qint64 x = le16(bytes, at);
        const qint64 y = le16(bytes, at + 2);
        const qint64 w = le16(bytes, at + 4);
        const qint64 h = le16(bytes, at + 6);
        const int framePacked = quint8(bytes[at + 8]);
        extentW = qMax(extentW, x + w);
        extentH = qMax(extentH, y + h);
        at += 9 + ((framePacked & 0x80) ? 3 * (2 << (framePacked & 7)) : 0);
        if (at >= bytes.size())
            break;
        const int codeSize = quint8(bytes[at++]);
        if (codeSize < 1 || codeSize > 11)
            return refused(QStringLiteral("GIF code size out of range"));
        if (!skipBlocks(nullptr))
            break;
    }
    if (frames == 0 && !limits.prefixOnly)
        return refused(QStringLiteral("GIF without a frame"));
    // The decoder draws each frame on a canvas the size of the screen (or of the frame that
    // reaches furthest) and keeps a second one to restore what a frame covered.
    return sized(Format::Gif, width, height, extentW * extentH * 4 * 2, bytes, limits);
}

} // namespace PictureGate::Containers
