#pragma once

#include <QColor>
#include <QQuickImageProvider>
#include <QString>

#include <optional>

// The interface's icons drawn in one colour, for `AppIcon`: "image://icon/<name>?color=<hex>" draws
// the resource ":/icons/<name>.svg" with every shape in that colour, keeping the drawing's own alpha
// (soft edges stay soft). <hex> is "rrggbb" or "aarrggbb" (the order of QColor and QML colour texts).
// The picture is made on the CPU, so it also shows under the software scene graph.
class TintedIconProvider : public QQuickImageProvider
{
public:
    // A larger request is scaled down to fit this square: an icon never needs more, and a bad
    // source size must not ask for gigabytes.
    static constexpr int MaximumSide = 1024;

    struct Request
    {
        QString name;
        QColor color;
    };

    TintedIconProvider();

    // A null image for an unknown icon or a malformed id. `size` receives the drawing's own size.
    QImage requestImage(const QString &id, QSize *size, const QSize &requestedSize) override;

    static std::optional<Request> parseId(const QString &id);
    // The size of the picture for a drawing of `natural` size: `requested` with the drawing's
    // proportions kept (a side of 0 or less is free), capped at MaximumSide.
    static QSize renderSize(const QSize &natural, const QSize &requested);
};
