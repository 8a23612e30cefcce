#include "hostilePictures.h"
#include "inlinePictures.h"

#include <QSignalSpy>
#include <QTest>

using HostilePictures::inlineAddress;

// Announcement pictures are decoded away from the window's thread: the dialog's first ask gets
// nothing and starts the decoding, a later ask gets the picture at the size the card shows.
class TestInlinePictures : public QObject
{
    Q_OBJECT

private slots:
    void decodedOffTheAskingThread_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<QSize>("shown");
        QTest::newRow("small PNG") << inlineAddress("png", HostilePictures::png(QSize(8, 6))) << QSize(8, 6);
        QTest::newRow("photo fitted into the box")
            << inlineAddress("jpeg", HostilePictures::photoJpeg(QSize(800, 600))) << QSize(400, 300);
        QTest::newRow("SVG refused") << inlineAddress("svg+xml", HostilePictures::svgWithImages({}))
                                     << QSize();
        QTest::newRow("SVG labelled PNG refused")
            << inlineAddress("png", HostilePictures::svgWithImages({})) << QSize();
        QTest::newRow("not base64") << QStringLiteral("data:image/png;base64,%%%") << QSize();
    }

    void decodedOffTheAskingThread()
    {
        QFETCH(QString, address);
        QFETCH(QSize, shown);
        InlinePictures pictures(QSize(400, 400), 4);
        QSignalSpy ready(&pictures, &InlinePictures::pictureReady);

        QVERIFY(pictures.picture(address).isNull());
        if (!shown.isValid()) {
            // Refused before any decoder: nothing to wait for, never ready.
            QCoreApplication::processEvents();
            QCOMPARE(ready.count(), 0);
            QVERIFY(pictures.picture(address).isNull());
            return;
        }
        QTRY_COMPARE(ready.count(), 1);
        QCOMPARE(pictures.readyCount(), 1);
        QCOMPARE(pictures.picture(address).size(), shown);
        // Asked again, it is not decoded again.
        QCoreApplication::processEvents();
        QCOMPARE(ready.count(), 1);
    }

    // Inflating a PNG's image data to check it is work that grows with the picture: the asking
    // thread leaves it to the decoding thread, where a stream going on past its rows is refused.
    void inflationLeavesTheAskingThread()
    {
        InlinePictures pictures(QSize(400, 400), 4);
        QSignalSpy ready(&pictures, &InlinePictures::pictureReady);
        const QString bomb
            = inlineAddress("png", HostilePictures::longDataPng(QSize(256, 256), qint64(64) << 20));
        QVERIFY(pictures.picture(bomb).isNull());
        QTRY_COMPARE(ready.count(), 1);
        QVERIFY(pictures.picture(bomb).isNull());
    }

    // Only the newest pictures stay; one dropped while it was decoded is never reported.
    void keepsTheNewest()
    {
        InlinePictures pictures(QSize(64, 64), 2);
        QSignalSpy ready(&pictures, &InlinePictures::pictureReady);
        const QString first = inlineAddress("png", HostilePictures::png(QSize(3, 3)));
        const QString second = inlineAddress("png", HostilePictures::png(QSize(4, 4)));
        const QString third = inlineAddress("png", HostilePictures::png(QSize(5, 5)));
        pictures.picture(first);
        pictures.picture(second);
        pictures.picture(third);
        QTRY_COMPARE(ready.count(), 2);
        QCOMPARE(pictures.picture(second).size(), QSize(4, 4));
        QCOMPARE(pictures.picture(third).size(), QSize(5, 5));
        // The first was dropped: asking again starts it anew.
        QVERIFY(pictures.picture(first).isNull());
        QTRY_COMPARE(pictures.picture(first).size(), QSize(3, 3));
    }
};

QTEST_MAIN(TestInlinePictures)
#include "test_inlinePictures.moc"
