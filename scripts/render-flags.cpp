// Renders the country flags of the route picker from Debian's iso-flags-svg package (public-domain
// 4:3 artwork) into flags/<iso>.png, 96x72 RGBA, one per known country plus uk.png (the same
// picture as gb.png). Run it through the build: cmake --build <build-dir> --target render-flags
//
//   brindlow-render-flags <svg-dir> <out-dir>

#include "countries.h"

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>

#include <cstdio>

namespace {

constexpr int flagWidth = 96;
constexpr int flagHeight = 72;

bool renderFlag(const QString &svgPath, const QString &pngPath)
{
    QSvgRenderer renderer(svgPath);
    if (!renderer.isValid()) {
        std::fprintf(stderr, "cannot read %s\n", qPrintable(svgPath));
        return false;
    }
    QImage image(flagWidth, flagHeight, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    renderer.render(&painter, QRectF(0, 0, flagWidth, flagHeight));
    painter.end();

    // A flag covers its whole rectangle, but antialiasing leaves seams of partial coverage where
    // two shapes meet and along some edges. Un-premultiplied, those pixels hold the blend of the
    // shapes around them: make them opaque rather than let the background show through.
    QImage flag = image.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < flag.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(flag.scanLine(y));
        for (int x = 0; x < flag.width(); ++x)
            line[x] = qRgba(qRed(line[x]), qGreen(line[x]), qBlue(line[x]), 255);
    }
    if (!flag.save(pngPath, "PNG")) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(pngPath));
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s <svg-dir> <out-dir>\n", argv[0]);
        return 2;
    }
    const QDir svgDir(QString::fromLocal8Bit(argv[1]));
    const QDir outDir(QString::fromLocal8Bit(argv[2]));
    if (!QDir().mkpath(outDir.absolutePath())) {
        std::fprintf(stderr, "cannot create %s\n", argv[2]);
        return 1;
    }

    QList<QPair<QString, QString>> jobs; // svg name, png name
    for (const Country &country : knownCountries()) {
        const QString code = country.isoCode.toLower();
        jobs.append({ code, code });
    }
    // Nodes are often labelled "UK"; give that label the British flag too.
    jobs.append({ QStringLiteral("gb"), QStringLiteral("uk") });

    int failures = 0;
    for (const auto &[svg, png] : jobs) {
        if (!renderFlag(svgDir.filePath(svg + QStringLiteral(".svg")),
                        outDir.filePath(png + QStringLiteral(".png"))))
            ++failures;
    }
    std::printf("rendered %lld flags into %s\n", static_cast<long long>(jobs.size() - failures),
                qPrintable(outDir.absolutePath()));
    return failures == 0 ? 0 : 1;
}
