#pragma once

#include <QByteArray>
#include <QSize>
#include <QString>

#include <optional>

// Pictures that the backend sends inline, as "data:image/<type>;base64,<bytes>" addresses (image
// replies in ticket threads, images in announcements): read far enough to know what they are
// before anything decodes their pixels.
namespace InlineImage {

struct Header
{
    QByteArray format; // as the decoder named it from the content: "png", "jpeg", "gif", "webp", "bmp"
    QSize size; // as the header states it; invalid when the bytes read did not tell
    QByteArray bytes; // the bytes decoded (all of them, or the first `prefixBytes`)
};

// The picture of `address` when it is a base64 data:image/ address of at most `maxChars`
// characters whose content one of the bitmap formats above recognises. `prefixBytes` > 0 decodes
// only that many bytes, enough for the header of every usual file. Nothing else (another scheme,
// no base64, SVG and other formats that may refer to more) is a picture.
std::optional<Header> read(const QString &address, qsizetype maxChars, qsizetype prefixBytes = 0);

} // namespace InlineImage
