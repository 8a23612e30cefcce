/*
 * Checks a base64 data:image/ address by decoding its payload, whole or only a leading part, and
 * asking Qt's image reader which format the bytes are, judged from the content, and what size
 * their header states. Only the five bitmap formats of the set pass, and the decoded bytes go back
 * in the Header.
 */
#include "inlineImage.h"

#include <QBuffer>
#include <QImageReader>
#include <QSet>

namespace InlineImage {

std::optional<Header> read(const QString &address, qsizetype maxChars, qsizetype prefixBytes)
{
    static const QSet<QByteArray> formats { "png", "jpeg", "gif", "webp", "bmp" };
    const QStringView text = QStringView(address).trimmed();
    if (text.size() > maxChars || !text.startsWith(QLatin1String("data:image/"), Qt::CaseInsensitive))
        return std::nullopt;
    const qsizetype comma = text.indexOf(QLatin1Char(','));
    if (comma < 0 || !text.left(comma).endsWith(QLatin1String(";base64"), Qt::CaseInsensitive))
        return std::nullopt;
    QStringView payload = text.mid(comma + 1);
    // Four characters make three bytes.
    if (prefixBytes > 0)
        payload = payload.left((prefixBytes + 2) / 3 * 4);
    QByteArray encoded = payload.toLatin1();
    encoded.replace(' ', QByteArray()).replace('\n', QByteArray()).replace('\r', QByteArray());
    // Whitespace taken out above can leave a count that is not a multiple of four; chopping the
    // rest keeps the strict decoding from failing on a cut group.
    if (prefixBytes > 0)
        encoded.chop(encoded.size() % 4);
    const auto decoded = QByteArray::fromBase64Encoding(encoded, QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded || decoded.decoded.isEmpty())
        return std::nullopt;

    Header header;
    header.bytes = decoded.decoded;
    QBuffer buffer(&header.bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setDecideFormatFromContent(true);
    header.format = reader.format().toLower();
    if (!formats.contains(header.format))
        return std::nullopt;
    header.size = reader.size();
    return header;
}

} // namespace InlineImage
