/*
 * Builds pictures of each format byte by byte, sound ones and ones crafted to exhaust memory or
 * misstate their size, and checks which ones PictureGate::admit lets through under various Limits.
 * Each data slot fills a table whose columns the matching test slot reads by name with QFETCH or
 * compares with QTEST. For every admitted picture it also checks the reported size, that the
 * result decodes, and that admitting the result again changes nothing. Later slots cover what the
 * gate strips, checks that read only the header, scaling to a display box, and data: addresses.
 */
#include "hostilePictures.h"
#include "pictureGate.h"

#include <QGuiApplication>
#include <QTest>

using namespace HostilePictures;

namespace {

// A solid-colour ARGB32 image, used as encoder input so that written() yields genuine JPEG, WebP
// and BMP files.
QImage sample(const QSize &size)
{
    QImage image(size, QImage::Format_ARGB32);
    image.fill(QColor(30, 120, 200));
    return image;
}

// A GIF of `frames` frames of 1 x 1 on a screen of `screen`.
QByteArray gif(int frames, const QSize &screen = QSize(1, 1))
{
    // The screen size passes through le16 and is cut to quint16. The fixed blocks are kept byte
    // for byte, and the frame block is repeated `frames` times, so gif(257) holds 257 identical
    // frames. The ';' appended on return closes the file.
    QByteArray out = QByteArray("GIF89a") + le16(quint16(screen.width())) + le16(quint16(screen.height()))
        + QByteArray("\x80\x00\x00\xff\xff\xff\x00\x00\x00", 9);
    for (int i = 0; i < frames; ++i)
        out += QByteArray("\x21\xf9\x04\x00\x0a\x00\x00\x00"
                          "\x2c\x00\x00\x00\x00\x01\x00\x01\x00\x00\x02\x02\x44\x01\x00",
                          23);
    return out + ';';
}

// `bytes` is taken by value, so the caller's array is left untouched. Exactly with.size() bytes at
// `at` are overwritten, so the length stays the same as long as that range lies inside `bytes`.
QByteArray replaced(QByteArray bytes, qsizetype at, const QByteArray &with)
{
    return bytes.replace(at, with.size(), with);
}

} // namespace

// The gate every backend picture passes before a decoder sees it: a table of sound pictures of
// each format and of the bombs and lies each format allows, built from bytes.
class TestPictureGate : public QObject
{
    Q_OBJECT

private slots:
    // `size` is the expected size only for admitted rows. Refused rows carry an invalid QSize,
    // which admits() never looks at because it returns early.
    void admits_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("admitted");
        QTest::addColumn<QSize>("size");

        // A valid PNG kept as the base for the patched and truncated variants below.
        const QByteArray sound = png(QSize(64, 48));
        QTest::newRow("PNG") << sound << true << QSize(64, 48);
        QTest::newRow("PNG, 16-bit 2048 x 2048") << png(QSize(2048, 2048), 16) << true << QSize(2048, 2048);
        // This row and the next bracket the decode bound: per their names, 8-bit at 4096 x 4096
        // needs 64 MiB and passes, while 16-bit doubles that to 128 MiB and is refused.
        QTest::newRow("PNG, 8-bit 4096 x 4096 (64 MiB to decode)")
            << png(QSize(4096, 4096)) << true << QSize(4096, 4096);
        QTest::newRow("PNG, 16-bit 4096 x 4096 (128 MiB to decode)")
            << png(QSize(4096, 4096), 16) << false << QSize();
        QTest::newRow("PNG, header of 100,000 x 100,000")
            << replaced(sound, 16, QByteArray("\0\1\x86\xa0\0\1\x86\xa0", 8)) << false << QSize();
        QTest::newRow("PNG, header of 3,637,653,000 x 543,227,904")
            << replaced(sound, 16, QByteArray("\xd8\xd2\x2e\x00\x20\x61\x00\x00", 8)) << false << QSize();
        // left(size - 12) drops the last 12 bytes of the file. Per the row name, an end chunk that
        // carries data is then appended in their place.
        QTest::newRow("PNG, end chunk with data")
            << sound.left(sound.size() - 12) + pngChunk("IEND", "x") << false << QSize();
        // Admitted even though the text inflates to 16 MiB, because the gate strips text chunks
        // (see dropsWhatNothingShows).
        QTest::newRow("PNG, text chunks inflating to 16 MiB")
            << textBombPng(4, 4 * 1024 * 1024) << true << QSize(1, 1);
        QTest::newRow("PNG, unknown critical chunk")
            << png(QSize(4, 4), 8, 6, { pngChunk("ABCD", "x") }) << false << QSize();
        // The same cut as above, but nothing is appended, so the file stops before its end.
        QTest::newRow("PNG, cut before its end") << sound.left(sound.size() - 12) << false << QSize();
        const QByteArray dot = png(QSize(1, 1));
        // A 200 KiB data chunk goes in before the final 12 bytes, which right(12) puts back, so
        // only the excess of image data explains the refusal.
        QTest::newRow("PNG, image data far beyond its rows")
            << dot.left(dot.size() - 12) + pngChunk("IDAT", QByteArray(200 * 1024, 'z')) + dot.right(12)
            << false << QSize();
        QTest::newRow("PNG, depth 3") << replaced(sound, 24, QByteArray(1, 3)) << false << QSize();

        // What the reader holds at once beyond its output, by colour type, depth and interlacing.
        QTest::newRow("PNG, 8-bit interlaced 4096 x 4096 with alpha (128 MiB to decode)")
            << png(QSize(4096, 4096), 8, 6, {}, true) << false << QSize();
        QTest::newRow("PNG, 8-bit interlaced 2048 x 2048 with alpha")
            << png(QSize(2048, 2048), 8, 6, {}, true) << true << QSize(2048, 2048);
        QTest::newRow("PNG, palette 4096 x 4096 (96 MiB to decode)")
            << png(QSize(4096, 4096), 8, 3) << false << QSize();
        QTest::newRow("PNG, 16-bit 2896 x 2896 with alpha (128 MiB to decode)")
            << png(QSize(2896, 2896), 16) << false << QSize();
        QTest::newRow("PNG, interlaced 2896 x 2896 with alpha and a colour profile of 1 MB")
            << png(QSize(2896, 2896), 8, 6, { profileChunk(1000000) }, true) << false << QSize();

        // The photo is reused by several rows below: truncated, and with a marker pair rewritten.
        const QByteArray photo = photoJpeg(QSize(320, 240));
        QTest::newRow("JPEG, baseline") << photo << true << QSize(320, 240);
        QTest::newRow("JPEG, progressive as an encoder writes it")
            << written(sample(QSize(320, 240)), "jpeg", -1, true) << true << QSize(320, 240);
        // The scan bound falls between 16 and 17, even on a 256 x 256 picture.
        QTest::newRow("JPEG, 16 scans") << scanBombJpeg(256, 16) << true << QSize(256, 256);
        QTest::newRow("JPEG, 17 scans") << scanBombJpeg(256, 17) << false << QSize();
        QTest::newRow("JPEG, 40,900 scans of 2048 x 2048") << scanBombJpeg(2048, 40900) << false << QSize();
        // QByteArray(photo) copies the photo before replace(), because `photo` is const and
        // reused. replace() rewrites every occurrence of the pair.
        QTest::newRow("JPEG, arithmetic coding")
            << QByteArray(photo).replace("\xff\xc0", "\xff\xc9") << false << QSize();
        // Scans of one component each make the decoder keep every coefficient.
        const QByteArray scans = componentScansJpeg(QSize(8192, 8192), 3);
        // The row name includes the byte count, to show how small the input is next to what it
        // decodes to.
        QTest::newRow(qPrintable(
            QStringLiteral("JPEG, 8192 x 8192 in a scan a component (%1 bytes)").arg(scans.size())))
            << scans << false << QSize();
        QTest::newRow("JPEG, CMYK 4096 x 4096 in a scan a component")
            << componentScansJpeg(QSize(4096, 4096), 4) << false << QSize();
        QTest::newRow("JPEG, 2048 x 2048 in a scan a component")
            << componentScansJpeg(QSize(2048, 2048), 3) << true << QSize(2048, 2048);
        // Per the expected values, a file cut inside its scan data is still admitted, while one
        // cut before any scan is refused.
        QTest::newRow("JPEG, cut in its scan") << photo.left(photo.size() / 2) << true << QSize(320, 240);
        QTest::newRow("JPEG, cut before its scan") << photo.left(200) << false << QSize();

        // The frame bound is 256: gif(256) passes and gif(257) is refused. A 0 x 0 screen is
        // refused as well.
        QTest::newRow("GIF") << gif(1) << true << QSize(1, 1);
        QTest::newRow("GIF, 256 frames") << gif(256) << true << QSize(1, 1);
        QTest::newRow("GIF, 257 frames") << gif(257) << false << QSize();
        QTest::newRow("GIF, screen of 0 x 0") << gif(1, QSize(0, 0)) << false << QSize();

        const QByteArray still = written(sample(QSize(40, 30)), "webp");
        QTest::newRow("WebP") << still << true << QSize(40, 30);
        QTest::newRow("WebP, 3 frames") << animatedWebp(QSize(1, 1), 3) << true << QSize(1, 1);
        QTest::newRow("WebP, 257 frames") << animatedWebp(QSize(1, 1), 257) << false << QSize();
        // The animation canvas bound lies between 2048 and 2400 on a side.
        QTest::newRow("WebP, animation on a 2400 x 2400 canvas")
            << animatedWebp(QSize(2400, 2400), 1) << false << QSize();
        QTest::newRow("WebP, animation on a 2048 x 2048 canvas")
            << animatedWebp(QSize(2048, 2048), 1) << true << QSize(2048, 2048);
        QTest::newRow("WebP, lossless 4096 x 4096 (128 MiB to decode)")
            << groupsWebp(QSize(4096, 4096), 1) << false << QSize();
        // The row name reports the file size in kilobytes, showing that a small file can name
        // 65,536 groups.
        const QByteArray groups = groupsWebp(QSize(1024, 1024), 65536);
        QTest::newRow(qPrintable(
            QStringLiteral("WebP, lossless naming 65,536 groups of codes (%1 KB)").arg(groups.size() / 1000)))
            << groups << false << QSize();
        QTest::newRow("WebP, lossless naming 900 groups of codes")
            << groupsWebp(QSize(1024, 1024), 900) << true << QSize(1024, 1024);
        QTest::newRow("WebP, lossless naming 4,000 groups with a colour cache of 11 bits")
            << groupsWebp(QSize(1024, 1024), 4000, 11) << false << QSize();
        // The four bytes at offset 4 are set to the file length plus 100, so the container claims
        // more bytes than exist.
        QTest::newRow("WebP, container longer than its bytes")
            << replaced(still, 4, le32(quint32(still.size() + 100))) << false << QSize();

        const QByteArray bitmap = written(sample(QSize(40, 30)).convertToFormat(QImage::Format_RGB32), "bmp");
        QTest::newRow("BMP") << bitmap << true << QSize(40, 30);
        QTest::newRow("BMP, taller than its pixel data")
            << replaced(bitmap, 22, le32(3000)) << false << QSize();
        QTest::newRow("BMP, 1-bit 4000 x 4000 (92 MiB to decode)")
            << written(QImage(QSize(4000, 4000), QImage::Format_Mono), "bmp") << false << QSize();
        QTest::newRow("BMP, data offset past its end")
            << replaced(bitmap, 10, le32(1 << 20)) << false << QSize();

        // Refused because it names a local file and a share, even though its size is never
        // checked.
        QTest::newRow("SVG naming a local file and a network share")
            << svgWithImages({ "/etc/hostname", "//127.0.0.1/share/x.png" }) << false << QSize();
        QTest::newRow("empty") << QByteArray() << false << QSize();
        QTest::newRow("text") << QByteArray("hello") << false << QSize();
        // Adding MaxPictureBytes zero bytes to a valid PNG exceeds the bound whatever the PNG's
        // own length.
        QTest::newRow("over the byte bound")
            << sound + QByteArray(PictureGate::MaxPictureBytes, '\0') << false << QSize();
    }

    // When admit refuses, it must give a non-empty refusal. When it admits, the rest of the slot
    // checks the result.
    void admits()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, admitted);
        QFETCH(QSize, size);
        QString refusal;
        const auto picture = PictureGate::admit(bytes, PictureGate::Limits(), &refusal);
        QCOMPARE(bool(picture), admitted);
        if (!picture) {
            QVERIFY(!refusal.isEmpty());
            return;
        }
        QCOMPARE(picture->size, size);
        // The output can be shorter than the input because the gate strips parts, but it is never
        // longer.
        QVERIFY(picture->bytes.size() <= bytes.size());
        // What passes decodes, and what it hands on passes again unchanged.
        QVERIFY(!PictureGate::decode(*picture, QSize(64, 64)).isNull());
        // Admitting the output again with default Limits must return identical bytes, so anything
        // the gate hands on survives a second pass unchanged.
        const auto again = PictureGate::admit(picture->bytes);
        QVERIFY(again);
        QCOMPARE(again->bytes, picture->bytes);
    }

    // The image data of a PNG inflates to its rows and no further: the decoder inflates it to its
    // end, rows or no rows.
    void imageDataInflation_data()
    {
        // The second argument of longDataPng moves the end of the inflated data relative to the
        // end of the rows. A negative value ends it early, which is admitted, while even one byte
        // past the rows is refused.
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("admitted");
        QTest::newRow("ending with its rows") << longDataPng(QSize(256, 256), 0) << true;
        QTest::newRow("ending before its last row") << longDataPng(QSize(256, 256), -1000) << true;
        QTest::newRow("one byte past its rows") << longDataPng(QSize(256, 256), 1) << false;
        QTest::newRow("64 MiB past its rows") << longDataPng(QSize(256, 256), qint64(64) << 20) << false;
        QTest::newRow("interlaced, ending with its passes") << png(QSize(257, 255), 8, 2, {}, true) << true;
        QTest::newRow("11 GiB past the rows of 4096 x 4096 (11.5 MB)")
            << longDataPng(QSize(4096, 4096), qint64(11) << 30) << false;
    }

    void imageDataInflation()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, admitted);
        // Keeps every row under the byte bound, so any refusal here comes from inflation and not
        // from size.
        QVERIFY(bytes.size() <= PictureGate::MaxPictureBytes);
        QString refusal;
        QCOMPARE(bool(PictureGate::admit(bytes, PictureGate::Limits(), &refusal)), admitted);
        // A caller on the window's thread leaves the inflating out: the structure alone passes.
        PictureGate::Limits structure;
        // With inflateData off, every row passes, including the 11 GiB one.
        structure.inflateData = false;
        QVERIFY(PictureGate::admit(bytes, structure));
    }

    // What nothing shows never reaches a decoder: text chunks and large profiles of a PNG, the
    // comments of a JPEG and whatever follows its end.
    void dropsWhatNothingShows()
    {
        // The admitted bomb matches a plain 1 x 1 PNG byte for byte, so stripping removes the text
        // chunks and nothing else.
        const QByteArray bomb = textBombPng(3, 64 * 1024);
        const auto picture = PictureGate::admit(bomb);
        QVERIFY(picture);
        QVERIFY(!picture->bytes.contains("zTXt"));
        QCOMPARE(picture->bytes, png(QSize(1, 1)));

        const QByteArray profile = pngChunk("iCCP", QByteArray("icc\0\0", 5) + QByteArray(20 * 1024, 'p'));
        const QByteArray small = pngChunk("iCCP", QByteArray("icc\0\0", 5) + QByteArray(100, 'p'));
        // A 20 KiB profile is stripped and a 100-byte one is kept. The next pair applies the same
        // rule to the claimed inflated size: 8,000,000 is stripped and 100,000 is kept.
        QVERIFY(!PictureGate::admit(png(QSize(2, 2), 8, 6, { profile }))->bytes.contains("iCCP"));
        QVERIFY(PictureGate::admit(png(QSize(2, 2), 8, 6, { small }))->bytes.contains("iCCP"));
        // A profile of a few kilobytes that says it inflates to megabytes, which the reader would
        // make room for.
        QVERIFY(
            !PictureGate::admit(png(QSize(2, 2), 8, 6, { profileChunk(8000000) }))->bytes.contains("iCCP"));
        QVERIFY(PictureGate::admit(png(QSize(2, 2), 8, 6, { profileChunk(100000) }))->bytes.contains("iCCP"));

        const QByteArray photo = photoJpeg(QSize(16, 16));
        // A comment segment goes in after the first two bytes and junk is added after the end.
        // Admitting this must give back exactly the original photo.
        const QByteArray commented = photo.left(2) + QByteArray("\xff\xfe\x00\x0a<svg/>\x00\x00", 12)
            + photo.mid(2) + QByteArray("trailing");
        const auto jpeg = PictureGate::admit(commented);
        QVERIFY(jpeg);
        QCOMPARE(jpeg->bytes, photo);
    }

    // A header check of the first bytes of a longer picture: the bombs show in their first bytes.
    void prefixOnly_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("admitted");
        // Forty bytes are enough to admit a PNG by its header alone. The bombs are refused from
        // their first bytes alone.
        QTest::newRow("PNG") << png(QSize(300, 300)).left(40) << true;
        QTest::newRow("JPEG") << photoJpeg(QSize(320, 240)).left(1000) << true;
        QTest::newRow("JPEG of 40,900 scans") << scanBombJpeg(2048, 40900).left(256 * 1024) << false;
        QTest::newRow("PNG, 16-bit 4096 x 4096") << png(QSize(4096, 4096), 16).left(64) << false;
        QTest::newRow("SVG") << svgWithImages({ "/etc/hostname" }).left(64) << false;
    }

    void prefixOnly()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, admitted);
        PictureGate::Limits limits;
        limits.prefixOnly = true;
        // prefixOnly lets a truncated start of a file pass when its header is sound.
        QCOMPARE(bool(PictureGate::admit(bytes, limits)), admitted);
    }

    void decodesAtDisplaySize_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QSize>("box");
        QTest::addColumn<QSize>("expected");
        const QByteArray photo = photoJpeg(QSize(800, 600));
        // The aspect ratio is kept: 800 x 600 in a 200 x 200 box scales by 0.25 to 200 x 150, and
        // 400 x 100 in 100 x 100 becomes 100 x 25. An invalid box leaves the picture at its own
        // size.
        QTest::newRow("JPEG into a smaller box") << photo << QSize(200, 200) << QSize(200, 150);
        QTest::newRow("JPEG into a larger box: never enlarged")
            << photo << QSize(1600, 1600) << QSize(800, 600);
        QTest::newRow("PNG into a smaller box") << png(QSize(400, 100)) << QSize(100, 100) << QSize(100, 25);
        QTest::newRow("no box: its own size") << png(QSize(30, 20)) << QSize() << QSize(30, 20);
    }

    void decodesAtDisplaySize()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QSize, box);
        QFETCH(QSize, expected);
        const auto picture = PictureGate::admit(bytes);
        QVERIFY(picture);
        QCOMPARE(PictureGate::decode(*picture, box).size(), expected);
    }

    void inlineAddresses_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<bool>("inlineAddress");
        // Every row shares the same short base64 payload, so only the label decides the result.
        const QString png = QStringLiteral("iVBORw0KGgo=");
        // Per the table, only the five raster types are accepted. Case does not matter, but a
        // parameter, a missing ";base64", SVG, or a longer type name are all refused.
        QTest::newRow("png") << "data:image/png;base64," + png << true;
        QTest::newRow("JPEG, upper case") << "DATA:IMAGE/JPEG;BASE64," + png << true;
        QTest::newRow("gif") << "data:image/gif;base64," + png << true;
        QTest::newRow("webp") << "data:image/webp;base64," + png << true;
        QTest::newRow("bmp") << "data:image/bmp;base64," + png << true;
        QTest::newRow("svg") << "data:image/svg+xml;base64," + png << false;
        QTest::newRow("png with a parameter") << "data:image/png;charset=x;base64," + png << false;
        QTest::newRow("png, not base64") << "data:image/png,abc" << false;
        QTest::newRow("a longer label") << "data:image/pngx;base64," + png << false;
        QTest::newRow("https") << "https://cdn.example/a.png" << false;
    }

    void inlineAddresses()
    {
        QFETCH(QString, address);
        QFETCH(bool, inlineAddress);
        QCOMPARE(PictureGate::isInlineAddress(address), inlineAddress);
        // inlineBytes with a 1024 limit must agree with isInlineAddress for each of these short
        // addresses.
        QCOMPARE(bool(PictureGate::inlineBytes(address, 1024)), inlineAddress);
    }

    void inlineBytes()
    {
        const QByteArray bytes = png(QSize(3, 3));
        const QString address = inlineAddress("png", bytes);
        // The second argument bounds the address length: the full length passes and one character
        // less is refused. With a third argument of 9, the first nine bytes still match.
        QCOMPARE(PictureGate::inlineBytes(address, address.size()).value_or(QByteArray()), bytes);
        QVERIFY(!PictureGate::inlineBytes(address, address.size() - 1));
        QCOMPARE(PictureGate::inlineBytes(address, address.size(), 9).value_or(QByteArray()).left(9),
                 bytes.left(9));
        // A payload that is not valid base64 is refused.
        QVERIFY(!PictureGate::inlineBytes(QStringLiteral("data:image/png;base64,!!!!"), 100));
        // The canonical address of what passed names its format by the content, not the label.
        const auto picture
            = PictureGate::admit(*PictureGate::inlineBytes(inlineAddress("gif", bytes), 10000));
        QVERIFY(picture);
        QCOMPARE(PictureGate::inlineAddress(*picture), address);
    }
};

// QTEST_MAIN runs the slots in the order they are declared, calling each _data slot before its
// test.
QTEST_MAIN(TestPictureGate)
#include "test_pictureGate.moc"
