#include "htmlTokenizer.h"
#include "richTextSanitizer.h"
#include "testEnvironment.h"

#include <QApplication>
#include <QBuffer>
#include <QImage>
#include <QRegularExpression>

#include <algorithm>
#include <string_view>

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
        QTest::newRow("named references of every kind")
            << "Caf&eacute; &ouml;&szlig;&ccedil;&ntilde; &Aacute;&hearts; a&zwnj;b &NotEqualTilde; "
               "&CounterClockwiseContourIntegral; &lt;i&gt;"
            << QString::fromUtf16(
                   u"Caf\u00e9 \u00f6\u00df\u00e7\u00f1 \u00c1\u2665 a\u200cb \u2242\u0338 \u2233 "
                   u"&lt;i&gt;");
        QTest::newRow("old names without their semicolon, in text")
            << "&copy 2024 &eacutex; &notit; &copy=2 &amp"
            << QString::fromUtf16(u"\u00a9 2024 \u00e9x; \u00acit; \u00a9=2 &amp;");
        QTest::newRow("unknown names stay as written")
            << "&zwnjx; &hearts &Hearts; &nosuchname; &" + QString(40, QLatin1Char('a')) + ";"
            << "&amp;zwnjx; &amp;hearts &amp;Hearts; &amp;nosuchname; &amp;" + QString(40, QLatin1Char('a'))
                + ";";
        QTest::newRow("an address's query keeps what only looks like a reference")
            << "<a href=\"https://ok.example/x?a=1&copy=2&lang=en&not1\">ok</a>"
            << "<a href=\"https://ok.example/x?a=1&amp;copy=2&amp;lang=en&amp;not1\">ok</a>";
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
            << "<table><tr><td>x</td><td>y</td></tr></table>";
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
        QTest::newRow("unknown elements keep their text")
            << "<section>a</section><custom class=\"x\">b</custom>"
            << "a<br>b";
        QTest::newRow("javascript link") << "<a href=\"javascript:alert(1)\">js</a>"
                                         << "<a>js</a>";
        QTest::newRow("link written with references")
            << "<a href=\"jav&#x61;script:alert(1)\">js</a><a "
               "href=\"HTTPS://ok.example/x?a=1&amp;b=2\">ok</a>"
            << "<a>js</a><a href=\"https://ok.example/x?a=1&amp;b=2\">ok</a>";
        QTest::newRow("link with user information: opened without it")
            << "<a href=\"https://user:pass@evil.example/x\">a</a><a "
               "href=\"https://www.brindlow.example@evil.example/\">b</a>"
            << "<a href=\"https://evil.example/x\">a</a><a href=\"https://evil.example/\">b</a>";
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

        // Ordinary formatting, each value parsed and written anew.
        QTest::newRow("font colour by name, size and face dropped")
            << "<font color=\"Teal\" face=\"x\" size=\"7\">t</font>"
            << "<font color=\"#008080\">t</font>";
        QTest::newRow("colours as #rgb, rgb() and rgba()")
            << "<span style=\"color:#F00\">a</span><span style=\"color: rgb(0, 128, 255)\">b</span>"
               "<span style=\"color: RGBA(100%, 0%, 0%, 0.5) !important\">c</span>"
            << "<span style=\"color: #ff0000\">a</span><span style=\"color: #0080ff\">b</span>"
               "<span style=\"color: #ff0000\">c</span>";
        QTest::newRow("channels past their range, however far")
            << "<span style=\"color: rgb(300, 2560000000000000000000000000000000, 1000000000000%)\">a</span>"
            << "<span style=\"color: #ffffff\">a</span>";
        QTest::newRow("style keeps its colour and alignment, nothing else")
            << "<p "
               "style=\"color:red;text-align:Center;background:url(https://t.example/"
               "b.png);font-size:40px\">x</p>"
            << "<p style=\"color: #ff0000; text-align: center\">x</p>";
        QTest::newRow("colours that are no colours")
            << "<span style=\"color: url(https://t.example/c)\">a</span><font "
               "color=\"expression(alert(1))\">b</font>"
               "<font color=\"#ff00zz\">c</font><font color=\"transparent\">d</font><font "
               "color=\"r&#101;d\">e</font>"
               "<span style=\"col\\6fr: red; color: rgb(1,2)\">f</span>"
            << "<span>a</span><font>b</font><font>c</font><font>d</font><font "
               "color=\"#ff0000\">e</font><span>f</span>";
        QTest::newRow("alignment")
            << "<p align=\"CENTER\">a</p><div align=\"evil\">b</div><h2 align=right>c</h2><span "
               "align=center>d</span>"
            << "<p align=\"center\">a</p><div>b</div><h2 align=\"right\">c</h2><span>d</span>";
        QTest::newRow("division and span") << "<div class=\"x\">a<span id=\"y\">b</span></div>c"
                                           << "<div>a<span>b</span></div>c";
        QTest::newRow("preformatted text keeps its line breaks")
            << "<pre>\nline 1\n  line 2\r\nline 3\rend</pre>"
            << "<pre>line 1<br>  line 2<br>line 3<br>end</pre>";
        QTest::newRow("simple table, spans and sizes dropped, numbers bounded")
            << "<table border=\"1\" cellpadding=\"40\" width=\"9999\"><tr><th align=\"left\">h</th>"
               "<td colspan=\"1000\" style=\"color:blue\">c</td></tr></table>"
            << "<table border=\"1\" cellpadding=\"16\"><tr><th align=\"left\">h</th>"
               "<td style=\"color: #0000ff\">c</td></tr></table>";
        QTest::newRow("table sections left out, stray content in cells of its own")
            << "<table>\n<tbody> <caption>t</caption><tr><td>a<tr>b<td>c</table>"
            << "<table><tr><td>t</td></tr><tr><td>a</td></tr><tr><td>b</td><td>c</td></tr></table>";
        QTest::newRow("cells without a table") << "<td>a</td><td>b</td><tr>c"
                                               << "a b<br>c";
        QTest::newRow("list item in a table's cell stays in the cell")
            << "<ul><li>a<table><tr><td><li>b</td></tr></table></ul>"
            << "<ul><li>a<table><tr><td><li>b</li></td></tr></table></li></ul>";

        // Characters Qt's text engine reads as structure.
        QTest::newRow("paragraph and line separators become line breaks")
            << QString::fromUtf16(u"a\u2029b\u2028c&#x2029;d&#8232;e") << "a<br>b<br>c<br>d<br>e";
        QTest::newRow("frame markers, object replacement and noncharacters become spaces")
            << QString::fromUtf16(u"a\uFDD0b\uFDD1c\uFFFCd\uFFFFe\uFDEFf&#xFFFE;g&#x10FFFF;h\U0001FFFEi")
            << "a b c d e f g h i";
    }

    void cleaned()
    {
        QFETCH(QString, html);
        QTEST(sanitizedHtml(html), "expected");
    }

    // Older editors wrote the Windows-1252 byte's number for its curly quotes, dashes and the
    // like ("&#147;"): read as browsers read it, not as the C1 control of that number, which
    // would be left out. The five numbers Windows-1252 leaves unassigned stay controls (and go).
    void legacyNumericReferences_data()
    {
        QTest::addColumn<QString>("html");
        QTest::addColumn<QString>("expected");
        // 0x80 to 0x9F; a space where the number is a control that stays one.
        const QString windows1252 = QString::fromUtf16(u"\u20ac \u201a\u0192\u201e\u2026\u2020\u2021"
                                                       u"\u02c6\u2030\u0160\u2039\u0152 \u017d  "
                                                       u"\u2018\u2019\u201c\u201d\u2022\u2013\u2014"
                                                       u"\u02dc\u2122\u0161\u203a\u0153 \u017e\u0178");
        QCOMPARE(windows1252.size(), 32);
        for (int code = 0x80; code <= 0x9f; ++code) {
            const QChar meant = windows1252.at(code - 0x80);
            const QString expected = meant == QLatin1Char(' ') ? QStringLiteral("ab")
                                                               : QLatin1Char('a') + meant + QLatin1Char('b');
            const QString decimal = QStringLiteral("&#%1;").arg(code);
            const QString hex = QStringLiteral("&#x%1;").arg(code, 0, 16);
            QTest::addRow("%s", qPrintable(decimal)) << "a" + decimal + "b" << expected;
            QTest::addRow("%s", qPrintable(hex)) << "a" + hex + "b" << expected;
        }
        QTest::newRow("an older editor's quotes, dash and trade mark")
            << "&#147;Hello&#148; &#150; &#153;" << QString::fromUtf16(u"\u201cHello\u201d \u2013 \u2122");
        QTest::newRow("leading zeros, no semicolon, lower-case hex")
            << "&#0128;&#x80&#x9f;&#X8a" << QString::fromUtf16(u"\u20ac\u20ac\u0178\u0160");
        QTest::newRow("the numbers around them are what they are")
            << "a&#127;b&#160;c&#x7F;d&#xA0;e" << QString::fromUtf16(u"ab\u00a0cd\u00a0e");
        QTest::newRow("the characters themselves stay controls")
            << QString::fromUtf16(u"a\u0080b\u0093c") << "abc";
        QTest::newRow("in a heading and a table's cell")
            << "<h2>&#147;Offer&#148;</h2><table><tr><td>&#128;5</td></tr></table>"
            << QString::fromUtf16(u"<h2>\u201cOffer\u201d</h2><table><tr><td>\u20ac5</td></tr></table>");
    }

    void legacyNumericReferences()
    {
        QFETCH(QString, html);
        QFETCH(QString, expected);
        QCOMPARE(sanitizedHtml(html), expected);
        // The plain form reads them the same way.
        QCOMPARE(plainText(html), plainText(expected));
    }

    // The bidirectional embeddings, overrides and isolates reorder what follows them behind the
    // reader's back ("\u202egnp.exe" reads "exe.png"): gone from the rich form and the plain one,
    // however they are written. The marks that only settle neutral characters stay.
    void bidiControlsLeftOut_data()
    {
        QTest::addColumn<QString>("html");
        QTest::addColumn<QString>("expected");
        const auto u16
            = [](std::u16string_view text) { return QString::fromUtf16(text.data(), text.size()); };
        QTest::newRow("override and its end, raw")
            << u16(u"<p>Pay \u202e00.01$\u202c now</p>") << "<p>Pay 00.01$ now</p>";
        QTest::newRow("every embedding, override and isolate, raw")
            << u16(u"a\u202ab\u202bc\u202cd\u202de\u202ef\u2066g\u2067h\u2068i\u2069j") << "abcdefghij";
        QTest::newRow("decimal references") << "a&#8238;b&#8234;c&#8294;d&#8297;e&#08236;f"
                                            << "abcdef";
        QTest::newRow("hex references in either case, with and without the semicolon")
            << "a&#x202E;b&#X202e;c&#x2066-d&#X2069;e&#x0202d;f"
            << "abc-def";
        QTest::newRow("inside a link's text and a heading")
            << "<h2>&#x202e;Notice</h2><a href=\"https://x.example/a\">\u202egnp.exe</a>"
            << "<h2>Notice</h2><a href=\"https://x.example/a\">gnp.exe</a>";
        QTest::newRow("inside preformatted text and a table's cell")
            << "<pre>a&#x202e;\nb</pre><table><tr><td>c&#8238;d</td></tr></table>"
            << "<pre>a<br>b</pre><table><tr><td>cd</td></tr></table>";
        QTest::newRow("marks that settle neutral characters stay")
            << u16(u"a\u200eb\u200fc\u061cd&#x200e;e") << u16(u"a\u200eb\u200fc\u061cd\u200ee");
    }

    void bidiControlsLeftOut()
    {
        QFETCH(QString, html);
        QFETCH(QString, expected);
        QCOMPARE(sanitizedHtml(html), expected);
        const auto hasBidiControl = [](const QString &text) {
            return std::any_of(text.cbegin(), text.cend(), [](QChar c) {
                return (c.unicode() >= 0x202a && c.unicode() <= 0x202e)
                    || (c.unicode() >= 0x2066 && c.unicode() <= 0x2069);
            });
        };
        QVERIFY(!hasBidiControl(plainText(html)));
        // Past a bound the body shows as plain text: without them too.
        const Result plain = sanitize(html + QStringLiteral("<br>").repeated(MaxElements + 1));
        QVERIFY(plain.plain);
        QVERIFY(!hasBidiControl(plain.html));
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
        QTest::newRow("addresses in colours and styles")
            << "<font color=\"url(http://t/c)\">a</font><span style=\"color: red; background: "
               "url(http://t/b)\">b</span>"
               "<p style=\"color: red\\;background:url(http://t/e)\">c</p><td "
               "style=\"color:u&#114;l(http://t/d)\">d</td>"
               "<table background=\"http://t/t\" border=\"url(http://t/x)\"><tr><td>e</td></tr></table>";
    }

    void outputNamesNothingToFetch()
    {
        QFETCH(QString, html);
        const QString output = sanitizedHtml(html);
        // Values the sanitiser wrote itself: a colour, an alignment, a style of those, a number.
        static const QRegularExpression written(QStringLiteral(
            "^(color=#[0-9a-f]{6}|align=(left|right|center|justify)|(border|cellpadding|cellspacing)=[0-9]+"
            "|style=(color: #[0-9a-f]{6})?(; )?(text-align: (left|right|center|justify))?)$"));
        for (const QString &found : addressesIn(output)) {
            const bool link = found.startsWith(QLatin1String("href=http"));
            const bool picture = found.startsWith(QLatin1String("src=data:image/"))
                || found.startsWith(QLatin1String("width=")) || found.startsWith(QLatin1String("height="))
                || found.startsWith(QLatin1String("alt="));
            QVERIFY2(link || picture || written.match(found).hasMatch(),
                     qPrintable(found + QStringLiteral(" in ") + output));
        }
        QVERIFY(!output.contains(QLatin1String("url"), Qt::CaseInsensitive));
        QVERIFY(!output.contains(QLatin1String("<style"), Qt::CaseInsensitive));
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

    // Tables inside tables: each is laid out again for every table around it.
    void tablesNestNoDeeperThanMaxTableDepth()
    {
        const int levels = MaxTableDepth + 3;
        const QString html = QStringLiteral("<table><tr><td>x").repeated(levels) + QStringLiteral("deep");
        const QString output = sanitizedHtml(html);
        QCOMPARE(output.count(QStringLiteral("<table>")), MaxTableDepth);
        QCOMPARE(output.count(QStringLiteral("</table>")), MaxTableDepth);
        QVERIFY(output.contains(QLatin1String("deep")));
        QCOMPARE(output.count(QLatin1Char('x')), levels);
    }

    // Separators Qt lays out as paragraphs of their own (each a block, or a frame for U+FDD0 and
    // U+FDD1): thousands of them took its layout minutes. They count as elements like the line
    // breaks they become, and are never passed on as characters.
    void separatorsCountAsElements_data()
    {
        QTest::addColumn<QString>("html");
        QTest::addColumn<bool>("plain");
        const QString paragraph(QChar(0x2029));
        QTest::newRow("20,000 paragraph separators") << paragraph.repeated(20000) << true;
        QTest::newRow("20,000 written as references") << QStringLiteral("&#x2029;").repeated(20000) << true;
        QTest::newRow("words between 20,000 separators")
            << (QStringLiteral("w") + paragraph).repeated(10000) << true;
        QTest::newRow("20,000 line separators") << QString(QChar(0x2028)).repeated(20000) << true;
        QTest::newRow("10,000 frame marker pairs")
            << (QString(QChar(0xFDD0)) + QChar(0xFDD1)).repeated(10000) << false;
        QTest::newRow("separators up to the element bound")
            << QStringLiteral("<p>") + (QStringLiteral("a") + paragraph).repeated(MaxElements - 1) << false;
        QTest::newRow("20,000 preformatted lines")
            << QStringLiteral("<pre>") + QStringLiteral("a\n").repeated(20000) << true;
    }

    void separatorsCountAsElements()
    {
        QFETCH(QString, html);
        const Result result = sanitize(html);
        QTEST(result.plain, "plain");
        QVERIFY(result.html.count(QLatin1String("<br>")) <= MaxElements);
        for (const char32_t c : result.html.toUcs4())
            QVERIFY2(c != 0x2028 && c != 0x2029 && !(c >= 0xFDD0 && c <= 0xFDEF) && c != 0xFFFC,
                     qPrintable(QString::number(c, 16)));
        // The plain form keeps the lines too, as many as the rich form may have.
        if (result.plain && html.contains(QLatin1Char('w')))
            QCOMPARE(result.html.count(QLatin1String("<br>")), MaxElements);
    }

    // Elements, blocks and table cells, each just within and just past its bound: past it the
    // body is plain text.
    void manyElementsShowAsPlainText_data()
    {
        QTest::addColumn<QString>("prefix");
        QTest::addColumn<QString>("element");
        QTest::addColumn<int>("fitting");
        QTest::addColumn<QString>("start");
        QTest::newRow("inline elements") << ""
                                         << "<b>x</b>" << MaxElements << "<p>xxx";
        QTest::newRow("paragraphs") << ""
                                    << "<p>x</p>" << MaxBlocks << "<p>x<br><br>x";
        // The list is a block too.
        QTest::newRow("list items") << "<ul>"
                                    << "<li>x</li>" << MaxBlocks - 1 << "<p>x<br><br>x";
        QTest::newRow("rules") << ""
                               << "x<hr>" << MaxBlocks << "<p>x<br>x";
        // The table is a block, its row is not.
        QTest::newRow("table cells") << "<table><tr>"
                                     << "<td>x</td>" << MaxTableCells << "<p>x x x";
        QTest::newRow("text in tables") << "<p>a</p><table><tr><td>"
                                        << "x" << MaxTableChars << "<p>a<br><br>xxx";
        // Tags past a nesting bound are not shown, but count as any other.
        const QString spans = QStringLiteral("<span>").repeated(300);
        QTest::newRow("items past the nesting bound") << spans << "<li>x" << MaxBlocks << "<p>x<br>x";
        QTest::newRow("lists past the nesting bound") << spans << "<ul>x" << MaxBlocks << "<p>x<br>x";
        QTest::newRow("bold past the nesting bound") << spans << "<b>x" << MaxElements - 300 << "<p>xxx";
        QTest::newRow("quotes past the indenting bound")
            << QStringLiteral("<blockquote>").repeated(MaxIndentDepth) << "<blockquote>x"
            << MaxBlocks - MaxIndentDepth << "<p>x<br>x";
        QTest::newRow("tables past the nesting bound")
            << QStringLiteral("<b>").repeated(MaxDepth - 2) << "<table>x" << MaxBlocks << "<p>x<br>x";
    }

    void manyElementsShowAsPlainText()
    {
        QFETCH(QString, prefix);
        QFETCH(QString, element);
        QFETCH(int, fitting);
        QFETCH(QString, start);
        const QString within = prefix + element.repeated(fitting);
        QVERIFY(!sanitize(within).plain);
        const Result past = sanitize(within + element);
        QVERIFY(past.plain);
        QVERIFY2(past.html.startsWith(start), qPrintable(past.html.left(40)));
        for (const char *tag : { "<b>", "<li>", "<td>", "<hr>" })
            QVERIFY(!past.html.contains(QLatin1String(tag)));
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
        QCOMPARE(plainText(QString::fromUtf16(
                     u"<pre>a\nb</pre>c\u2029d\uFDD0e<table><tr><td>f</td><td>g</td></tr></table>h")),
                 QStringLiteral("a\nb\nc\nd e\n\nf g\n\nh"));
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
