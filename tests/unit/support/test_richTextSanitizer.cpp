#include "htmlTokenizer.h"
#include "richTextSanitizer.h"
#include "testEnvironment.h"

#include <QApplication>
#include <QBuffer>
#include <QImage>
#include <QRegularExpression>

using namespace RichTextSanitizer;

namespace {

QString pngDataUrl(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::white);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return QStringLiteral("data:image/png;base64,") + QString::fromLatin1(bytes.toBase64());
}

// Every address the markup names, in any attribute or style.
QStringList addressesIn(const QString &html)
{
    QStringList found;
    HtmlTokenizer tokenizer(html);
    for (auto token = tokenizer.next(); token.kind != HtmlTokenizer::Token::Kind::End;
         token = tokenizer.next()) {
        for (const auto &attribute : token.attributes)
            found << attribute.name + QLatin1Char('=') + attribute.value.left(40);
        if (token.kind == HtmlTokenizer::Token::Kind::RawText)
            found << token.name + QStringLiteral(" content");
    }
    return found;
}

} // namespace

// The one cleaning of backend HTML for rich text: what comes out is markup of its own making,
// bounded whatever goes in.
class TestRichTextSanitizer : public QObject
{
    Q_OBJECT

private slots:
    void cleaned_data()
    {
        QTest::addColumn<QString>("html");
        QTest::addColumn<QString>("expected");
        const QString pixel = pngDataUrl(1, 1);

        QTest::newRow("ordinary announcement kept")
            << "<p>New <b>nodes</b> <a "
               "href=\"https://x.example/a\">here</a></p><ul><li>one</li><li>two</li></ul>"
            << "<p>New <b>nodes</b> <a "
               "href=\"https://x.example/a\">here</a></p><ul><li>one</li><li>two</li></ul>";
        QTest::newRow("headings, breaks, emphasis")
            << "<h2>Title</h2><p>a<br>b <i>c</i> <u>d</u> <em>e</em> <strong>f</strong></p>"
            << "<h2>Title</h2><p>a<br>b <i>c</i> <u>d</u> <em>e</em> <strong>f</strong></p>";
        QTest::newRow("unclosed items and paragraphs closed as browsers do")
            << "<ul><li>one<li>two</ul><p>a<p>b"
            << "<ul><li>one</li><li>two</li></ul><p>a</p><p>b</p>";
        QTest::newRow("text escaped, references decoded")
            << "x &amp; y &lt;b&gt; &#x41;&#66; &copy; &unknown; 5 < 6"
            << "x &amp; y &lt;b&gt; AB \u00a9 &amp;unknown; 5 &lt; 6";
        QTest::newRow("remote image dropped") << "<p>a<img src=\"https://tracker.example/p.gif\">b</p>"
                                              << "<p>ab</p>";
        QTest::newRow("unquoted, upper case, spaced") << "< IMG SRC=http://tracker.example/p.gif >x"
                                                      << "&lt; IMG SRC=http://tracker.example/p.gif &gt;x";
        QTest::newRow("upper-case tag") << "<IMG SRC=http://tracker.example/p.gif>x"
                                        << "x";
        QTest::newRow("local file image") << "<img src=\"file:///home/user/secret.png\">x"
                                          << "x";
        QTest::newRow("data-src decoy") << "<img src=\"http://t.example/p\" data-src=\"" + pixel + "\">"
                                        << "";
        QTest::newRow("decoy inside another attribute")
            << "<img alt=\" src=" + pixel + "\" src=\"http://t.example/p\">"
            << "";
        QTest::newRow("second source does not count")
            << "<img src=\"http://t.example/p\" src=\"" + pixel + "\">"
            << "";
        QTest::newRow("svg data image") << "<img src=\"data:image/svg+xml;base64,PHN2Zz48L3N2Zz4=\">x"
                                        << "x";
        QTest::newRow("linked style sheet") << "<link rel=\"stylesheet\" href=\"https://t.example/s.css\">x"
                                            << "x";
        QTest::newRow("style element with @import")
            << "<style>@import \"file:///dev/zero\"; p { color: red }</style><p>x</p>"
            << "<p>x</p>";
        QTest::newRow("style element in capitals, unclosed") << "<STYLE>@import 'http://t.example/s.css';<p>x"
                                                             << "";
        QTest::newRow("background attribute")
            << "<table background=\"https://t.example/b.png\"><tr><td>x</td><td>y</td></tr></table>"
            << "x y<br>";
        QTest::newRow("style attribute")
            << "<p style=\"background-image: url('https://t.example/b.png')\">x</p>"
            << "<p>x</p>";
        QTest::newRow("escaped style address")
            << "<p style=\"background:\\75rl(https://t.example/b.png)\">x</p>"
            << "<p>x</p>";
        QTest::newRow("referenced style address")
            << "<p style=\"background:u&#114;l(https://t.example/b.png)\">x</p><p "
               "style='&#117;rl(https://t.example/c)'>y</p>"
            << "<p>x</p><p>y</p>";
        QTest::newRow("script and its text") << "<script>alert('x')</script><p>y</p>"
                                             << "<p>y</p>";
        QTest::newRow("script end tag look-alike") << "<script>a</scriptx>b</script>c"
                                                   << "c";
        QTest::newRow("svg with its text") << "<svg><text>hidden</text><image href=\"http://t/p\"/></svg>x"
                                           << "x";
        QTest::newRow("comment") << "a<!-- <img src=http://t/p> -->b"
                                 << "ab";
        QTest::newRow("unknown elements keep their text") << "<div>a</div><span class=\"x\">b</span>"
                                                          << "a<br>b";
        QTest::newRow("javascript link") << "<a href=\"javascript:alert(1)\">js</a>"
                                         << "<a>js</a>";
        QTest::newRow("link written with references")
            << "<a href=\"jav&#x61;script:alert(1)\">js</a><a "
               "href=\"HTTPS://ok.example/x?a=1&amp;b=2\">ok</a>"
            << "<a>js</a><a href=\"https://ok.example/x?a=1&amp;b=2\">ok</a>";
        QTest::newRow("attributes of kept elements dropped")
            << "<p class=\"x\" onclick=\"alert(1)\" id=a>x</p>"
            << "<p>x</p>";
        QTest::newRow("embedded picture kept, sized")
            << "<img src=\"" + pixel + "\" alt=\"dot\">"
            << "<img src=\"" + pixel + "\" width=\"1\" height=\"1\" alt=\"dot\">";
        QTest::newRow("stray end tags") << "</p></b>x</ul>"
                                        << "x";
        QTest::newRow("cut-off tag at the end") << "x<a href=\"https://t"
                                                << "x";
        QTest::newRow("empty") << ""
                               << "";
    }

    void cleaned()
    {
        QFETCH(QString, html);
        QTEST(sanitizedHtml(html), "expected");
    }

    // Whatever the input, the output names no address but http(s) links and inline pictures,
    // and carries no style.
    void outputNamesNothingToFetch_data()
    {
        QTest::addColumn<QString>("html");
        QTest::newRow("mixed")
            << "<p style=x>a</p><img src=//t/p><object data=http://t/o></object>"
               "<iframe src=http://t/f></iframe><base href=http://t/><meta http-equiv=refresh>"
               "<body background=http://t/b><input type=image src=http://t/i>";
        QTest::newRow("broken quoting") << "<p title='a\" style=\"x'>a</p><img src=\"x\"onerror=alert(1)>";
        QTest::newRow("nested comments") << "<!--<!--<style>x</style>-->--><p>y</p>";
    }

    void outputNamesNothingToFetch()
    {
        QFETCH(QString, html);
        const QString output = sanitizedHtml(html);
        for (const QString &found : addressesIn(output)) {
            const bool link = found.startsWith(QLatin1String("href=http"));
            const bool picture = found.startsWith(QLatin1String("src=data:image/"))
                || found.startsWith(QLatin1String("width=")) || found.startsWith(QLatin1String("height="))
                || found.startsWith(QLatin1String("alt="));
            QVERIFY2(link || picture, qPrintable(found + QStringLiteral(" in ") + output));
        }
        QVERIFY(!output.contains(QLatin1String("style"), Qt::CaseInsensitive));
    }

    // Each bound, just within and just past it.
    void nestingStopsAtMaxDepth()
    {
        const int levels = MaxDepth + 10;
        const QString html = QStringLiteral("<b>").repeated(levels) + QStringLiteral("deep");
        const Result result = sanitize(html);
        QVERIFY(!result.plain);
        QCOMPARE(result.html.count(QStringLiteral("<b>")), MaxDepth);
        QCOMPARE(result.html.count(QStringLiteral("</b>")), MaxDepth);
        // The text of the deeper levels stays.
        QVERIFY(result.html.contains(QLatin1String("deep")));
    }

    // Every list and quote indents the text: beyond a few levels it would stand right of the
    // card, so deeper ones (and their items) lose their tags and keep their text.
    void indentingStopsAtMaxIndentDepth()
    {
        const int levels = MaxIndentDepth + 3;
        QString html;
        for (int i = 0; i < levels; ++i)
            html
                += (i % 2 ? QStringLiteral("<blockquote>") : QStringLiteral("<ul><li>")) + QString::number(i);
        const QString output = sanitizedHtml(html);
        QCOMPARE(output.count(QStringLiteral("<ul>")) + output.count(QStringLiteral("<blockquote>")),
                 MaxIndentDepth);
        QCOMPARE(output.count(QStringLiteral("<li>")), (MaxIndentDepth + 1) / 2);
        QVERIFY(output.contains(QString::number(levels - 1)));
        // Siblings are no nesting.
        const QString siblings = QStringLiteral("<ul><li>a</li></ul>").repeated(MaxIndentDepth * 3);
        QCOMPARE(sanitizedHtml(siblings), siblings);
    }

    void deepNestingOfAnyKind_data()
    {
        QTest::addColumn<QString>("open");
        QTest::addColumn<QString>("close");
        QTest::addColumn<int>("levels");
        QTest::newRow("3,000 tables") << "<table><tr><td>"
                                      << "</td></tr></table>" << 3000;
        QTest::newRow("20,000 lists") << "<ul><li>"
                                      << "</li></ul>" << 20000;
        QTest::newRow("20,000 quotes") << "<blockquote>"
                                       << "</blockquote>" << 20000;
    }

    void deepNestingOfAnyKind()
    {
        QFETCH(QString, open);
        QFETCH(QString, close);
        QFETCH(int, levels);
        const QString html = open.repeated(levels) + QStringLiteral("deep") + close.repeated(levels);
        const Result result = sanitize(html);
        int depth = 0;
        int deepest = 0;
        HtmlTokenizer tokenizer(result.html);
        for (auto token = tokenizer.next(); token.kind != HtmlTokenizer::Token::Kind::End;
             token = tokenizer.next()) {
            if (token.kind == HtmlTokenizer::Token::Kind::StartTag && token.name != QLatin1String("br"))
                deepest = qMax(deepest, ++depth);
            else if (token.kind == HtmlTokenizer::Token::Kind::EndTag)
                --depth;
        }
        QVERIFY2(deepest <= MaxDepth, qPrintable(QString::number(deepest)));
        QVERIFY(result.html.contains(QLatin1String("deep")));
    }

    void manyElementsShowAsPlainText()
    {
        const QString within = QStringLiteral("<b>x</b>").repeated(MaxElements);
        QVERIFY(!sanitize(within).plain);
        const Result past = sanitize(within + QStringLiteral("<b>y</b>"));
        QVERIFY(past.plain);
        QVERIFY(past.html.startsWith(QLatin1String("<p>xxx")));
        QVERIFY(!past.html.contains(QLatin1String("<b>")));
    }

    void longTextShowsAsTruncatedPlainText()
    {
        const QString within
            = QStringLiteral("<p>") + QString(MaxTextChars, QLatin1Char('a')) + QStringLiteral("</p>");
        QCOMPARE(sanitize(within).html, within);
        const Result past = sanitize(QStringLiteral("<p><b>") + QString(MaxTextChars + 1, QLatin1Char('a')));
        QVERIFY(past.plain);
        QCOMPARE(past.html,
                 QStringLiteral("<p>") + QString(MaxTextChars - 1, QLatin1Char('a')) + QChar(0x2026)
                     + QStringLiteral("</p>"));
    }

    void hugeInputIsReadOnlyToItsBound_data()
    {
        QTest::addColumn<QString>("html");
        QTest::newRow("one 5 MB word") << QString(5 * 1024 * 1024, QLatin1Char('A'));
        QTest::newRow("5 MB of paragraphs")
            << QStringLiteral("<p>We have doubled the capacity of the <b>JP</b> routes.</p>\n")
                   .repeated(90000);
        QTest::newRow("markup past the input bound") << QStringLiteral("<p>x</p><!--")
                + QString(MaxInputChars, QLatin1Char('-')) + QStringLiteral("-->");
    }

    void hugeInputIsReadOnlyToItsBound()
    {
        QFETCH(QString, html);
        const Result result = sanitize(html);
        QVERIFY(result.plain);
        QVERIFY(result.html.size() <= MaxTextChars + 16 + MaxTextChars / 2 * 3);
        QVERIFY(result.html.endsWith(QStringLiteral("\u2026</p>"))
                || result.html == QLatin1String("<p>x</p>"));
    }

    void plainTextKeepsBlocksOnLines()
    {
        QCOMPARE(
            plainText(QStringLiteral("<h1>T</h1><p>a  b</p><ul><li>c<li>d</ul>x<br>y<script>z</script>")),
            QStringLiteral("T\n\na b\n\nc\nd\nx\ny"));
        QCOMPARE(plainText(QStringLiteral("abcdef"), 4), QStringLiteral("abc\u2026"));
    }

    void embeddedPictures_data()
    {
        QTest::addColumn<QString>("html");
        QTest::addColumn<QString>("expected");
        const QString small = pngDataUrl(8, 4);
        QTest::newRow("natural size") << "<img src=\"" + small + "\">"
                                      << "<img src=\"" + small + "\" width=\"8\" height=\"4\" alt=\"\">";
        QTest::newRow("width given, height follows")
            << "<img src=\"" + small + "\" width=\"16\">"
            << "<img src=\"" + small + "\" width=\"16\" height=\"8\" alt=\"\">";
        const QString wide = pngDataUrl(MaxImageDisplayWidth * 2, 10);
        QTest::newRow("wider than the card: shown at its width") << "<img src=\"" + wide + "\">"
                                                                 << "<img src=\"" + wide + "\" width=\""
                + QString::number(MaxImageDisplayWidth) + "\" height=\"5\" alt=\"\">";
        const QString tooManyPixels = pngDataUrl(2049, 2048);
        QTest::newRow("more pixels than an announcement picture may have")
            << "<img src=\"" + tooManyPixels + "\">"
            << "";
        QTest::newRow("not a picture") << "<img src=\"data:image/png;base64,aGVsbG8=\">"
                                       << "";
        QTest::newRow("not base64") << "<img src=\"data:image/png,abc\">"
                                    << "";
    }

    void embeddedPictures()
    {
        QFETCH(QString, html);
        QTEST(sanitizedHtml(html), "expected");
    }

    void picturesAreCountedAndSized()
    {
        const QString pixel = pngDataUrl(1, 1);
        const QString html = QStringLiteral("<img src=\"%1\">").arg(pixel).repeated(MaxImages + 2);
        QCOMPARE(sanitizedHtml(html).count(QLatin1String("<img")), MaxImages);

        // Just past the characters one address may have: refused before it is decoded.
        QString padded = pixel;
        padded.insert(padded.indexOf(QLatin1Char(',')) + 1, QString(MaxImageChars, QLatin1Char(' ')));
        QVERIFY(
            !sanitizedHtml(QStringLiteral("<img src=\"%1\">").arg(padded)).contains(QLatin1String("<img")));
    }
};

BRINDLOW_TEST_MAIN(TestRichTextSanitizer)
#include "test_richTextSanitizer.moc"
