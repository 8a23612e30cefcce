#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>
#include <QStringList>

// Pictures built byte by byte for the hostile cases and the tests: sound ones of every format the
// client shows, and the bombs that keep a decoder busy or fill the memory while each header
// looks ordinary.
namespace HostilePictures {

// Fields as a container stores them, big- or little-endian: what the pictures below and the tests'
// own pictures are written with.
QByteArray be32(quint32 value);
QByteArray be16(quint16 value);
QByteArray le32(quint32 value);
QByteArray le16(quint16 value);

// One PNG chunk: length, type, data and its CRC.
QByteArray pngChunk(const QByteArray &type, const QByteArray &data);
// A PNG of `size` whose pixels are all zero, `depth` bits a sample of colour type `colourType`
// (0 grey, 2 RGB, 3 palette, 4 grey and alpha, 6 RGBA), with `extra` chunks between its header
// (and palette) and its data, interlaced or not.
QByteArray png(const QSize &size, int depth = 8, int colourType = 6, const QList<QByteArray> &extra = {},
               bool interlaced = false);
// An 8-bit RGBA PNG of `size` whose image data inflates to `pastRows` bytes more than its rows
// hold (fewer when negative): a few megabytes that inflate to gigabytes.
QByteArray longDataPng(const QSize &size, qint64 pastRows);
// An iCCP chunk of an RGB display profile that says it holds `profileBytes` and inflates to as
// many (a header without tags, then zeros): the reader makes room for all of it.
QByteArray profileChunk(qint64 profileBytes);
// A zTXt chunk whose text inflates to `inflatedBytes` (about a thousandth of that compressed).
QByteArray compressedTextChunk(qsizetype inflatedBytes);
// A 1 x 1 PNG of `chunks` such text chunks: the decoder inflates every one before the pixels.
QByteArray textBombPng(int chunks, qsizetype inflatedBytes = 7 * 1024 * 1024);
// A grey progressive JPEG of `side` x `side` in `scans` scans (the first of the DC values, each
// other one over every block again): a few bytes a scan, a pass over the whole picture each.
QByteArray scanBombJpeg(int side, int scans);
// A baseline JPEG of `size` and `components` (3: YCbCr, 4: CMYK) at full sampling, each component
// in a scan of its own, none with data: a few hundred bytes whose decoding holds every
// coefficient of the picture.
QByteArray componentScansJpeg(const QSize &size, int components);
// `image` as the image writer writes it in `format`, at `quality` (-1: the writer's own), in
// scans when `progressive` (a JPEG).
QByteArray written(const QImage &image, const QByteArray &format, int quality = -1, bool progressive = false);
// A sound photograph-like JPEG (gradients and grain) of `size`, baseline.
QByteArray photoJpeg(const QSize &size, int quality = 92);
// A lossless WebP of `size` whose pixels all take the same colour and whose entropy image names
// `groups` groups of codes (at most one for every 4 x 4 pixels), each of one symbol a code, with
// a colour cache of `cacheBits` bits: the decoder makes Huffman tables for every group, some 12 to
// 20 KB each, from 20 bits of the file each.
QByteArray groupsWebp(const QSize &size, int groups, int cacheBits = 0);
// An animated WebP of `frames` frames of one pixel on a canvas of `canvas`.
QByteArray animatedWebp(const QSize &canvas, int frames);
// An SVG picture that draws each of `hrefs` as an image: its decoder opens every one.
QByteArray svgWithImages(const QStringList &hrefs);

// The inline address of `bytes` as the backend writes one into an announcement or a reply
// (data:image/<type>;base64,…), labelled `type` whatever the bytes hold.
QString inlineAddress(const QByteArray &type, const QByteArray &bytes);

} // namespace HostilePictures
