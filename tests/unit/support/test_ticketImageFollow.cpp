/*
 * Drives TicketHandler::createImageFollow end to end against the fixture's fake backend: a local
 * picture saved as PNG in a temporary directory is prepared into a data URL and posted as a follow
 * of type 2. SignalLog records the handler's signals in order, so tests pin both the signal
 * sequence and the request bodies the backend received. Backend delays combined with
 * duringNextWait let a test act while a request is still pending, covering a refused second
 * request and a handler deleted mid-upload. init resets the fixture state before each test, and
 * each test restores the session itself.
 */
#include "supportFixture.h"
#include "ticketImage.h"

#include <QApplication>
#include <QImageWriter>
#include <QRandomGenerator>
#include <QSignalSpy>

using namespace SupportTest;

// Registers FakeResponse with the meta-type system so it can be used as a QTest data column.
Q_DECLARE_METATYPE(FakeResponse)

// Image replies through the handler, against the fake backend.
class TestTicketImageFollow : public SupportFixture
{
    Q_OBJECT

    QTemporaryDir m_dir;

    // Saves image as PNG under the temporary directory, stopping the run with qFatal if it cannot,
    // and returns a file URL to it.
    QUrl imageFile(const QString &name, const QImage &image)
    {
        const QString path = m_dir.filePath(name);
        if (!image.save(path, "png"))
            qFatal("cannot write %s", qPrintable(path));
        return QUrl::fromLocalFile(path);
    }

    // Red rises with x and green with y, so the picture is not a flat fill.
    static QImage gradient(const QSize &size)
    {
        QImage image(size, QImage::Format_RGB32);
        for (int y = 0; y < size.height(); ++y)
            for (int x = 0; x < size.width(); ++x)
                image.setPixel(x, y, qRgb(x * 255 / size.width(), y * 255 / size.height(), 128));
        return image;
    }

    // JSON body of the most recent request the fake backend received on the follow path.
    QJsonObject lastFollowSent() const { return m_backend.requestsTo(followPath).last().json(); }

private slots:
    void initTestCase() { startBackend(); }
    void init() { resetState(); }

    void imageReplyIsPosted()
    {
        restoreSession();
        TicketHandler handler;
        SignalLog log(handler);
        QVERIFY(handler.createImageFollow(openTicket, imageFile("shot.png", gradient(QSize(320, 180)))));
        // An image reply signals the upload start, loading on and off around the request, the
        // created follow, and finally the upload end.
        QCOMPARE(log.entries,
                 QStringList({ "uploading", "isLoadingChanged loading", "isLoadingChanged", "followCreated",
                               "uploaded" }));
        const QJsonObject sent = lastFollowSent();
        QCOMPARE(sent.value("ticket_id").toInt(), openTicket);
        QCOMPARE(sent.value("from").toString(), QStringLiteral("User"));
        QCOMPARE(sent.value("type").toInt(), 2);
        const QString prefix = "data:image/" + TicketImage::preferredFormat() + ";base64,";
        QVERIFY(sent.value("content").toString().startsWith(prefix));

        // The thread shows it once the page fetches the detail again.
        QVERIFY(handler.fetchTicketDetail(openTicket));
        const QVariantMap shown = handler.getFollows().last().toMap();
        QCOMPARE(shown.value("type").toInt(), 2);
        QCOMPARE(shown.value("content"), sent.value("content").toVariant());
        QVERIFY(!shown.value("is_admin").toBool());
    }

    // Noise does not fit at any quality of the first pass: the second, smaller pass does.
    void imageTooLargeForOnePass()
    {
        restoreSession();
        // Seeded noise keeps the encoded sizes repeatable.
        QRandomGenerator random(18);
        QImage noise(QSize(1300, 1300), QImage::Format_RGB32);
        for (int y = 0; y < noise.height(); ++y) {
            auto *line = reinterpret_cast<quint32 *>(noise.scanLine(y));
            for (int x = 0; x < noise.width(); ++x)
                line[x] = 0xff000000u | random.generate();
        }
        TicketHandler handler;
        QVERIFY(handler.createImageFollow(openTicket, imageFile("noise.png", noise)));
        const QString content = lastFollowSent().value("content").toString();
        QVERIFY(content.size() <= TicketImage::DataUrlLimit);
        const QImage decoded = QImage::fromData(QByteArray::fromBase64(content.section(',', 1).toLatin1()));
        QVERIFY(!decoded.isNull());
        // With WebP, the first shrink to 1300 × 0.82 = 1066 is expected to fit; the PNG path only
        // checks that the picture shrank and stayed square.
        if (TicketImage::preferredFormat() == "webp")
            QCOMPARE(decoded.size(), QSize(1066, 1066));
        else
            QVERIFY(decoded.width() < 1300 && decoded.width() == decoded.height());
    }

    void failures_data()
    {
        QTest::addColumn<QString>("source");
        QTest::addColumn<FakeResponse>("response");
        QTest::addColumn<QStringList>("entries");
        // Rows that reach the backend share these first three signals; failures before any request
        // skip the loading pair.
        const QStringList requestFrame { "uploading", "isLoadingChanged loading", "isLoadingChanged" };
        // Local failures emit "uploaded" before "failed", while backend failures emit "failed"
        // before "uploaded"; the rows pin both orders.
        QTest::newRow("remote address")
            << "https://images.example/cat.png" << FakeResponse()
            << QStringList({ "uploading", "uploaded", "failed: Failed to read ticket image" });
        QTest::newRow("not an image")
            << "notes" << FakeResponse()
            << QStringList({ "uploading", "uploaded", "failed: Unsupported ticket image format" });
        // An empty message from the backend falls back to the generic upload failure text.
        QTest::newRow("empty msg") << "image" << FakeResponse::envelope(QJsonObject(), QString())
                                   << requestFrame
                + QStringList({ "failed: Failed to upload ticket image", "uploaded" });
        QTest::newRow("backend text") << "image" << FakeResponse::envelope(QJsonValue::Null, "Image rejected")
                                      << requestFrame + QStringList({ "failed: Image rejected", "uploaded" });
        QTest::newRow("HTTP 413") << "image" << FakeResponse::failure(413, "Request Entity Too Large")
                                  << requestFrame
                + QStringList({ "failed: Request Entity Too Large", "uploaded" });
    }
    void failures()
    {
        QFETCH(QString, source);
        QFETCH(FakeResponse, response);
        QFETCH(QStringList, entries);
        restoreSession();
        QUrl url(source);
        // Only "image" rows post, so only they set a canned reply on the follow path; the other
        // sources are expected to fail before any request.
        if (source == "image") {
            url = imageFile("ok.png", gradient(QSize(40, 30)));
            m_backend.respond(followPath, response);
        } else if (source == "notes") {
            QFile notes(m_dir.filePath("notes.png"));
            QVERIFY(notes.open(QIODevice::WriteOnly));
            notes.write("not a picture");
            url = QUrl::fromLocalFile(notes.fileName());
        }
        TicketHandler handler;
        SignalLog log(handler);
        QVERIFY(!handler.createImageFollow(openTicket, url));
        QCOMPARE(log.entries, entries);
        // Both flags must be cleared on every failure path.
        QVERIFY(!handler.isUploadingImage());
        QVERIFY(!handler.isLoading());
        QCOMPARE(m_backend.requestsTo(followPath).size(), source == "image" ? 1 : 0);
    }

    void oneRequestAtATime_data()
    {
        QTest::addColumn<QString>("running");
        QTest::newRow("during another request") << "detail";
        QTest::newRow("during an image reply") << "image";
    }
    // While an image reply or any other request of the handler runs, an image reply is refused
    // at once, silently.
    void oneRequestAtATime()
    {
        QFETCH(QString, running);
        restoreSession();
        const QUrl url = imageFile("one.png", gradient(QSize(30, 20)));
        TicketHandler handler;
        // Delays one response on the chosen path by 300, so the outer call is still waiting when
        // duringNextWait runs the inner attempt.
        m_backend.delay(running == "detail" ? ticketDetailPath : followPath, 300, 1);
        bool inner = true;
        QStringList innerSignals;
        // Runs while the outer request waits; the inner call must return false and emit no signal
        // at all.
        duringNextWait(this, [&] {
            SignalLog log(handler);
            inner = handler.createImageFollow(openTicket, url);
            innerSignals = log.entries;
        });
        QVERIFY(running == "detail" ? handler.fetchTicketDetail(openTicket)
                                    : handler.createImageFollow(openTicket, url));
        QVERIFY(!inner);
        QVERIFY(innerSignals.isEmpty());
        // Only the outer image reply may reach the follow path; the inner one never sends.
        QCOMPARE(m_backend.requestsTo(followPath).size(), running == "detail" ? 0 : 1);
    }

    void handlerGoneDuringTheUpload()
    {
        restoreSession();
        const QUrl url = imageFile("gone.png", gradient(QSize(30, 20)));
        auto *handler = new TicketHandler;
        m_backend.delay(followPath, 300, 1);
        // Deletes the handler while its own upload is pending; the outer call must then report
        // failure.
        duringNextWait(this, [handler] { delete handler; });
        QVERIFY(!handler->createImageFollow(openTicket, url));
    }
};

BRINDLOW_TEST_MAIN(TestTicketImageFollow)
#include "test_ticketImageFollow.moc"
