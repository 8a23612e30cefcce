#pragma once

#include <QByteArrayView>

#include <optional>

namespace PictureGate::Containers {

// What the WebP decoder holds beyond the output while it decodes the lossless stream `stream`:
// the picture's pixels once more, the images of its transforms and of its entropy coding, and the
// Huffman tables of every group of codes the entropy image names, which a stream of a few hundred
// kilobytes can make a gigabyte of. `withHeader`: the stream starts with the lossless signature
// and sides (a VP8L chunk); else (an alpha channel) `width` x `height` are the picture's. The
// stream is read as far as that takes, symbol by symbol, keeping no pixel. Nothing when it is not
// a stream the decoder reads that far; with `prefixOnly`, running out of it is no fault.
std::optional<qint64> losslessStreamBytes(QByteArrayView stream, qint64 width, qint64 height, bool withHeader,
                                          bool prefixOnly);

} // namespace PictureGate::Containers
