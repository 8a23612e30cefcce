#include "heapPeak.h"
#include "hostilePictures.h"
#include "pictureGate.h"
#include "pictureRoads.h"

#include <QGuiApplication>
#include <QTest>

using namespace HostilePictures;

namespace {

QImage filled(const QSize &size, QImage::Format format, const QColor &colour)
{
    QImage image(size, format);
    if (format == QImage::Format_Indexed8) {
        QList<QRgb> greys;
        for (int i = 0; i < 256; ++i)
            greys.append(qRgb(i, i, i));
        image.setColorTable(greys);
    }
    image.fill(colour);
    return image;
}

// A GIF of one frame filling a screen of `screen`.
QByteArray gif(const QSize &screen)
{
    QByteArray out = "GIF89a";
    for (const int side : { screen.width(), screen.height() })
        out += char(side & 0xff) + QByteArray(1, char(side >> 8));
    out += QByteArray("\x80\x00\x00\xff\xff\xff\x00\x00\x00", 9) + "\x2c" + QByteArray(4, '\0');
    for (const int side : { screen.width(), screen.height() })
        out += char(side & 0xff) + QByteArray(1, char(side >> 8));
    return out + QByteArray("\x00\x02\x02\x44\x01\x00", 6) + ';';
}

struct Road
{
    const char *name;
    QSize box;
    bool imageElement; // else PictureGate::decode, as announcements are decoded
};

// A ticket picture on a screen of twice the density, a payment icon, an announcement picture.
constexpr Road roads[] { { "ticket picture", { 1440, 1080 }, true },
                         { "payment icon", { 64, 64 }, true },
                         { "announcement picture", { 640, 2560 }, false } };

} // namespace

// What decoding a picture the gate admitted really takes, watched allocation by allocation on the
// roads the window decodes pictures by: never more than the gate counted for the picture beyond
// its output at display size. A table of the largest pictures the gate admits of every way each
// decoder holds a picture, and of the larger ones it refuses.
class TestPictureMemory : public QObject
{
    Q_OBJECT

private slots:
    void decodesWithinWhatTheGateCounts_data()
    {
        QTest::addColumn<QByteArray>("bytes");

        // PNG: 8-bit colour row by row; interlaced with alpha, palette, grey, 16-bit whole.
        QTest::newRow("PNG, 8-bit RGBA 4096 x 4096") << png(QSize(4096, 4096));
        QTest::newRow("PNG, 8-bit RGBA interlaced 2896 x 2896") << png(QSize(2896, 2896), 8, 6, {}, true);
        QTest::newRow("PNG, 8-bit RGBA interlaced 4096 x 4096") << png(QSize(4096, 4096), 8, 6, {}, true);
        QTest::newRow("PNG, 8-bit RGB interlaced 4096 x 4096") << png(QSize(4096, 4096), 8, 2, {}, true);
        QTest::newRow("PNG, palette 3300 x 3300") << png(QSize(3300, 3300), 8, 3);
        QTest::newRow("PNG, palette 4096 x 4096") << png(QSize(4096, 4096), 8, 3);
        QTest::newRow("PNG, 1-bit grey 3300 x 3300") << png(QSize(3300, 3300), 1, 0, {}, true);
        QTest::newRow("PNG, 16-bit grey with transparency 2048 x 2048")
            << png(QSize(2048, 2048), 16, 0, { pngChunk("tRNS", QByteArray(2, '\0')) });
        QTest::newRow("PNG, 16-bit RGBA 2048 x 2048") << png(QSize(2048, 2048), 16);
        QTest::newRow("PNG, 16-bit RGBA 2896 x 2896") << png(QSize(2896, 2896), 16);
        QTest::newRow("PNG, 16-bit RGB 2896 x 2896") << png(QSize(2896, 2896), 16, 2);
        QTest::newRow("PNG, 8-bit RGBA interlaced 2800 x 2800 with a colour profile of 1 MB")
            << png(QSize(2800, 2800), 8, 6, { profileChunk(1000000) }, true);
        QTest::newRow("PNG, 8-bit RGBA interlaced 2800 x 2800 with a colour profile of 8 MB")
            << png(QSize(2800, 2800), 8, 6, { profileChunk(8000000) }, true);

        // JPEG: in one pass, or in passes that keep every coefficient.
        QTest::newRow("JPEG, baseline photo 4000 x 3000") << photoJpeg(QSize(4000, 3000));
        QTest::newRow("JPEG, 3300 x 3300 in a scan a component") << componentScansJpeg(QSize(3300, 3300), 3);
        QTest::newRow("JPEG, CMYK 2880 x 2880 in a scan a component")
            << componentScansJpeg(QSize(2880, 2880), 4);
        QTest::newRow("JPEG, 8192 x 8192 in a scan a component") << componentScansJpeg(QSize(8192, 8192), 3);
        QTest::newRow("JPEG, progressive grey 5600 x 5600") << scanBombJpeg(5600, 2);

        QTest::newRow("GIF, 4096 x 2048") << gif(QSize(4096, 2048));

        // WebP: lossy, with an alpha channel, lossless with its tables, animated on a canvas.
        QTest::newRow("WebP, lossy 2048 x 2048")
            << written(filled(QSize(2048, 2048), QImage::Format_RGB32, QColor(20, 90, 160)), "webp", 50);
        QTest::newRow("WebP, lossy with alpha 2048 x 2048")
            << written(filled(QSize(2048, 2048), QImage::Format_ARGB32, QColor(20, 90, 160, 90)), "webp", 50);
        QTest::newRow("WebP, lossless 2800 x 2800") << groupsWebp(QSize(2800, 2800), 1);
        QTest::newRow("WebP, lossless 4096 x 4096") << groupsWebp(QSize(4096, 4096), 1);
        QTest::newRow("WebP, lossless naming 900 groups of codes") << groupsWebp(QSize(1024, 1024), 900);
        QTest::newRow("WebP, lossless naming 2,800 groups with a colour cache of 11 bits")
            << groupsWebp(QSize(1024, 1024), 2800, 11);
        QTest::newRow("WebP, lossless naming 65,536 groups of codes") << groupsWebp(QSize(1024, 1024), 65536);
        QTest::newRow("WebP, animation on a 2340 x 2340 canvas") << animatedWebp(QSize(2340, 2340), 2);
        QTest::newRow("WebP, animation on a 2896 x 2896 canvas") << animatedWebp(QSize(2896, 2896), 2);

        // BMP: 8 bits or fewer widened, deeper ones held as they are.
        QTest::newRow("BMP, 8-bit 3300 x 3300")
            << written(filled(QSize(3300, 3300), QImage::Format_Indexed8, Qt::black), "bmp");
        QTest::newRow("BMP, 1-bit 4000 x 4000")
            << written(QImage(QSize(4000, 4000), QImage::Format_Mono), "bmp");
        QTest::newRow("BMP, 24-bit 2000 x 2000")
            << written(filled(QSize(2000, 2000), QImage::Format_RGB32, Qt::gray), "bmp");
    }

    void decodesWithinWhatTheGateCounts()
    {
        QFETCH(QByteArray, bytes);
        const auto picture = PictureGate::admit(bytes);
        if (!picture)
            return; // refused: no decoder sees it
        QVERIFY(picture->decodeBytes <= PictureGate::MaxDecodeBytes);
        for (const Road &road : roads) {
            qint64 peak = 0;
            QImage image;
            {
                const HeapPeak watch;
                image = road.imageElement ? PictureRoads::asImageElement(picture->bytes, road.box)
                                          : PictureGate::decode(*picture, road.box);
                peak = watch.bytes();
            }
            QVERIFY2(!image.isNull(), road.name);
            const qint64 promised = picture->decodeBytes + PictureRoads::outputAllowance(road.box);
            QVERIFY2(
                peak <= promised,
                qPrintable(QStringLiteral("%1: %2 MiB at once, %3 MiB counted beyond the output's %4 MiB")
                               .arg(QLatin1String(road.name))
                               .arg(double(peak) / (1 << 20), 0, 'f', 1)
                               .arg(double(picture->decodeBytes) / (1 << 20), 0, 'f', 1)
                               .arg(double(PictureRoads::outputAllowance(road.box)) / (1 << 20), 0, 'f', 1)));
        }
    }

    // The watch itself sees an allocation however briefly it lives.
    void watchSeesWhatWasHeld()
    {
        const HeapPeak watch;
        {
            const QByteArray held(48 << 20, 'x');
            QCOMPARE(held.size(), 48 << 20);
        }
        QVERIFY(watch.bytes() >= qint64(48) << 20);
        QVERIFY(watch.bytes() < qint64(49) << 20);
    }
};

QTEST_MAIN(TestPictureMemory)
#include "test_pictureMemory.moc"
