#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>
#include <QStringView>

#include <optional>

// The one way a picture from the backend reaches a decoder: announcement pictures, ticket image
// replies, payment-method icons, whether they come inline (data:) or over https. Before any
// decoder sees the bytes their container is walked here, structure by structure, without
// decoding a pixel:
//
// - PNG: the critical chunks in their order, and of the others only the few that change how the
//   picture looks, small ones; text chunks (which the decoder inflates up front, each up to
//   megabytes), large profiles and everything else are dropped from the bytes handed on. The
//   image data must not inflate past the picture's rows (the decoder inflates it to its end).
// - JPEG: baseline or progressive with a handful of scans (each scan is a pass over every block
//   of the picture: thousands of them keep a decoder busy for minutes), bounded metadata.
// - GIF and WebP: a bounded number of frames; a lossless WebP stream is read as far as its
//   groups of codes, whose tables the decoder makes before a pixel; BMP: sizes that agree with
//   each other.
//
// Anything else is refused, whatever its label or address says: SVG above all, which may name
// files and network shares that its decoder then opens. A picture that passes decodes within
// the bounds below at any size; decode() reads it at the size it is shown at.
namespace PictureGate {

enum class Format
{
    Png,
    Jpeg,
    Gif,
    WebP,
    Bmp
};

// Encoded bytes of one picture: a phone photo or a large screenshot.
inline constexpr qint64 MaxPictureBytes = 12 * 1024 * 1024;
// Pixels of the picture as stored (a 64-megapixel photo decodes at a fraction of it).
inline constexpr qint64 MaxPixels = qint64(64) * 1024 * 1024;
// Memory the decoder holds at once beyond its output at display size, as measured with each
// format's decoder read the way the window reads it (Picture::decodeBytes): the whole picture
// where the format is not decoded smaller, in bytes as the reader holds and converts it (a 16-bit
// PNG up to 16 bytes a pixel, an interlaced one with alpha 8, a palette one 6), a JPEG's
// coefficients when it comes in passes (progressive, or scans of one component each) and its
// pixels at an eighth of each side, a WebP animation's canvas three times over, a lossless
// WebP's tables, a PNG colour profile at the size it gives, metadata kept.
inline constexpr qint64 MaxDecodeBytes = 64 * 1024 * 1024;
// Scans of one JPEG (encoders write 1 to 10 or so).
inline constexpr int MaxJpegScans = 16;
// Frames of an animation (only the first is shown; a decoder may walk them all to count them).
inline constexpr int MaxFrames = 256;
// A PNG colour profile kept; larger ones are dropped (their text inflates up front), and so is one
// that says it inflates to more than MaxPngProfileInflated (real ones take kilobytes).
inline constexpr qint64 MaxPngProfileBytes = 8 * 1024;
inline constexpr qint64 MaxPngProfileInflated = 1024 * 1024;
// Metadata of a JPEG or WebP (Exif, colour profile, comments), all segments together.
inline constexpr qint64 MaxMetadataBytes = 1024 * 1024;

struct Limits
{
    qint64 maxBytes = MaxPictureBytes;
    qint64 maxPixels = MaxPixels;
    qint64 maxDecodeBytes = MaxDecodeBytes;
    // The bytes are the start of a longer picture (a header check): running out of them is no
    // fault, and what was seen is judged.
    bool prefixOnly = false;
    // A PNG's image data is inflated to see that it stops at its rows: the one check whose work
    // grows with the picture's pixels (up to the rows' raw size, tens of milliseconds) rather than
    // with its bytes. A caller on the window's thread leaves it out; the walk on the thread that
    // decodes must make it.
    bool inflateData = true;
};

struct Picture
{
    Format format = Format::Png;
    QSize size; // as stored, before any orientation
    // What a decoder may be handed: the bytes as they came, or for a PNG without the chunks
    // dropped, for a JPEG without what follows its end.
    QByteArray bytes;
    // What its decoder holds at once beyond the output at display size (see MaxDecodeBytes).
    qint64 decodeBytes = 0;
};

// The picture in `bytes` when its container is one of the five and within `limits`; otherwise
// nothing, and *refusal says why (English, for the log).
std::optional<Picture> admit(const QByteArray &bytes, const Limits &limits = Limits(),
                             QString *refusal = nullptr);

// "png", "jpeg", "gif", "webp", "bmp": the name the image reader knows the format by.
QByteArray formatName(Format format);

// True for an address that starts "data:image/<png|jpeg|gif|webp|bmp>;base64," (any letter
// case): the only inline addresses a backend picture may have.
bool isInlineAddress(QStringView address);

// The bytes of such an address of at most `maxChars` characters (surrounding blanks and line
// breaks in the base64 tolerated); with `prefixBytes` > 0 only about that many of its first
// bytes. Nothing for any other address, or base64 that does not decode.
std::optional<QByteArray> inlineBytes(QStringView address, qsizetype maxChars, qsizetype prefixBytes = 0);

// The canonical inline address of an admitted picture: "data:image/<format>;base64,<bytes>".
QString inlineAddress(const Picture &picture);

// The admitted picture decoded to fit inside `box` (aspect ratio kept, never enlarged; an invalid
// box: at its own size), its stored orientation applied. A null image when the decoder fails.
QImage decode(const Picture &picture, const QSize &box);

} // namespace PictureGate
