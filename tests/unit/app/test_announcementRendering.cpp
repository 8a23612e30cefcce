#include "announcementWindow.h"
#include "focusOrigin.h"
#include "imageProviders.h"
#include "interfaceFetches.h"
#include "processWatch.h"
#include "qmlContext.h"
#include "qmlNetworkAccess.h"
#include "richTextSanitizer.h"
#include "supportFixture.h"

#include <QApplication>
#include <QFile>
#include <QJsonArray>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQmlExtensionPlugin>
#include <QTemporaryDir>
#include <QTextDocument>

Q_IMPORT_QML_PLUGIN(appclientPlugin)

using namespace SupportTest;

namespace {

// A picture the fake backend serves where the window is meant to fetch one.
FakeResponse picture()
{
    return FakeResponse::text(
        QByteArray::fromBase64("iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mP8z8BQD"
                               "wAEhQGAhKmMIQAAAABJRU5ErkJggg=="),
        200, "image/png");
}

QJsonObject announcement(int id, const QString &content)
{
    return QJsonObject { { "id", id },           { "title", QStringLiteral("Notice %1").arg(id) },
                         { "content", content }, { "show", true },
                         { "pinned", false },    { "popup", true },
                         { "created_at", 1 },    { "updated_at", 1 } };
}

} // namespace

// What Qt loads while the real announcement dialog shows hostile content: nothing from the
// network, no file, and never a layout deep enough to overflow the stack. The content goes the
// program's way (the fake backend, the announcement handler, the dialog), or straight into the
// dialog to try the dialog's own guard; hits on the fake backend show what was fetched.
class TestAnnouncementRendering : public SupportFixture
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    int m_addresses = 0;

    // A window with the real announcement dialog, in an engine that has only the module: no
    // refusing network access, so whatever the content makes Qt fetch is fetched.
    static void bareEngine(QQmlEngine &engine)
    {
        engine.addImportPath(QStringLiteral("qrc:/"));
        registerImageProviders(&engine);
        // What the dialog's focus rings read, as in every engine of the program.
        engine.rootContext()->setContextProperty(QStringLiteral("focusOrigin"), FocusOrigin::install());
    }

    // The dialog's window, with a plain rich text of the same engine beside it (its text, `probe`).
    static std::unique_ptr<QObject> window(QQmlEngine &engine)
    {
        return AnnouncementWindow::make(
            engine,
            "    property string probe: \"\"\n"
            "    Text { objectName: \"probe\"; width: 300; textFormat: Text.RichText; text: probe }\n");
    }

    // Qt keeps pictures it loaded for a while, whichever engine asked: every address of a test
    // is one no earlier test used.
    QString fresh() { return QStringLiteral("?n=%1").arg(++m_addresses); }

    // Fetches of the fake backend's addresses that Qt made: a sentinel image in a plain rich text
    // of the same engine is fetched last, so that whatever the content asked for came first.
    void settle(QObject *root)
    {
        m_backend.respond(QStringLiteral("/sentinel.png"), picture());
        root->setProperty(
            "probe", QStringLiteral("<img src=\"%1/sentinel.png%2\">").arg(m_backend.baseUrl(), fresh()));
        QTRY_VERIFY(!m_backend.requestsTo(QStringLiteral("/sentinel.png")).isEmpty());
    }

    int beaconHits() const
    {
        int hits = 0;
        for (const FakeRequest &request : m_backend.requests())
            hits += request.path.startsWith(QLatin1String("/beacon")) ? 1 : 0;
        return hits;
    }

    // The announcement as the program gets it: served by the backend, read by the handler.
    QVariantMap throughHandler(const QString &content)
    {
        m_backend.respond(
            announcementPath,
            FakeResponse::envelope(QJsonObject {
                { "total", 1 }, { "announcements", QJsonArray { announcement(7, content) } } }));
        AnnouncementHandler handler;
        if (!handler.fetchPageAnnouncements() || handler.pageAnnouncementCount() != 1)
            return {};
        return handler.getPageAnnouncement(0);
    }

    // `content` as the program's way brings it, or as an item handed straight to the dialog.
    QVariantMap itemFor(const QString &content, bool throughHandler)
    {
        return throughHandler ? this->throughHandler(content) : AnnouncementWindow::item(content);
    }

    // Shows `content` in the dialog of a bare engine, and returns once Qt has fetched what it was
    // going to.
    void renderInBareEngine(const QString &content, bool throughHandler)
    {
        const QVariantMap item = itemFor(content, throughHandler);
        QVERIFY(!item.isEmpty());
        QQmlEngine engine;
        bareEngine(engine);
        const auto root = window(engine);
        QVERIFY(root);
        AnnouncementWindow::show(root.get(), item);
        settle(root.get());
    }

    QString beacon(const QString &name)
    {
        return m_backend.baseUrl() + QStringLiteral("/beacon/") + name + fresh();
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

    // Style addresses spelled so that a rewrite of "url(" misses them, images, backgrounds and
    // style sheets: Qt fetches none of them.
    void remoteAddressesNeverFetched_data()
    {
        QTest::addColumn<QString>("content");
        QTest::addColumn<bool>("throughHandler");
        const QString markup
            = QStringLiteral("<p style=\"background-image: \\75rl('%1')\">escaped</p>"
                             "<p style=\"background-image: u&#114;l('%2')\">referenced</p>"
                             "<p style=\"background-image: &#117;rl('%3')\">referenced first letter</p>"
                             "<img src=\"%4\"><table background=\"%5\"><tr><td>cell</td></tr></table>"
                             "<style>@import \"%6\"; p { background-image: url('%7') }</style>"
                             "<link rel=\"stylesheet\" href=\"%8\">");
        const QString content = markup.arg(beacon("a"), beacon("b"), beacon("c"), beacon("d"), beacon("e"),
                                           beacon("f"), beacon("g"), beacon("h"));
        QTest::newRow("the program's way") << content << true;
        QTest::newRow("straight into the dialog") << content << false;
    }

    void remoteAddressesNeverFetched()
    {
        QFETCH(QString, content);
        QFETCH(bool, throughHandler);
        renderInBareEngine(content, throughHandler);
        QCOMPARE(beaconHits(), 0);
    }

    // The engine's own network access, beneath the dialog: markup that names remote addresses in
    // any rich text of the window fetches nothing; an address the product fetches on purpose
    // (a payment icon) still comes.
    void engineRefusesUnintendedFetches()
    {
        QQmlEngine engine;
        prepareQmlEngine(&engine);
        const auto root = window(engine);
        QVERIFY(root);
        const int refusedBefore = QmlNetworkAccess::refusedRequests();
        root->setProperty("probe",
                          QStringLiteral("<p style=\"background-image: \\75rl('%1')\">x</p><img src=\"%2\">")
                              .arg(beacon("style"), beacon("image")));
        QTRY_COMPARE(QmlNetworkAccess::refusedRequests(), refusedBefore + 2);
        const QString icon = m_backend.baseUrl() + QStringLiteral("/icons/alipay.png") + fresh();
        m_backend.respond(QStringLiteral("/icons/alipay.png"), picture());
        InterfaceFetches::allow(QUrl(icon));
        root->setProperty("probe", QStringLiteral("<img src=\"%1\">").arg(icon));
        QTRY_VERIFY(!m_backend.requestsTo(QStringLiteral("/icons/alipay.png")).isEmpty());
        QCOMPARE(beaconHits(), 0);
    }

    // Style sheets and images that name local files: a FIFO that would block the window until
    // someone writes, and /dev/zero that would fill the memory. Neither is opened.
    void localFilesNeverRead_data()
    {
        QTest::addColumn<bool>("throughHandler");
        QTest::newRow("the program's way") << true;
        QTest::newRow("straight into the dialog") << false;
    }

    void localFilesNeverRead()
    {
        QFETCH(bool, throughHandler);
        const QString fifo = m_dir.filePath(QStringLiteral("announcement-%1.css").arg(throughHandler));
        FifoWatch watch(fifo);
        GrowthWatch growth(512);
        const QString fifoUrl = QUrl::fromLocalFile(fifo).toString();
        const QString content = QStringLiteral("<style>@import \"%1\"; @import \"file:///dev/zero\";</style>"
                                               "<p style=\"background-image: url(file:///dev/zero)\">x</p>"
                                               "<img src=\"%1\"><img src=\"file:///dev/zero\">")
                                    .arg(fifoUrl);
        renderInBareEngine(content, throughHandler);
        watch.stop();
        QVERIFY(!watch.wasRead());
    }

    // Nesting that overflows the stack of Qt's text layout, and sizes that take it minutes:
    // through the program's way each is laid out at once (a crash or a hang fails the test).
    void hostileShapesLaidOut_data()
    {
        QTest::addColumn<QString>("content");
        QTest::newRow("3,000 nested tables") << QStringLiteral("<table><tr><td>").repeated(3000) + "deep"
                + QStringLiteral("</td></tr></table>").repeated(3000);
        QTest::newRow("20,000 nested lists") << QStringLiteral("<ul><li>").repeated(20000) + "deep"
                + QStringLiteral("</li></ul>").repeated(20000);
        QTest::newRow("one 5 MB word") << QString(5 * 1024 * 1024, QLatin1Char('W'));
        // Each separator was a paragraph of Qt's layout, each U+FDD0/U+FDD1 pair a frame: minutes.
        QTest::newRow("20,000 paragraph separators") << QString(20000, QChar(0x2029));
        QTest::newRow("20,000 separators as references") << QStringLiteral("&#x2029;").repeated(20000);
        QTest::newRow("10,000 frame marker pairs")
            << (QString(QChar(0xFDD0)) + QChar(0xFDD1)).repeated(10000);
        QTest::newRow("20,000 preformatted lines")
            << QStringLiteral("<pre>") + QStringLiteral("a\n").repeated(20000);
        QTest::newRow("20,000 items past the nesting bound")
            << QStringLiteral("<span>").repeated(300) + QStringLiteral("<li>x").repeated(20000);
    }

    void hostileShapesLaidOut()
    {
        QFETCH(QString, content);
        const QVariantMap item = throughHandler(content);
        QVERIFY(!item.isEmpty());
        QVERIFY(item.value("content").toString().size() < RichTextSanitizer::MaxTextChars * 2);
        QQmlEngine engine;
        prepareQmlEngine(&engine);
        const auto root = window(engine);
        QVERIFY(root);
        AnnouncementWindow::show(root.get(), item);
    }

    // Named references read as their characters in the dialog, as the program brings the
    // announcement: in the text laid out (read back through Qt's rich-text reader, which knows
    // only part of HTML's table by itself) and in the words given to a screen reader. A name HTML
    // does not define stays as it was written.
    void namedReferencesReadAsCharacters_data()
    {
        QTest::addColumn<QString>("content");
        QTest::addColumn<QString>("shown");
        QTest::newRow("accented letters")
            << "<p>Caf&eacute; &Aacute;gua &ouml;l Stra&szlig;e Fran&ccedil;ais Espa&ntilde;a</p>"
            << QString::fromUtf16(u"Caf\u00e9 \u00c1gua \u00f6l Stra\u00dfe Fran\u00e7ais Espa\u00f1a");
        QTest::newRow("symbols and a joiner")
            << "I &hearts; it &mdash; &euro;5, &frac12; off, ab&zwnj;c"
            << QString::fromUtf16(u"I \u2665 it \u2014 \u20ac5, \u00bd off, ab\u200cc");
        QTest::newRow("two characters, and the longest name")
            << "&NotEqualTilde; &CounterClockwiseContourIntegral; &fjlig;"
            << QString::fromUtf16(u"\u2242\u0338 \u2233 fj");
        QTest::newRow("old names without their semicolon")
            << "&copy 2024 &amp so &eacutex" << QString::fromUtf16(u"\u00a9 2024 & so \u00e9x");
        QTest::newRow("unknown names") << "&nosuchname; &hearts &zwnjx; &Eacute_;"
                                       << QString::fromUtf16(u"&nosuchname; &hearts &zwnjx; \u00c9_;");
        QTest::newRow("escaped markup stays text") << "&lt;b&gt;bold&lt;/b&gt; &quot;q&quot;"
                                                   << "<b>bold</b> \"q\"";
        // Numbers an older editor wrote for its Windows-1252 quotes, dash, trade mark and euro.
        QTest::newRow("code page numbers") << "&#147;Hello&#148; &#150; &#153; &#x80;5"
                                           << QString::fromUtf16(u"\u201cHello\u201d \u2013 \u2122 \u20ac5");
    }

    void namedReferencesReadAsCharacters()
    {
        QFETCH(QString, content);
        QFETCH(QString, shown);
        const QVariantMap item = throughHandler(content);
        QVERIFY(!item.isEmpty());
        QQmlEngine engine;
        prepareQmlEngine(&engine);
        const auto root = window(engine);
        QVERIFY(root);
        AnnouncementWindow::show(root.get(), item);
        QQuickItem *text = AnnouncementWindow::content(root.get());
        QVERIFY(text);
        QTextDocument laidOut;
        laidOut.setHtml(text->property("text").toString());
        QCOMPARE(laidOut.toPlainText().trimmed(), shown);
        QCOMPARE(item.value(QStringLiteral("contentText")).toString(), shown);
    }
};

BRINDLOW_TEST_MAIN(TestAnnouncementRendering)
#include "test_announcementRendering.moc"
