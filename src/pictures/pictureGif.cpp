#include "pictureContainers.h"

namespace PictureGate::Containers {

namespace {

// What a block starts with.
constexpr int ExtensionIntroducer = 0x21;
constexpr int ImageSeparator = 0x2c;
constexpr int Trailer = 0x3b;
// Extensions whose bytes nothing shows.
constexpr int CommentLabel = 0xfe;
constexpr int ApplicationLabel = 0xff;

// The signature and the logical screen: its sides, flags, background and aspect.
constexpr qsizetype ScreenEnd = 13;
// An image's descriptor after its separator: where it lies, its sides, its flags.
constexpr qsizetype DescriptorBytes = 9;
// Either flags byte: a colour table follows, of 2 << (flags & 7) entries of three bytes.
constexpr int ColourTableFlag = 0x80;
constexpr int MinCodeSize = 1;
constexpr int MaxCodeSize = 11;

qsizetype colourTableBytes(int flags)
{
    return (flags & ColourTableFlag) ? 3 * (2 << (flags & 7)) : 0;
}

} // namespace

Walk gif(const QByteArray &bytes, const Limits &limits)
{
    if (bytes.size() < ScreenEnd)
        return refused(QStringLiteral("GIF cut before its screen"));
    const qint64 width = le16(bytes, 6);
    const qint64 height = le16(bytes, 8);
    qsizetype at = ScreenEnd + colourTableBytes(byteAt(bytes, 10));
    int frames = 0;
    qint64 extentW = width;
    qint64 extentH = height;
    qint64 comments = 0;
    // Sub-blocks, each a length byte and that many bytes, up to a zero length; false when cut.
    const auto skipBlocks = [&](qint64 *counted) {
        while (at < bytes.size()) {
            const int length = byteAt(bytes, at++);
            if (length == 0)
                return true;
            at += length;
            if (counted)
                *counted += length;
        }
        return false;
    };
    while (at < bytes.size()) {
        const int introducer = byteAt(bytes, at++);
        if (introducer == Trailer)
            break;
        if (introducer == ExtensionIntroducer) {
            if (at >= bytes.size())
                break;
            const int label = byteAt(bytes, at++);
            if (!skipBlocks(label == CommentLabel || label == ApplicationLabel ? &comments : nullptr))
                break;
            if (comments > MaxMetadataBytes)
                return refused(QStringLiteral("GIF comments larger than %1 KiB").arg(MaxMetadataBytes >> 10));
            continue;
        }
        if (introducer != ImageSeparator)
            return refused(QStringLiteral("GIF block %1 unknown").arg(introducer, 2, 16));
        if (++frames > MaxFrames)
            return refused(QStringLiteral("GIF of more than %1 frames").arg(MaxFrames));
        if (bytes.size() - at < DescriptorBytes + 1)
            break;
        const qint64 x = le16(bytes, at);
        const qint64 y = le16(bytes, at + 2);
        const qint64 w = le16(bytes, at + 4);
        const qint64 h = le16(bytes, at + 6);
        extentW = qMax(extentW, x + w);
        extentH = qMax(extentH, y + h);
        at += DescriptorBytes + colourTableBytes(byteAt(bytes, at + 8));
        if (at >= bytes.size())
            break;
        const int codeSize = byteAt(bytes, at++);
        if (codeSize < MinCodeSize || codeSize > MaxCodeSize)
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
