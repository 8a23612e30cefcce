#pragma once

#include "pictureGate.h"

#include <QBuffer>
#include <QImage>
#include <QImageReader>

// The roads a backend picture takes to the screen once the gate admitted it, for the tests, the
// fuzz target and the benchmark that watch what decoding costs.
namespace PictureRoads {

// A picture read as the window's image elements read one from the network factory (ticket
// pictures, payment icons): the format guessed from the bytes, the frames counted, then read
// scaled to fit `box` up or down with its aspect kept (the elements fit their pictures into their
// source size).
inline QImage asImageElement(const QByteArray &bytes, const QSize &box)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.imageCount();
    const QSize size = reader.size();
    if (size.isValid() && box.isValid())
        reader.setScaledSize(size.scaled(box, Qt::KeepAspectRatio).expandedTo(QSize(1, 1)));
    return reader.read();
}

// What decoding at display size holds beyond a picture's decodeBytes: its output in `box` a few
// times over (a JPEG's written at up to twice each side before it is scaled, a 16-bit PNG's at 8
// bytes a pixel), and the decoder's rows and small tables.
inline qint64 outputAllowance(const QSize &box)
{
    return qint64(box.width()) * box.height() * 24 + (qint64(4) << 20);
}

} // namespace PictureRoads
