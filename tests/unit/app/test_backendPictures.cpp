#include "announcementWindow.h"
#include "hostileCases.h"
#include "hostilePictures.h"
#include "processWatch.h"
#include "qmlContext.h"
#include "supportFixture.h"

#include <QApplication>
#include <QBuffer>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQmlExtensionPlugin>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>

Q_IMPORT_QML_PLUGIN(appclientPlugin)

using namespace SupportTest;
using HostilePictures::inlineAddress;

// Pictures from the backend the way the program takes them, in the window's own components: the
// fake backend's hostile picture cases through the announcement and ticket handlers into the
// announcement dialog and a thread's message bubble, and hostile pictures handed to the dialog
// and the bubble directly, past the handlers. The window keeps working, nothing grows without
// bound, no file is opened, and what cannot be shown says "Image".
class TestBackendPictures : public SupportFixture
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;

    // A window of the program's engine with the announcement dialog and one ticket message; the
    // window's announcement object is `handler` when there is one.
    static std::unique_ptr<QObject> window(QQmlEngine &engine, AnnouncementHandler *handler = nullptr)
    {
        prepareQmlEngine(&engine);
        if (handler)
            engine.rootContext()->setContextProperty("announcement", handler);
        return AnnouncementWindow::make(
            engine,
            "    property alias message: message\n"
            "    TicketLook { id: look }\n"
            "    TicketMessage { id: message; look: look; fromAdmin: true; imageMessage: true;\n"
            "                    content: \"\"; time: \"\"; maxBubbleWidth: 400 }\n");
    }

    // Shows the announcement in the dialog and waits until it has been laid out and drawn.
    static void showAnnouncement(QObject *root, const QString &content)
    {
        AnnouncementWindow::show(root, AnnouncementWindow::item(content));
    }

    // Puts `content` in the message bubble and says what it shows: "picture", or the text of the
    // bubble when it shows none ("Image").
    static QString bubbleShows(QObject *root, const QString &content)
    {
        QObject *message = root->property("message").value<QObject *>();
        message->setProperty("content", content);
        auto *image = message->findChild<QQuickItem *>(QStringLiteral("messageImage"));
        auto *placeholder = message->findChild<QQuickItem *>(QStringLiteral("imagePlaceholder"));
        constexpr int Ready = 1;
        constexpr int Loading = 2;
        // Decoding runs on the engine's image thread; a refusal comes at once.
        if (!QTest::qWaitFor([image] { return image->property("status").toInt() != Loading; }, 60000))
            return QStringLiteral("still loading");
        const bool ready = image->property("status").toInt() == Ready;
        if (!placeholder)
            return ready ? QStringLiteral("picture") : QStringLiteral("an empty bubble");
        if (ready == placeholder->isVisible())
            return QStringLiteral("picture and text at once");
        return ready ? QStringLiteral("picture") : placeholder->property("text").toString();
    }

private slots:
    void initTestCase()
    {
        startBackend();
        QVERIFY(m_dir.isValid());
    }

    void cleanup() { m_backend.clearScripts(); }

    void init()
    {
        resetState();
        restoreSession();
    }

    // The pop-up cases through the announcement handler into the dialog, which asks the handler
    // for every picture: a JPEG of 40,900 scans is no picture; a PNG whose 90 text chunks inflate
    // to 7 MB each (3.5 GB of text where they were read) shows without them.
    void popupPictures_data()
    {
        QTest::addColumn<QString>("hostileCase");
        QTest::addColumn<bool>("pictureKept");
        QTest::newRow("scan-jpeg") << "scan-jpeg" << false;
        QTest::newRow("ztxt-png") << "ztxt-png" << true;
    }

    void popupPictures()
    {
        QFETCH(QString, hostileCase);
        QFETCH(bool, pictureKept);
        QString error;
        QVERIFY2(HostileCases::apply(m_backend, hostileCase, &error), qPrintable(error));
        GrowthWatch growth(512);
        AnnouncementHandler handler;
        QVERIFY(handler.fetchPageAnnouncements());
        QCOMPARE(handler.pageAnnouncementCount(), 1);
        const QString content = handler.getPageAnnouncement(0).value("content").toString();
        QCOMPARE(content.contains("<img"), pictureKept);
        // What is kept is the picture without its text.
        const QByteArray kept
            = QByteArray::fromBase64(content.section("base64,", 1).section('"', 0, 0).toLatin1());
        QCOMPARE(kept.contains("IHDR"), pictureKept);
        QVERIFY(!kept.contains("zTXt"));

        QQmlEngine engine;
        const auto root = window(engine, &handler);
        QVERIFY(root);
        showAnnouncement(root.get(), content);
    }

    // Past the handlers, straight into the dialog's rich text: an SVG, by its own label or by
    // another, that draws a FIFO nobody writes to, and the JPEG of 40,900 scans. The dialog hands
    // none of them to a decoder: no FIFO is opened, the window draws at once.
    void dialogGuard_data()
    {
        QTest::addColumn<QByteArray>("label");
        QTest::addColumn<bool>("svg");
        QTest::newRow("SVG") << QByteArray("svg+xml") << true;
        QTest::newRow("SVG labelled PNG") << QByteArray("png") << true;
        QTest::newRow("JPEG of 40,900 scans") << QByteArray("jpeg") << false;
    }

    void dialogGuard()
    {
        QFETCH(QByteArray, label);
        QFETCH(bool, svg);
        const QString fifo
            = m_dir.filePath(QStringLiteral("picture-%1.png").arg(QTest::currentDataTag()).replace(' ', '-'));
        FifoWatch watch(fifo);
        const QByteArray bytes
            = svg ? HostilePictures::svgWithImages({ fifo }) : HostilePictures::scanBombJpeg(2048, 40900);
        AnnouncementHandler handler;
        QQmlEngine engine;
        const auto root = window(engine, &handler);
        QVERIFY(root);
        showAnnouncement(root.get(),
                         QStringLiteral("<p>x</p><img src=\"%1\" width=\"64\" height=\"64\">")
                             .arg(inlineAddress(label, bytes)));
        // A picture the gate admits is drawn: the probe that the dialog asks at all.
        showAnnouncement(
            root.get(),
            QStringLiteral("<img src=\"%1\">").arg(inlineAddress("png", HostilePictures::png(QSize(8, 8)))));
        // Decoded off the window's thread: the dialog's first ask starts it.
        QTRY_VERIFY(handler.inlinePicture(inlineAddress("png", HostilePictures::png(QSize(8, 8))))
                        .value<QImage>()
                        .size()
                    == QSize(8, 8));
        QCOMPARE(handler.inlinePicture(inlineAddress(label, bytes)).toString(), QString());
        watch.stop();
        QVERIFY(!watch.wasRead());
    }

    // A picture the gate admits is drawn in the dialog: the handler's decoded image reaches the
    // rich text.
    void dialogDrawsAdmittedPicture()
    {
        QImage red(40, 30, QImage::Format_RGB32);
        red.fill(Qt::red);
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QVERIFY(red.save(&buffer, "PNG"));
        AnnouncementHandler handler;
        QQmlEngine engine;
        const auto root = window(engine, &handler);
        QVERIFY(root);
        showAnnouncement(root.get(),
                         QStringLiteral("<p>x</p><img src=\"%1\" width=\"40\" height=\"30\">")
                             .arg(inlineAddress("png", bytes)));
        // The picture is decoded off the window's thread; the dialog draws it once it is ready.
        const auto redPixels = [&root] {
            const QImage shot = qobject_cast<QQuickWindow *>(root.get())->grabWindow();
            int count = 0;
            for (int y = 0; y < shot.height(); ++y) {
                for (int x = 0; x < shot.width(); ++x)
                    count += shot.pixelColor(x, y) == QColor(Qt::red) ? 1 : 0;
            }
            return count;
        };
        QTRY_VERIFY2(redPixels() >= 40 * 30 / 2, qPrintable(QString::number(redPixels())));
    }

    // The ticket cases through the ticket handler into a thread's bubble: what the gate refuses
    // says "Image" (the scans, a 16-bit 4096 x 4096 PNG of 128 MiB to decode, the JPEG of
    // one-component scans, the PNG inflating past its rows, the interlaced one, the WebP of 65,536
    // groups of codes: each held hundreds of MiB or kept the image thread busy), the rest shows at
    // display size (a 1 x 1 PNG behind 407 text chunks of 7 MB each, which aborted the program as
    // its decoder read them, and a sound 6 MB photo).
    void ticketPictures_data()
    {
        QTest::addColumn<QString>("hostileCase");
        QTest::addColumn<QString>("shows");
        QTest::newRow("scan-jpeg-ticket") << "scan-jpeg-ticket"
                                          << "Image";
        QTest::newRow("ztxt-png-ticket") << "ztxt-png-ticket"
                                         << "picture";
        QTest::newRow("deep-png-ticket") << "deep-png-ticket"
                                         << "Image";
        QTest::newRow("photo-ticket") << "photo-ticket"
                                      << "picture";
        QTest::newRow("scans-jpeg-ticket") << "scans-jpeg-ticket"
                                           << "Image";
        QTest::newRow("inflate-png-ticket") << "inflate-png-ticket"
                                            << "Image";
        QTest::newRow("interlaced-png-ticket") << "interlaced-png-ticket"
                                               << "Image";
        QTest::newRow("groups-webp-ticket") << "groups-webp-ticket"
                                            << "Image";
    }

    void ticketPictures()
    {
        QFETCH(QString, hostileCase);
        QFETCH(QString, shows);
        QString error;
        QVERIFY2(HostileCases::apply(m_backend, hostileCase, &error), qPrintable(error));
        GrowthWatch growth(768);
        TicketHandler handler;
        QVERIFY(handler.fetchTicketDetail(openTicket));
        const QVariantList follows = handler.getFollows();
        QCOMPARE(follows.size(), 1);
        QQmlEngine engine;
        const auto root = window(engine);
        QVERIFY(root);
        QCOMPARE(bubbleShows(root.get(), follows[0].toMap().value("content").toString()), shows);
    }

    // Past the handler, straight into the bubble: the gate on the engine's image thread refuses or
    // cleans what the handler would have caught.
    void bubbleGate_data()
    {
        QTest::addColumn<QString>("content");
        QTest::addColumn<QString>("shows");
        QTest::newRow("PNG") << inlineAddress("png", HostilePictures::png(QSize(40, 30))) << "picture";
        QTest::newRow("PNG behind 407 text chunks of 7 MB")
            << inlineAddress("png", HostilePictures::textBombPng(407)) << "picture";
        QTest::newRow("JPEG of 40,900 scans")
            << inlineAddress("jpeg", HostilePictures::scanBombJpeg(2048, 40900)) << "Image";
        QTest::newRow("16-bit PNG of 4096 x 4096")
            << inlineAddress("png", HostilePictures::png(QSize(4096, 4096), 16)) << "Image";
        QTest::newRow("SVG labelled PNG")
            << inlineAddress("png", HostilePictures::svgWithImages({ "/etc/hostname" })) << "Image";
        QTest::newRow("SVG") << inlineAddress("svg+xml", HostilePictures::svgWithImages({ "/etc/hostname" }))
                             << "Image";
    }

    void bubbleGate()
    {
        QFETCH(QString, content);
        QFETCH(QString, shows);
        GrowthWatch growth(768);
        QQmlEngine engine;
        const auto root = window(engine);
        QVERIFY(root);
        QCOMPARE(bubbleShows(root.get(), content), shows);
    }
};

BRINDLOW_TEST_MAIN(TestBackendPictures)
#include "test_backendPictures.moc"
