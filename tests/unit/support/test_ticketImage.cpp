/*
 * Tests the preparation of ticket images: bounding and shrinking sizes, refusing bad sources,
 * reading and orienting pictures, and the encode-and-retry loop that must fit a data URL under a
 * limit. Fixtures are built in memory (seeded noise, two-colour halves, hand-made PNG, BMP and
 * EXIF JPEG bytes) and written into a temporary directory by file(). prepare() wraps
 * TicketImage::prepareContent. When it is given a list, it hooks Options::onAttempt to record each
 * encoding's size, quality and data-URL length, so tests can assert the exact sequence of tries.
 * The expected shrink steps in the data rows match scaling by 0.82 with rounding, for example 600
 * to 492.
 */
#include "testEnvironment.h"
#include "ticketImage.h"

#include <QApplication>
#include <QBuffer>
#include <QImageWriter>
#include <QRandomGenerator>
#include <QtEndian>

using TicketImage::Options;

namespace {

// Encodes image into a byte array through an in-memory QBuffer, so tests get file contents without
// touching disk; format is a Qt writer format name such as "png" or "jpeg".
QByteArray encoded(const QImage &image, const char *format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter(&buffer, format).write(image);
    return bytes;
}

// Full-range noise: what compresses worst.
QImage noise(const QSize &size)
{
    // A fixed seed keeps the noise, and so every encoded length and attempt count, the same on
    // every run.
    QRandomGenerator random(2026);
    QImage image(size, QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y) {
        // Writes whole pixels per scanline: in Format_RGB32 each pixel is one quint32, and the
        // high byte is forced to 0xff so only the colour channels are random.
        auto *line = reinterpret_cast<quint32 *>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x)
            line[x] = 0xff000000u | random.generate();
    }
    return image;
}

// Left half red, right half blue.
QImage halves(const QSize &size)
{
    QImage image(size, QImage::Format_RGB32);
    // Fill red first, then paint the columns from width / 2 onward blue; with an odd width the
    // middle column goes to the blue side.
    image.fill(Qt::red);
    for (int y = 0; y < size.height(); ++y)
        for (int x = size.width() / 2; x < size.width(); ++x)
            image.setPixel(x, y, qRgb(0, 0, 255));
    return image;
}

// Bitwise CRC-32 as PNG chunk trailers require: start at all ones, fold in each byte low bit
// first, and invert the result at the end.
quint32 crc32(const QByteArray &bytes)
{
    quint32 crc = 0xffffffffu;
    for (const char byte : bytes) {
        crc ^= quint8(byte);
        // 0u - (crc & 1u) is all ones when the low bit is set and zero otherwise, so the
        // polynomial is XORed in only on a set bit, without a branch.
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

QByteArray bigEndian32(quint32 value)
{
    // Four zero bytes are allocated first because qToBigEndian writes into existing storage and
    // does not grow the array.
    QByteArray bytes(4, '\0');
    qToBigEndian(value, bytes.data());
    return bytes;
}

// A PNG that claims its size and holds (almost) no pixels.
QByteArray pngHeaderOnly(quint32 width, quint32 height)
{
    // Each PNG chunk is the data length, the type, the data, then the CRC of type plus data; the
    // length counts neither the type nor the CRC.
    const auto chunk = [](const QByteArray &type, const QByteArray &data) {
        return bigEndian32(quint32(data.size())) + type + data + bigEndian32(crc32(type + data));
    };
    const QByteArray header = bigEndian32(width) + bigEndian32(height)
        + QByteArray::fromHex("08020000"
                              "00");
    // qCompress puts a four-byte size in front of its zlib output, and mid(4) strips it. That
    // leaves a valid stream that inflates to only 16 bytes, far fewer than a 64 by 48 picture
    // needs, so decoding fails after the header reads fine.
    const QByteArray pixels = qCompress(QByteArray(16, '\0')).mid(4); // a zlib stream, far too short
    return QByteArray::fromHex("89504e470d0a1a0a") + chunk("IHDR", header) + chunk("IDAT", pixels)
        + chunk("IEND", QByteArray());
}

// A 24-bit BMP header claiming its size, with no pixels after it.
QByteArray bmpHeaderOnly(qint32 width, qint32 height)
{
    // 54 bytes is the 14-byte file header plus the 40-byte info header. The file size at offset 2
    // and the pixel offset at 10 are both 54, so the file ends exactly where the pixels should
    // start.
    QByteArray bytes(54, '\0');
    bytes[0] = 'B';
    bytes[1] = 'M';
    qToLittleEndian<quint32>(54, bytes.data() + 2);
    qToLittleEndian<quint32>(54, bytes.data() + 10);
    qToLittleEndian<quint32>(40, bytes.data() + 14);
    // Width and height are written as signed fields, as BMP stores them.
    qToLittleEndian<qint32>(width, bytes.data() + 18);
    qToLittleEndian<qint32>(height, bytes.data() + 22);
    qToLittleEndian<quint16>(1, bytes.data() + 26);
    qToLittleEndian<quint16>(24, bytes.data() + 28);
    return bytes;
}

// A JPEG whose EXIF orientation is 6: shown turned a quarter clockwise.
QByteArray jpegTurnedClockwise(const QImage &stored)
{
    const QByteArray tiff = QByteArray::fromHex("4d4d002a00000008" // big-endian, first folder at 8
                                                "0001" // one entry
                                                "011200030000000100060000" // orientation = 6
                                                "00000000");
    const QByteArray payload = QByteArray("Exif\0\0", 6) + tiff;
    // An APP1 segment: the marker, a two-byte length filled in below, then the Exif payload.
    QByteArray segment = QByteArray::fromHex("ffe1") + QByteArray(2, '\0') + payload;
    // The segment length counts its own two length bytes but not the marker, hence payload size
    // plus 2.
    qToBigEndian<quint16>(quint16(payload.size() + 2), segment.data() + 2);
    QByteArray jpeg = encoded(stored, "jpeg");
    return jpeg.insert(2, segment); // right after the start-of-image marker
}

QImage decodeDataUrl(const QString &dataUrl)
{
    // Everything after the first comma is taken as base64; with no comma, indexOf gives -1 and the
    // whole string is decoded.
    const qsizetype comma = dataUrl.indexOf(QLatin1Char(','));
    return QImage::fromData(QByteArray::fromBase64(dataUrl.mid(comma + 1).toLatin1()));
}

// One record per encoding reported through Options::onAttempt: the pixel size tried, the quality,
// and the resulting data-URL length.
struct Attempt
{
    QSize size;
    int quality;
    qsizetype length;
};

} // namespace

// Reading, bounding and encoding a picture for a reply, from files made in the test.
class TestTicketImage : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;

    // Writes content under the temporary directory and returns a file URL to it; a failed or short
    // write stops the whole run with qFatal rather than letting tests run against a bad fixture.
    QUrl file(const QString &name, const QByteArray &content)
    {
        QFile out(m_dir.filePath(name));
        if (!out.open(QIODevice::WriteOnly) || out.write(content) != content.size())
            qFatal("cannot write fixture %s", qPrintable(name));
        return QUrl::fromLocalFile(out.fileName());
    }

    // Options is taken by value, so hooking onAttempt here never changes the caller's copy; the
    // lambda keeps a raw pointer to attempts, so the list must outlive the call, and each caller
    // reads it right after prepareContent returns.
    QString prepare(const QUrl &url, QString *error, QList<Attempt> *attempts = nullptr,
                    Options options = Options())
    {
        if (attempts) {
            options.onAttempt = [attempts](const QSize &size, int quality, qsizetype length) {
                attempts->append({ size, quality, length });
            };
        }
        return TicketImage::prepareContent(url, error, options);
    }

private slots:
    // The expected results fit the size inside 3840 by 2160, keeping the aspect and never
    // enlarging. For 4000 by 3000 the height ratio 2160/3000 = 0.72 is the smaller one, giving
    // 2880 by 2160; for 100 by 5000 the factor 0.432 gives a width of 43.2, kept as 43.
    void boundedSize_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QSize>("bounded");
        QTest::newRow("4:3 photo") << QSize(4000, 3000) << QSize(2880, 2160);
        QTest::newRow("exactly the bound") << QSize(3840, 2160) << QSize(3840, 2160);
        QTest::newRow("small, never enlarged") << QSize(12, 9) << QSize(12, 9);
        QTest::newRow("tall strip") << QSize(100, 5000) << QSize(43, 2160);
        QTest::newRow("wide panorama") << QSize(7680, 2160) << QSize(3840, 1080);
        QTest::newRow("one pixel wide") << QSize(1, 100000) << QSize(1, 2160);
        QTest::newRow("one pixel high") << QSize(100000, 1) << QSize(3840, 1);
    }
    void boundedSize()
    {
        QFETCH(QSize, size);
        QFETCH(QSize, bounded);
        QCOMPARE(TicketImage::boundedSize(size), bounded);
    }

    // Each row shrinks by about 0.82 and rounds: 100 by 60 gives 82 by 49.2, so 82 by 49; 25 gives
    // 20.5, rounded up to 21; 2 gives 1.64, back to 2, so shrinking stops there; 1 stays 1.
    void shrunkSize_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QSize>("shrunk");
        QTest::newRow("plain") << QSize(100, 60) << QSize(82, 49);
        QTest::newRow("half rounds away from zero") << QSize(25, 25) << QSize(21, 21);
        QTest::newRow("two stays two") << QSize(2, 2) << QSize(2, 2);
        QTest::newRow("never below one") << QSize(1, 1) << QSize(1, 1);
    }
    void shrunkSize()
    {
        QFETCH(QSize, size);
        QFETCH(QSize, shrunk);
        QCOMPARE(TicketImage::shrunkSize(size), shrunk);
    }

    // Every row must fail with an empty result, and the message separates three cases: sources
    // that cannot be read, content no reader recognises, and claimed sizes over the cap.
    void refused_data()
    {
        QTest::addColumn<QUrl>("url");
        QTest::addColumn<QString>("error");
        const QString unreadable = QStringLiteral("Failed to read ticket image");
        const QString tooLarge = QStringLiteral("Ticket image exceeds maximum size");
        const QByteArray png = encoded(halves(QSize(8, 8)), "png");
        QTest::newRow("web address") << QUrl("https://images.example/cat.png") << unreadable;
        QTest::newRow("resource") << QUrl("qrc:/branding/logo.svg") << unreadable;
        QTest::newRow("network share") << QUrl("file://fileserver/share/cat.png") << unreadable;
        // A bare path parsed as a QUrl has no file scheme, so it is refused although the file
        // exists.
        QTest::newRow("no scheme") << QUrl(file("plain.png", png).toLocalFile()) << unreadable;
        QTest::newRow("missing file") << QUrl::fromLocalFile(m_dir.filePath("missing.png")) << unreadable;
        QTest::newRow("folder") << QUrl::fromLocalFile(m_dir.path()) << unreadable;
#ifdef Q_OS_UNIX
        // Reading /dev/zero never ends; the row expects it to be refused as unreadable rather than
        // read without bound.
        QTest::newRow("endless device") << QUrl::fromLocalFile("/dev/zero") << unreadable;
#endif
        QTest::newRow("text named .png")
            << file("notes.png", "just some notes\n") << QStringLiteral("Unsupported ticket image format");
        QTest::newRow("empty file") << file("empty.png", QByteArray())
                                    << QStringLiteral("Unsupported ticket image format");
        // The header parses but the pixel stream is too short, so this failure comes from
        // decoding, not from the size check.
        QTest::newRow("header without pixels") << file("cut.png", pngHeaderOnly(64, 48)) << unreadable;
        // 100000 by 100000 is ten billion pixels, refused on the size the header claims.
        QTest::newRow("header claims 10 gigapixels")
            << file("bomb.png", pngHeaderOnly(100000, 100000)) << tooLarge;
        // 9000 by 9000 is 81 million pixels; together with the BMP row below, this puts the pixel
        // cap between 49 and 81 million.
        QTest::newRow("header claims 81 megapixels")
            << file("big.png", pngHeaderOnly(9000, 9000)) << tooLarge;
        // Under the pixel cap, but a format decoded whole would need more memory than Qt allows.
        QTest::newRow("BMP of 49 megapixels") << file("big.bmp", bmpHeaderOnly(7000, 7000)) << tooLarge;
    }
    void refused()
    {
        QFETCH(QUrl, url);
        QFETCH(QString, error);
        // Seeded with a marker so the comparison proves prepareContent actually wrote the error.
        QString actual = QStringLiteral("untouched");
        QVERIFY(prepare(url, &actual).isEmpty());
        QCOMPARE(actual, error);
    }

    // Each row gives a file and the pixel size that the returned picture must decode to.
    void read_data()
    {
        QTest::addColumn<QUrl>("url");
        QTest::addColumn<QSize>("size");
        QTest::newRow("PNG") << file("shot.png", encoded(halves(QSize(300, 200)), "png")) << QSize(300, 200);
        QTest::newRow("JPEG named .png: the content decides")
            << file("photo.png", encoded(halves(QSize(64, 48)), "jpeg")) << QSize(64, 48);
        QTest::newRow("EXIF turned") << file("turned.jpg", jpegTurnedClockwise(halves(QSize(40, 20))))
                                     << QSize(20, 40);
        // Decoded at the bounded size straight away.
        QTest::newRow("JPEG beyond the bound")
            << file("large.jpg", encoded(halves(QSize(4000, 3000)), "jpeg")) << QSize(2880, 2160);
        // A stored 3000 by 4000 picture shows as 4000 by 3000 after the turn, which bounds to 2880
        // by 2160, so orientation must be applied before bounding.
        QTest::newRow("EXIF turned beyond the bound")
            << file("large-turned.jpg", jpegTurnedClockwise(halves(QSize(3000, 4000)))) << QSize(2880, 2160);
        QTest::newRow("tall PNG") << file("tall.png", encoded(halves(QSize(100, 5000)), "png"))
                                  << QSize(43, 2160);
    }
    void read()
    {
        QFETCH(QUrl, url);
        QFETCH(QSize, size);
        QString error;
        QList<Attempt> attempts;
        const QString dataUrl = prepare(url, &error, &attempts);
        QVERIFY2(!dataUrl.isEmpty(), qPrintable(error));
        QVERIFY(error.isEmpty());
        // The data URL names whichever format TicketImage::preferredFormat picks at run time.
        const QString prefix = "data:image/" + TicketImage::preferredFormat() + ";base64,";
        QVERIFY(dataUrl.startsWith(prefix));
        QVERIFY(dataUrl.size() <= TicketImage::DataUrlLimit);
        // The first encoding fits: highest quality, bounded size.
        QCOMPARE(attempts.size(), 1);
        QCOMPARE(attempts.first().quality, 82);
        // The reported length is the length of the full data URL, prefix included, not of the raw
        // encoded bytes.
        QCOMPARE(attempts.first().length, dataUrl.size());
        QCOMPARE(decodeDataUrl(dataUrl).size(), size);
    }

    void orientationIsApplied()
    {
        QString error;
        const QImage shown
            = decodeDataUrl(prepare(file("turn.jpg", jpegTurnedClockwise(halves(QSize(40, 20)))), &error));
        QCOMPARE(shown.size(), QSize(20, 40));
        // A quarter turn clockwise puts the left (red) half on top.
        const QColor top = shown.pixelColor(10, 5);
        const QColor bottom = shown.pixelColor(10, 35);
        QVERIFY2(top.red() > 200 && top.blue() < 60, qPrintable(top.name()));
        QVERIFY2(bottom.blue() > 200 && bottom.red() < 60, qPrintable(bottom.name()));
    }

    void preferredFormatFollowsTheWriter()
    {
        QCOMPARE(TicketImage::preferredFormat(),
                 QImageWriter::supportedImageFormats().contains("webp") ? QByteArray("webp")
                                                                        : QByteArray("png"));
    }

    // Without WebP: one PNG encoding per pass, shrinking until the data URL fits.
    void pngShrinksOncePerPass()
    {
        // Forcing "png" exercises the fallback path even where a WebP writer is available.
        Options options;
        options.format = "png";
        QString error;
        QList<Attempt> attempts;
        const QString dataUrl
            = prepare(file("noise.png", encoded(noise(QSize(600, 600)), "png")), &error, &attempts, options);
        QVERIFY2(!dataUrl.isEmpty(), qPrintable(error));
        QVERIFY(dataUrl.startsWith("data:image/png;base64,"));
        QVERIFY(dataUrl.size() <= TicketImage::DataUrlLimit);
        // The first encoding at 600 by 600 exceeds the limit and the second, at 600 × 0.82 = 492,
        // fits; both use quality 82 rather than stepping down a ladder.
        QCOMPARE(attempts.size(), 2);
        QCOMPARE(attempts[0].size, QSize(600, 600));
        QCOMPARE(attempts[0].quality, 82);
        QVERIFY(attempts[0].length > TicketImage::DataUrlLimit);
        QCOMPARE(attempts[1].size, QSize(492, 492));
        QCOMPARE(attempts[1].quality, 82);
        QCOMPARE(decodeDataUrl(dataUrl).size(), QSize(492, 492));
    }

    void ladderAndPasses_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QByteArray>("format");
        QTest::addColumn<QList<QSize>>("passes");
        QTest::addColumn<bool>("producesBytes");
        // Nothing fits a limit of 0: every quality is tried until the size stops changing.
        QTest::newRow("until the size stops changing")
            << QSize(8, 8) << QByteArray()
            << QList<QSize> { { 8, 8 }, { 7, 7 }, { 6, 6 }, { 5, 5 }, { 4, 4 }, { 3, 3 }, { 2, 2 } } << true;
        // 100 by 60 could shrink further, from 17 by 10 to 14 by 8, but the row expects the tenth
        // pass to be the last.
        QTest::newRow("at most ten passes")
            << QSize(100, 60) << QByteArray()
            << QList<QSize> { { 100, 60 }, { 82, 49 }, { 67, 40 }, { 55, 33 }, { 45, 27 },
                              { 37, 22 },  { 30, 18 }, { 25, 15 }, { 21, 12 }, { 17, 10 } }
            << true;
        // A 1 by 1 picture cannot shrink, so there is one pass; with no such writer every quality
        // yields zero bytes, and the error reports a conversion failure rather than an oversize.
        QTest::newRow("a writer that fails, one pixel")
            << QSize(1, 1) << QByteArray("nosuchformat") << QList<QSize> { { 1, 1 } } << false;
    }
    void ladderAndPasses()
    {
        QFETCH(QSize, size);
        QFETCH(QByteArray, format);
        QFETCH(QList<QSize>, passes);
        QFETCH(bool, producesBytes);
        Options options;
        options.format = format;
        // A limit of 0 means no encoding ever fits, so the loop runs to its end and the test sees
        // every attempt.
        options.dataUrlLimit = 0;
        QString error;
        QList<Attempt> attempts;
        QVERIFY(
            prepare(file("ladder.png", encoded(noise(size), "png")), &error, &attempts, options).isEmpty());
        QCOMPARE(error,
                 producesBytes ? QStringLiteral("Ticket image exceeds maximum size")
                               : QStringLiteral("Failed to convert ticket image"));
        // Each pass walks the whole quality ladder: attempt i belongs to pass i / ladder length
        // and uses rung i % ladder length. With a ladder of length L, attempt L + 1 is the second
        // rung of the second pass.
        QCOMPARE(attempts.size(), passes.size() * int(TicketImage::QualityLadder.size()));
        for (int i = 0; i < attempts.size(); ++i) {
            const auto ladder = TicketImage::QualityLadder.size();
            QCOMPARE(attempts[i].size, passes[i / int(ladder)]);
            QCOMPARE(attempts[i].quality, TicketImage::QualityLadder[size_t(i) % ladder]);
            QCOMPARE(attempts[i].length > 0, producesBytes);
        }
    }

    // The first call's own length becomes the limit. At exactly that limit one attempt still
    // suffices, which shows the limit is inclusive, while one character less forces further
    // attempts.
    void limitIsInclusive()
    {
        const QUrl url = file("inclusive.png", encoded(noise(QSize(64, 64)), "png"));
        QString error;
        QList<Attempt> first;
        const QString exact = prepare(url, &error, &first);
        QCOMPARE(first.size(), 1);
        Options options;
        options.dataUrlLimit = int(exact.size());
        QList<Attempt> atLimit;
        QCOMPARE(prepare(url, &error, &atLimit, options), exact);
        QCOMPARE(atLimit.size(), 1);
        options.dataUrlLimit = int(exact.size()) - 1;
        QList<Attempt> belowLimit;
        const QString lower = prepare(url, &error, &belowLimit, options);
        QVERIFY(belowLimit.size() > 1);
        // Below the limit the result may be empty or a shorter data URL, never the same one.
        QVERIFY(lower.isEmpty() || lower.size() < exact.size());
    }
};

BRINDLOW_TEST_MAIN(TestTicketImage)
#include "test_ticketImage.moc"
