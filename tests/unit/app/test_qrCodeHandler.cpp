/*
 * Checks the QrCodeHandler singleton. setText trims its input, encodes it as a QR code image and
 * PNG data URL, and emits textChanged and imageChanged when something changes. saveQrCode asks a
 * replaceable file chooser for a path, makes the name end in .png and reports through qrCodeSaved
 * or operationFailed. The instance is shared, so init clears the text and the chooser before each
 * test.
 */
#include "qrCodeHandler.h"
#include "testEnvironment.h"

#include <QApplication>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <qrcodegen.hpp>

// Points at the shared instance, which the test does not own.
class TestQrCodeHandler : public QObject
{
    Q_OBJECT

    QrCodeHandler *qr = nullptr;

private slots:
    void init()
    {
        qr = QrCodeHandler::getInstance();
        qr->setText(QString());
        // An empty chooser is set so a test that forgets to set one does not keep the previous
        // test's lambda.
        qr->setSaveFileChooser({});
    }

    void rendersTextAsDataUrl_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("website") << "https://www.brindlow.example/";
        QTest::newRow("short") << "x";
        // Non-ASCII text checks that encoding works on the UTF-8 bytes.
        QTest::newRow("non-ascii") << "https://例子.example/路径";
    }

    void rendersTextAsDataUrl()
    {
        QFETCH(QString, text);
        QSignalSpy textChanged(qr, &QrCodeHandler::textChanged);
        QSignalSpy imageChanged(qr, &QrCodeHandler::imageChanged);
        // Surrounding blanks and the newline are trimmed, so text() returns the bare text.
        qr->setText("  " + text + "\n");
        QCOMPARE(qr->text(), text);
        QCOMPARE(textChanged.size(), 1);
        QCOMPARE(imageChanged.size(), 1);

        // The expected module count comes from qrcodegen at medium error correction on the same
        // UTF-8 bytes.
        const int modules
            = qrcodegen::QrCode::encodeText(text.toUtf8().constData(), qrcodegen::QrCode::Ecc::MEDIUM)
                  .getSize();
        const QImage image = qr->image();
        // 12 pixels per module plus 48 on each side; a 21-module code gives 12 × 21 + 96 = 348
        // pixels.
        QCOMPARE(image.width(), 12 * modules + 96);
        QCOMPARE(image.height(), image.width());
        QCOMPARE(image.pixelColor(0, 0), QColor(Qt::white));
        // (48, 48) is the first module past the blank border, the corner of a finder pattern.
        QCOMPARE(image.pixelColor(48, 48), QColor(Qt::black)); // finder pattern corner

        const QString prefix = "data:image/png;base64,";
        QVERIFY(qr->imageDataUrl().startsWith(prefix));
        QImage decoded;
        // Strips the prefix and decodes the base64 payload back into a PNG of the same size.
        QVERIFY(decoded.loadFromData(QByteArray::fromBase64(qr->imageDataUrl().mid(prefix.size()).toLatin1()),
                                     "PNG"));
        QCOMPARE(decoded.size(), image.size());

        // The same text with other surrounding blanks changes nothing.
        qr->setText(text + "   ");
        // The trimmed text equals the current one, so neither signal fires again.
        QCOMPARE(textChanged.size(), 1);
        QCOMPARE(imageChanged.size(), 1);
    }

    void emptyTextClears()
    {
        // Starts from a real code so that clearing is a change.
        qr->setText("https://a.example");
        QSignalSpy textChanged(qr, &QrCodeHandler::textChanged);
        QSignalSpy imageChanged(qr, &QrCodeHandler::imageChanged);
        qr->setText("   ");
        QCOMPARE(qr->text(), QString());
        QVERIFY(qr->imageDataUrl().isEmpty());
        QVERIFY(qr->image().isNull());
        QCOMPARE(textChanged.size(), 1);
        QCOMPARE(imageChanged.size(), 1);
    }

    void tooLongTextFails()
    {
        QSignalSpy failed(qr, &QrCodeHandler::operationFailed);
        QSignalSpy imageChanged(qr, &QrCodeHandler::imageChanged);
        // 8000 characters are more than a QR code can hold. It gives one failure with a message,
        // one imageChanged, and no image or URL.
        qr->setText(QString(8000, QChar('x')));
        QCOMPARE(failed.size(), 1);
        QVERIFY(!failed.at(0).at(0).toString().isEmpty());
        QCOMPARE(imageChanged.size(), 1);
        QVERIFY(qr->image().isNull());
        QVERIFY(qr->imageDataUrl().isEmpty());
    }

    void saveWithoutImage()
    {
        QSignalSpy failed(qr, &QrCodeHandler::operationFailed);
        // init cleared the text, so there is no image to save.
        QVERIFY(!qr->saveQrCode());
        QCOMPARE(failed.size(), 1);
        QCOMPARE(failed.at(0).at(0).toString(), "QR code is unavailable");
    }

    void save_data()
    {
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<QString>("written");
        // The chooser's name keeps a .png ending in any letter case; any other ending gets ".png"
        // added.
        QTest::newRow("png appended") << "site"
                                      << "site.png";
        QTest::newRow("png kept") << "site.png"
                                  << "site.png";
        QTest::newRow("PNG in capitals kept") << "site.PNG"
                                              << "site.PNG";
        QTest::newRow("other extension gets png") << "site.jpg"
                                                  << "site.jpg.png";
    }

    void save()
    {
        QFETCH(QString, chosen);
        QFETCH(QString, written);
        QTemporaryDir dir;
        QString proposed;
        qr->setText("https://www.brindlow.example/");
        qr->setSaveFileChooser([&](const QString &caption, const QString &path, const QString &filter) {
            proposed = path;
            // QCOMPARE returns from its function on failure, so it runs in an inner lambda that
            // returns void while the chooser still returns a path.
            [&] {
                QCOMPARE(caption, "QR Code");
                QCOMPARE(filter, "PNG Images (*.png)");
            }();
            return dir.filePath(chosen);
        });
        QSignalSpy saved(qr, &QrCodeHandler::qrCodeSaved);
        QVERIFY(qr->saveQrCode());
        // The proposed path is a default file name ending in .png.
        QVERIFY(proposed.endsWith("/Brindlow VPN.png"));
        QCOMPARE(saved.size(), 1);
        // The signal carries the path actually written, after the extension rule.
        QCOMPARE(saved.at(0).at(0).toString(), dir.filePath(written));
        QImage image;
        QVERIFY(image.load(dir.filePath(written), "PNG"));
        QCOMPARE(image.size(), qr->image().size());
    }

    // A bare name whose .png file exists: the file is not replaced on the word of a dialog that
    // checked another name; the dialog is asked again with the name that would be written.
    void bareNameOfAnExistingFile_data()
    {
        QTest::addColumn<QString>("secondAnswer");
        QTest::addColumn<bool>("replaced");
        QTest::newRow("cancelled the second time") << "" << false;
        QTest::newRow("confirmed with the full name") << "site.png" << true;
    }

    void bareNameOfAnExistingFile()
    {
        QFETCH(QString, secondAnswer);
        QFETCH(bool, replaced);
        QTemporaryDir dir;
        // An existing site.png with known bytes, to tell whether it was overwritten.
        QFile existing(dir.filePath("site.png"));
        QVERIFY(existing.open(QIODevice::WriteOnly));
        existing.write("the user's own picture");
        existing.close();
        qr->setText("https://www.brindlow.example/");
        QStringList proposals;
        // The first answer is the bare "site". The second is either empty, meaning cancel, or the
        // full name.
        qr->setSaveFileChooser([&](const QString &, const QString &path, const QString &) {
            proposals << path;
            if (proposals.size() == 1)
                return dir.filePath("site");
            return secondAnswer.isEmpty() ? QString() : dir.filePath(secondAnswer);
        });
        QSignalSpy saved(qr, &QrCodeHandler::qrCodeSaved);
        QCOMPARE(qr->saveQrCode(), replaced);
        QCOMPARE(proposals.size(), 2);
        // The second prompt proposes the name that would really be written.
        QCOMPARE(proposals.at(1), dir.filePath("site.png"));
        QCOMPARE(saved.size(), replaced ? 1 : 0);
        QVERIFY(existing.open(QIODevice::ReadOnly));
        // The old bytes survive exactly when the save was cancelled.
        QCOMPARE(existing.readAll() == "the user's own picture", !replaced);
    }

    void saveCancelled()
    {
        qr->setText("https://www.brindlow.example/");
        // An empty path means cancel: false is returned and neither signal fires.
        qr->setSaveFileChooser([](const QString &, const QString &, const QString &) { return QString(); });
        QSignalSpy saved(qr, &QrCodeHandler::qrCodeSaved);
        QSignalSpy failed(qr, &QrCodeHandler::operationFailed);
        QVERIFY(!qr->saveQrCode());
        QCOMPARE(saved.size(), 0);
        QCOMPARE(failed.size(), 0);
    }

    void saveToUnwritablePlace()
    {
        qr->setText("https://www.brindlow.example/");
        qr->setSaveFileChooser(
            [](const QString &, const QString &, const QString &) { return QString("/nonexistent/dir/qr"); });
        QSignalSpy failed(qr, &QrCodeHandler::operationFailed);
        QVERIFY(!qr->saveQrCode());
        QCOMPARE(failed.size(), 1);
        QCOMPARE(failed.at(0).at(0).toString(), "Failed to save QR code");
    }
};

BRINDLOW_TEST_MAIN(TestQrCodeHandler)
#include "test_qrCodeHandler.moc"
