#pragma once

#include <QByteArray>
#include <QSize>
#include <QString>
#include <QUrl>

#include <array>
#include <functional>

// A picture for a ticket reply: a local image file read, bounded, re-encoded (WebP where the image
// writer has it, else PNG) and shrunk step by step until its data URL fits what a reply carries.
namespace TicketImage {

inline constexpr int MaxWidth = 3840;
inline constexpr int MaxHeight = 2160;
// The whole data URL, prefix included.
inline constexpr int DataUrlLimit = 1 << 20;
inline constexpr int MaxPasses = 10;
inline constexpr double ShrinkFactor = 0.82;
// From the highest quality down: the first encoding that fits is the best one at that size.
inline constexpr std::array<int, 7> QualityLadder { 82, 74, 66, 58, 50, 42, 35 };
// A few bytes of header can claim billions of pixels: pictures larger than this are refused
// before a pixel is decoded (about 64 megapixels, beyond any camera's everyday output).
inline constexpr qint64 MaxSourcePixels = qint64(64) * 1024 * 1024;

// The largest size inside MaxWidth x MaxHeight with the same aspect ratio (one side at the bound,
// the other rounded down, never below 1); a size within the bound is kept.
QSize boundedSize(const QSize &size);
// Both sides times ShrinkFactor, rounded half away from zero, never below 1.
QSize shrunkSize(const QSize &size);
// "webp" when the image writer can write it, else "png".
QByteArray preferredFormat();

struct Options
{
    QByteArray format; // empty: preferredFormat()
    int dataUrlLimit = DataUrlLimit;
    // Told of every encoding attempt: the picture's size, the quality and the data URL's length
    // (0 when the attempt produced nothing).
    std::function<void(const QSize &size, int quality, qsizetype length)> onAttempt;
};

// The picture at `imageUrl` as a data URL ("data:image/<format>;base64,…") of at most
// options.dataUrlLimit characters, its stored orientation applied. On failure "" and *error holds
// the English text for the user. Only a file on this machine is read: any other address, and a
// file URL naming a host (a network share), is refused like an unreadable file.
QString prepareContent(const QUrl &imageUrl, QString *error, const Options &options = Options());

} // namespace TicketImage
