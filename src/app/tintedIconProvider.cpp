/*
 * Serves single-colour icons to QML. The id is parsed into an icon name and a colour, the matching
 * SVG resource is rendered at a size worked out from the drawing's size and the requested size,
 * and then every pixel is repainted in the requested colour while its alpha is kept. Any failure
 * along the way logs a warning and returns a null image. parseId and renderSize are static and use
 * no state, so they can be called on their own.
 */
#include "tintedIconProvider.h"

#include <QDebug>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>

#include <algorithm>

namespace {

// Allows only lower-case ASCII letters, digits and "-", so a name can contain neither "/" nor "."
// and cannot point outside ":/icons/".
bool isIconName(QStringView name)
{
    if (name.isEmpty())
        return false;
    for (const QChar c : name) {
        const bool allowed = (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
            || (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char('-');
        if (!allowed)
            return false;
    }
    return true;
}

bool isHexDigit(QChar c)
{
    return (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
        || (c >= QLatin1Char('a') && c <= QLatin1Char('f'))
        || (c >= QLatin1Char('A') && c <= QLatin1Char('F'));
}

// Needs exactly 6 or 8 hex digits. Six digits are given full alpha, so "ff0000" becomes
// 0xffff0000, while eight are read as AARRGGBB just as written.
std::optional<QColor> parseColor(QStringView hex)
{
    if ((hex.size() != 6 && hex.size() != 8) || !std::all_of(hex.begin(), hex.end(), isHexDigit))
        return std::nullopt;
    const uint value = hex.toUInt(nullptr, 16);
    return QColor::fromRgba(hex.size() == 6 ? (0xff000000u | value) : value);
}

} // namespace

TintedIconProvider::TintedIconProvider()
    : QQuickImageProvider(QQuickImageProvider::Image)
{
}

std::optional<TintedIconProvider::Request> TintedIconProvider::parseId(const QString &id)
{
    const qsizetype queryStart = id.indexOf(QLatin1Char('?'));
    // With no "?" the whole id is the name and the colour stays black. With one, the query must be
    // "color=" followed by the hex, so "plus?color=80ff0000" gives "plus" in half-transparent red,
    // and any other key or extra text rejects the id.
    const QStringView name = QStringView(id).left(queryStart < 0 ? id.size() : queryStart);
    if (!isIconName(name))
        return std::nullopt;
    Request request { name.toString(), QColor(Qt::black) };
    if (queryStart < 0)
        return request;
    const QStringView query = QStringView(id).mid(queryStart + 1);
    const QLatin1String colorKey("color=");
    if (!query.startsWith(colorKey))
        return std::nullopt;
    const std::optional<QColor> color = parseColor(query.mid(colorKey.size()));
    if (!color)
        return std::nullopt;
    request.color = *color;
    return request;
}

QSize TintedIconProvider::renderSize(const QSize &natural, const QSize &requested)
{
    // A drawing with no default size is treated as 24×24. Example: natural 24×24 with a request of
    // 0×48 gives 48×48; a request of 4000×2000 keeps the aspect ratio as 2000×2000, and the cap
    // then brings it down to 1024×1024.
    const QSize base = natural.isEmpty() ? QSize(24, 24) : natural;
    const int width = requested.width();
    const int height = requested.height();
    QSize size;
    if (width <= 0 && height <= 0)
        size = base;
    else if (width <= 0)
        size = QSize(qRound(qreal(base.width()) * height / base.height()), height);
    else if (height <= 0)
        size = QSize(width, qRound(qreal(base.height()) * width / base.width()));
    else
        size = base.scaled(requested, Qt::KeepAspectRatio);
    if (size.width() > MaximumSide || size.height() > MaximumSide)
        size = size.scaled(MaximumSide, MaximumSide, Qt::KeepAspectRatio);
    // Keeps at least 1×1, so rounding a very thin request can never produce an empty image.
    return size.expandedTo(QSize(1, 1));
}

QImage TintedIconProvider::requestImage(const QString &id, QSize *size, const QSize &requestedSize)
{
    const std::optional<Request> request = parseId(id);
    if (!request) {
        qWarning() << "[TintedIconProvider] Malformed icon id" << id;
        return {};
    }
    QFile file(QStringLiteral(":/icons/%1.svg").arg(request->name));
    if (!file.open(QIODevice::ReadOnly)) {
        qWarning() << "[TintedIconProvider] Unknown icon" << request->name;
        return {};
    }
    // The drawings paint in "currentColor". Only their alpha counts here, so they are drawn in plain
    // black rather than in whatever an unset current colour means to the renderer.
    QByteArray svg = file.readAll();
    svg.replace("currentColor", "#000000");
    QSvgRenderer renderer(svg);
    if (!renderer.isValid()) {
        qWarning() << "[TintedIconProvider] Unreadable icon" << request->name;
        return {};
    }

    const QSize natural = renderer.defaultSize();
    const QSize target = renderSize(natural, requestedSize);
    QImage image(target, QImage::Format_ARGB32_Premultiplied);
    if (image.isNull())
        return {};
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    renderer.render(&painter, QRectF(QPointF(0, 0), QSizeF(target)));
    // SourceIn multiplies the fill colour by the alpha already drawn, so transparent areas stay
    // transparent and soft edges keep their softness.
    painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    painter.fillRect(image.rect(), request->color);
    painter.end();

    if (size)
        *size = natural.isEmpty() ? target : natural;
    return image;
}
